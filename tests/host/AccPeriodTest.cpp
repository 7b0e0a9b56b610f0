// The host's accounting calendar: the closing day of a period and the accounting month of a
// date under it.
#include <gtest/gtest.h>

#include "host/ClAccPeriod.h"

namespace {

TEST(ClAccPeriod, TheClosingDayIsTheEndDatesDayOr31AtAMonthsEnd) {
    // 31 stands for the last day of a month, whatever its length: 20250228 gives 31, but 20240228
    // gives 28 because that February runs to the 29th.
    const struct {
        long endDate;
        long closingDay;
    } cases[] = {
        {20260331, 31}, {20260320, 20}, {20250630, 31}, {20250629, 29}, {20250228, 31},
        {20240228, 28}, {20240229, 31}, {20251201, 1},  {20251130, 31},
    };
    for (const auto& c : cases) {
        ClAccPeriod period;
        // No day is -1, so a call that answers 0 without writing the output still fails the
        // comparison.
        long closingDay = -1;
        EXPECT_EQ(period.GetClosingDayByEndDate(c.endDate, 0, &closingDay), 0);
        EXPECT_EQ(closingDay, c.closingDay) << c.endDate;
    }
}

TEST(ClAccPeriod, ADateBelongsToItsMonthUpToTheClosingDayElseToTheNext) {
    // With closing day 20, 20250320 still belongs to month 3 and 20250321 to month 4; 20251221
    // wraps from December to month 1.
    const struct {
        long closingDay;
        long date;
        long month;
    } cases[] = {
        {31, 20250401, 4}, {31, 20250430, 4},  {20, 20250321, 4}, {20, 20250320, 3},
        {20, 20251221, 1}, {20, 20251220, 12}, {28, 20250228, 2}, {28, 20240229, 3},
        {1, 20250101, 1},  {1, 20250102, 2},
    };
    for (const auto& c : cases) {
        ClAccPeriod period;
        ASSERT_EQ(period.SetClosingDay(c.closingDay), 0);
        long month = 0;
        EXPECT_EQ(period.GetAMonthByDate(c.date, &month, 0), 0);
        EXPECT_EQ(month, c.month) << c.date << " closing on " << c.closingDay;
    }
}

// The calls the conditions dialog makes to find the first accounting month of a period.
long FirstMonth(long start, long end) {
    ClAccPeriod* period = new ClAccPeriod;
    period->SetPeriod(start, end);
    long closingDay = 0;
    period->GetClosingDayByEndDate(end, 0, &closingDay);
    // The closing day must be set before the month is asked for: an end of 20260320 gives 20,
    // which moves a start of 20250321 into month 4.
    period->SetClosingDay(closingDay);
    // The calendar month of the start, 20250321 / 100 % 100 = 3, is the answer if the call below
    // writes none, as its result is not looked at.
    long month = start / 100 % 100;
    period->GetAMonthByDate(start, &month, 0);
    delete period;
    return month;
}

TEST(ClAccPeriod, PeriodsStartInTheirAccountingMonth) {
    EXPECT_EQ(FirstMonth(20250401, 20260331), 4);
    EXPECT_EQ(FirstMonth(20250321, 20260320), 4);
    EXPECT_EQ(FirstMonth(20250101, 20251231), 1);
    EXPECT_EQ(FirstMonth(20241221, 20251220), 1);
    EXPECT_EQ(FirstMonth(20250301, 20260228), 3);
}

TEST(ClAccPeriod, RefusesWhatIsNoDateOrDay) {
    ClAccPeriod period;
    // The refused calls must leave the output alone, so 77 has to survive them all.
    long out = 77;
    EXPECT_NE(period.GetClosingDayByEndDate(20250230, 0, &out), 0);
    EXPECT_NE(period.GetClosingDayByEndDate(20250331, 0, nullptr), 0);
    EXPECT_NE(period.SetClosingDay(0), 0);
    EXPECT_NE(period.SetClosingDay(32), 0);
    EXPECT_NE(period.GetAMonthByDate(20251301, &out, 0), 0);
    EXPECT_NE(period.SetPeriod(20250401, 20250399), 0);
    EXPECT_EQ(out, 77);
}

}  // namespace
