#include "src/dialogs/MonthRules.h"

namespace fsx::dialogs {

MonthRuleResult CheckMonthRules(long startMonth, long endMonth, std::int16_t firstMonth,
                                std::int16_t lastMonth) {
    const long s = startMonth;
    const long e = endMonth;
    const long f = firstMonth;
    const long l = lastMonth % 100;
    const bool crossing = lastMonth >= 100;
    using R = MonthRuleResult;

    if (s < 1 || s > 12) return R::FocusStart;
    if (e < 1 || e > 12) return R::FocusEnd;
    if (!crossing) {
        if (s < f) return R::FocusStart;
        if (e > l) return R::FocusStart;
        if (s > e) return R::FocusStart;
        return R::Pass;
    }
    // Crossing: months f..12 lie in the first calendar year, 1..l in the second.
    if (f < s && f <= e && e < s) return R::FocusEnd;  // both in the first year, end first
    if (1 <= s && s <= l && (e < s || e > l)) return R::FocusEnd;  // start in the second year
    if (l < s && s < f) return R::FocusStart;                      // start outside the period
    if (l < e && e < f) return R::FocusStart;                      // end outside the period
    return R::Pass;
}

}  // namespace fsx::dialogs
