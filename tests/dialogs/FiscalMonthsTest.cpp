#include <gtest/gtest.h>

#include "src/dialogs/FiscalMonths.h"

using fsx::dialogs::MonthIndexes;
using fsx::dialogs::PeriodMonths;

namespace {

TEST(PeriodMonths, FirstAndLastMonthOfPeriods) {
    struct Case {
        std::int32_t start, end;
        std::int16_t first, last;
    };
    const Case cases[] = {
        {20250401, 20260331, 4, 103},  // April to March
        {20250101, 20251231, 1, 12},   // calendar year
        {20240301, 20250228, 3, 102},  // ends on the last day of a short February
        // Closing day 20: 21 April belongs to the accounting month 5, the period runs to April.
        {20250421, 20260420, 5, 104},
        // Closing day 20, start on the closing day's next day in December: month 1 of the next
        // calendar year, the period ends in the December after.
        {20241221, 20251220, 1, 12},
        // One month: first and last month equal, no +100.
        {20250601, 20250630, 6, 6},
    };
    for (const Case& c : cases) {
        std::int16_t first = 0, last = 0;
        PeriodMonths(c.start, c.end, &first, &last);
        EXPECT_EQ(first, c.first) << c.start << ".." << c.end;
        EXPECT_EQ(last, c.last) << c.start << ".." << c.end;
    }
}

TEST(PeriodMonths, EitherOutputMayBeOmitted) {
    std::int16_t first = 0, last = 0;
    PeriodMonths(20250401, 20260331, &first, nullptr);
    EXPECT_EQ(first, 4);
    PeriodMonths(20250401, 20260331, nullptr, &last);
    EXPECT_EQ(last, 103);
}

TEST(MonthIndexes, PositionsInTheFiscalYear) {
    struct Case {
        std::int16_t first, last, start, end, startIndex, endIndex;
    };
    const Case cases[] = {
        {4, 103, 10, 2, 7, 11}, {4, 103, 4, 3, 1, 12}, {4, 103, 1, 3, 10, 12},
        {1, 12, 1, 12, 1, 12},  {1, 12, 5, 7, 5, 7},   {7, 7, 7, 7, 1, 1},
        {5, 104, 5, 4, 1, 12},  {5, 104, 12, 1, 8, 9},
    };
    for (const Case& c : cases) {
        std::int16_t s = 0, e = 0;
        MonthIndexes(c.first, c.last, c.start, c.end, &s, &e);
        EXPECT_EQ(s, c.startIndex) << c.first << ".." << c.last << " " << c.start;
        EXPECT_EQ(e, c.endIndex) << c.first << ".." << c.last << " " << c.end;
    }
}

TEST(MonthIndexes, DoesNothingWithoutBothOutputs) {
    std::int16_t s = 42;
    MonthIndexes(4, 103, 10, 2, &s, nullptr);
    EXPECT_EQ(s, 42);
    std::int16_t e = 42;
    MonthIndexes(4, 103, 10, 2, nullptr, &e);
    EXPECT_EQ(e, 42);
}

}  // namespace
