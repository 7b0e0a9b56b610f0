// The rules that a start and an end month must pass before a run: both months lie in the
// period and the end month does not come before the start month in the period's order.
#pragma once

#include <cstdint>

namespace fsx::dialogs {

// Which month field gets the focus after a failed rule.
enum class MonthRuleResult { Pass, FocusStart, FocusEnd };

// startMonth, endMonth as typed (0 for empty text); firstMonth and lastMonth as PeriodMonths
// gives them (lastMonth with +100 when the period crosses the calendar year end). The first
// failing rule decides the focus; several rules focus the start month although the end month
// is the one at fault, as users of the dialog know it.
MonthRuleResult CheckMonthRules(long startMonth, long endMonth, std::int16_t firstMonth,
                                std::int16_t lastMonth);

}  // namespace fsx::dialogs
