#include <gtest/gtest.h>

#include "src/dialogs/MonthRules.h"

using fsx::dialogs::CheckMonthRules;
using R = fsx::dialogs::MonthRuleResult;

namespace {

struct RuleCase {
    long start, end;
    std::int16_t first, last;
    R expected;
};

TEST(MonthRules, EveryRuleWithItsFocusTarget) {
    const RuleCase cases[] = {
        // rule 1 wins over a wrong end month
        {13, 0, 4, 103, R::FocusStart},
        {0, 3, 4, 103, R::FocusStart},
        {-1, 3, 1, 12, R::FocusStart},
        // rule 2
        {4, 0, 4, 103, R::FocusEnd},
        {4, 13, 1, 12, R::FocusEnd},
        // calendar year 1..12 and a year April..December (not crossing)
        {1, 12, 1, 12, R::Pass},
        {3, 5, 4, 12, R::FocusStart},  // rule 3: start before the period
        {4, 13, 4, 12, R::FocusEnd},   // rule 2 first
        {5, 6, 4, 9, R::Pass},
        {5, 10, 4, 9, R::FocusStart},  // rule 4: end after the period, focus on the start
        {6, 5, 1, 12, R::FocusStart},  // rule 5: end before start, focus on the start
        // April..March (crossing)
        {4, 3, 4, 103, R::Pass},
        {10, 3, 4, 103, R::Pass},
        {10, 6, 4, 103, R::FocusEnd},  // rule 6
        {5, 4, 4, 103, R::FocusEnd},   // rule 6 at the period's first month
        {2, 5, 4, 103, R::FocusEnd},   // rule 7: end after the period
        {3, 2, 4, 103, R::FocusEnd},   // rule 7: end before start in the second year
        {1, 3, 4, 103, R::Pass},
        // A period 21 May..20 February of the next year: months 5..12 and 1..2
        {3, 4, 5, 102, R::FocusStart},  // rule 8: start outside
        {4, 1, 5, 102, R::FocusStart},  // rule 8
        {6, 3, 5, 102, R::FocusStart},  // rule 9: end outside, focus on the start
        {12, 2, 5, 102, R::Pass},
        // one-month period
        {7, 7, 7, 7, R::Pass},
        {7, 8, 7, 7, R::FocusStart},
    };
    for (const RuleCase& c : cases) {
        EXPECT_EQ(CheckMonthRules(c.start, c.end, c.first, c.last), c.expected)
            << "start " << c.start << " end " << c.end << " period " << c.first << ".." << c.last;
    }
}

TEST(MonthRules, PassesExactlyThePairsInPeriodOrder) {
    // Every pair of a crossing and a non-crossing period against the plain definition.
    const std::int16_t periods[][2] = {{4, 103}, {1, 12}, {10, 109}, {3, 11}, {12, 111}};
    for (const auto& p : periods) {
        const int f = p[0];
        const int l = p[1] % 100;
        const bool crossing = p[1] >= 100;
        auto position = [&](int m) -> int {  // 1..12 inside the period, 0 outside
            if (!crossing) return m >= f && m <= l ? m - f + 1 : 0;
            if (m >= f) return m - f + 1;
            return m <= l ? m - f + 13 : 0;
        };
        for (int s = 0; s <= 13; ++s) {
            for (int e = 0; e <= 13; ++e) {
                const bool valid = s >= 1 && s <= 12 && e >= 1 && e <= 12 && position(s) != 0 &&
                                   position(e) != 0 && position(s) <= position(e);
                EXPECT_EQ(CheckMonthRules(s, e, p[0], p[1]) == R::Pass, valid)
                    << "start " << s << " end " << e << " period " << p[0] << ".." << p[1];
            }
        }
    }
}

}  // namespace
