// Months of a data set's accounting calendar and positions within its fiscal year.
//
// A month is a month number 1..12 as the host's accounting calendar counts it. The last month
// of a period is carried as its number plus 100 when it is smaller than the first month (the
// period crosses the calendar year end). A position (index) is 1 for the first month of the
// period up to 12. ConditionsDialog offers these as its own operations; they need no window.
#pragma once

#include <cstdint>

namespace fsx::dialogs {

// First and last month of the period periodStart..periodEnd (yyyymmdd). The first month is the
// host's accounting month of the start date under the closing day of the end date; the last
// month is the calendar month of the end date, +100 when it is smaller than the first. Either
// output may be null. When the host's period object cannot be made, nothing is written.
void PeriodMonths(std::int32_t periodStart, std::int32_t periodEnd, std::int16_t* firstMonth,
                  std::int16_t* lastMonth);

// Positions of startMonth and endMonth in the fiscal year firstMonth..lastMonth (lastMonth as
// PeriodMonths gives it). Does nothing unless both outputs are given.
void MonthIndexes(std::int16_t firstMonth, std::int16_t lastMonth, std::int16_t startMonth,
                  std::int16_t endMonth, std::int16_t* startIndex, std::int16_t* endIndex);

}  // namespace fsx::dialogs
