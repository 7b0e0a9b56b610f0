#include "src/dialogs/FiscalMonths.h"

#include <memory>
#include <new>

#include "host/ClAccPeriod.h"

namespace fsx::dialogs {

void PeriodMonths(std::int32_t periodStart, std::int32_t periodEnd, std::int16_t* firstMonth,
                  std::int16_t* lastMonth) {
    long first = (periodStart % 10000) / 100;
    long last = (periodEnd % 10000) / 100;

    std::unique_ptr<ClAccPeriod> period(new (std::nothrow) ClAccPeriod());
    if (!period) return;
    // The host's answers are not examined: the start month stays the calendar month when the
    // host cannot place the date.
    period->SetPeriod(periodStart, periodEnd);
    long closingDay = 0;
    period->GetClosingDayByEndDate(periodEnd, 0, &closingDay);
    period->SetClosingDay(closingDay);
    period->GetAMonthByDate(periodStart, &first, 0);
    period.reset();

    if (last < first) last += 100;
    if (firstMonth) *firstMonth = static_cast<std::int16_t>(first);
    if (lastMonth) *lastMonth = static_cast<std::int16_t>(last);
}

void MonthIndexes(std::int16_t firstMonth, std::int16_t lastMonth, std::int16_t startMonth,
                  std::int16_t endMonth, std::int16_t* startIndex, std::int16_t* endIndex) {
    if (!startIndex || !endIndex) return;
    *startIndex = 1;
    *endIndex = 1;
    const int f = firstMonth;
    const int l = lastMonth % 100;
    const bool crossing = lastMonth / 100 != 0;
    const int s = startMonth >= firstMonth ? startMonth - f + 1 : startMonth - f + 13;
    const int e = crossing && endMonth <= l ? endMonth - f + 13 : endMonth - f + 1;
    *startIndex = static_cast<std::int16_t>(s);
    *endIndex = static_cast<std::int16_t>(e);
}

}  // namespace fsx::dialogs
