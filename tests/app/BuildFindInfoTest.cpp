/*
 * Checks how a period of months and a data set's record become the search items handed to the
 * host. Each case builds a record with Period and the wanted block with Expected, lets
 * BuildFindInfo fill a block of garbage, and compares the two byte for byte. Months turn into
 * positions counted from the first month of the fiscal year, with extra items for the closings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "src/app/LinkApp.h"

namespace {

// In the expected items, comparison 4 goes with the start position, 6 with the end position and 1
// with a single closing position. A connector of 0 marks the last item.
struct Item {
    std::int16_t comparison;
    std::int16_t value;
    std::int16_t connector;
};

// The whole block as the host expects it: every byte that no item names is zero.
StFINDINFO Expected(std::initializer_list<Item> items) {
    StFINDINFO find;
    // memset rather than member initialisation, because memcmp compares padding bytes too.
    std::memset(&find, 0, sizeof find);
    int n = 0;
    for (const Item& i : items) {
        find.item[n].column = 17;
        find.item[n].comparison = i.comparison;
        find.item[n].valueType = 2;
        find.item[n].value = i.value;
        find.item[n].connector = i.connector;
        ++n;
    }
    return find;
}

StDATAINFO Period(std::int32_t start, std::int32_t end, std::int32_t interim) {
    StDATAINFO data{};
    data.periodStart = start;
    data.periodEnd = end;
    data.interimFlag = interim;
    return data;
}

struct FindCase {
    const char* name;
    StDATAINFO data;
    std::int16_t startMonth;
    std::int16_t endMonth;
    StFINDINFO expected;
};

// With a year from April, October is position 7 and February position 11, giving {4, 7, 1}, {6,
// 11, 0}. A range that ends with the year's last month adds position 18. One that ends at position
// 6 adds 15, but only when the interim flag is exactly 1. A six-month interim year ending in
// September meets both conditions and gets 15, then 18.
TEST(BuildFindInfo, ItemsForTheChosenMonths) {
    const FindCase cases[] = {
        {"April to March, whole year", Period(20250401, 20260331, 0), 4, 3,
         Expected({{4, 1, 1}, {6, 12, 2}, {1, 18, 0}})},
        {"April to March, second half across the year end", Period(20250401, 20260331, 0), 10, 2,
         Expected({{4, 7, 1}, {6, 11, 0}})},
        {"first half of an interim data set", Period(20250401, 20260331, 1), 4, 9,
         Expected({{4, 1, 1}, {6, 6, 2}, {1, 15, 0}})},
        {"first half without interim closing", Period(20250401, 20260331, 0), 4, 9,
         Expected({{4, 1, 1}, {6, 6, 0}})},
        {"interim flag other than 1", Period(20250401, 20260331, 2), 4, 9,
         Expected({{4, 1, 1}, {6, 6, 0}})},
        {"calendar year", Period(20250101, 20251231, 0), 1, 12,
         Expected({{4, 1, 1}, {6, 12, 2}, {1, 18, 0}})},
        {"six-month year, last month chosen, interim", Period(20250401, 20250930, 1), 4, 9,
         Expected({{4, 1, 1}, {6, 6, 2}, {1, 15, 2}, {1, 18, 0}})},
        // Closing day 20: the start date 21 March belongs to accounting month 4.
        {"closing day 20, whole year", Period(20250321, 20260320, 0), 4, 3,
         Expected({{4, 1, 1}, {6, 12, 2}, {1, 18, 0}})},
        {"closing day 20, October to February", Period(20250321, 20260320, 0), 10, 2,
         Expected({{4, 7, 1}, {6, 11, 0}})},
        // Closing day 15: 16 April starts accounting month 5, the year ends with month 4.
        {"closing day 15, whole year", Period(20250416, 20260415, 0), 5, 4,
         Expected({{4, 1, 1}, {6, 12, 2}, {1, 18, 0}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkApp app;
        StFINDINFO find;
        std::memset(&find, 0xA5, sizeof find);  // whatever was there is replaced whole
        app.BuildFindInfo(&find, &c.data, c.startMonth, c.endMonth);
        EXPECT_EQ(std::memcmp(&find, &c.expected, sizeof find), 0);
        // Repeats part of the comparison by field, so that a failure names the item and the value
        // instead of just unequal bytes.
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(find.item[i].comparison, c.expected.item[i].comparison);
            EXPECT_EQ(find.item[i].value, c.expected.item[i].value);
            EXPECT_EQ(find.item[i].connector, c.expected.item[i].connector);
        }
    }
}

TEST(BuildFindInfo, MissingBlockOrRecordDoesNothing) {
    LinkApp app;
    StFINDINFO find;
    // A non-zero pattern, so that even clearing the block would count as a change.
    std::memset(&find, 0x5A, sizeof find);
    const StFINDINFO before = find;
    app.BuildFindInfo(&find, nullptr, 4, 3);
    EXPECT_EQ(std::memcmp(&find, &before, sizeof find), 0);
    const StDATAINFO data = Period(20250401, 20260331, 0);
    app.BuildFindInfo(nullptr, &data, 4, 3);  // must not crash
}

}  // namespace
