/*
 * Feeds figure records to WriteChangesInNetAssets and compares the XML it renders, line by line.
 * Amounts in the records count ten-thousandths of a yen, and the statement shows whole yen, so
 * 100000000 appears as 10000. Records are grouped into items by their code and, for reserves, by
 * their name; the retained earnings item also draws on the net income record of the income
 * statement. Elements without a value are left out, and a failure leaves the statement cut off
 * without its closing tag.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "src/report/ReportWriter.h"
#include "src/report/XmlOutput.h"
#include "tests/report/ReportFixture.h"

namespace fsx::report::test {
namespace {

using ChangesInNetAssets = ReportTest;

// Builds the expected text of a complete statement: the opening tag, the Select line, the item
// lines and the closing tag. An empty list gives the frame alone. The tests of a failing statement
// use Lines directly, because no closing tag is written there.
std::string Statement(std::initializer_list<std::string_view> items, const char* select = "1") {
    std::string out = Lines({"\t\t<StatementChangesNetAssets>"});
    out += Lines({std::string("\t\t\t<Select>") + select + "</Select>"});
    for (std::string_view line : items) {
        out += Lines({line});
    }
    out += Lines({"\t\t</StatementChangesNetAssets>"});
    return out;
}

TEST_F(ChangesInNetAssets, EmptyFigureListAndBothVariants) {
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteChangesInNetAssets(out); }),
              Statement({}));
    // The variant shows only in the Select value; the frame stays the same.
    writer.statementVariant = 2;
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteChangesInNetAssets(out); }),
              Statement({}, "2"));
}

// Each amount is cut to whole yen before it is added, so the order of the two steps decides the
// result: 1.5 + 1.5 would be 3, but 1 + 1 is 2. The cut goes toward zero, which is why -9999 gives
// 0 and not -1.
TEST_F(ChangesInNetAssets, ItemsAreSummedFromTruncatedAmounts) {
    // Item 0 under its three codes; two openings of 1.5 yen give 2, not 3.
    Add({.code = 0x80288000, .name = "資本金", .closing = 15000, .opening = 15000});
    Add({.code = 0x80288040, .name = "資本金２", .closing = 15000, .opening = 15000});
    // This is 10,000 yen, which makes the closing balance 1 + 1 + 10000 = 10002, while the change
    // comes from this record alone.
    Add({.code = 0x80288020, .name = "資本金３", .closing = 100000000, .change = 100000000});
    // If this row kind were summed, its 99,000 yen would raise the closing balance to 109002.
    Add({.code = 0x80288000, .name = "合計行", .closing = 990000000, .rowKind = 2});  // not summed
    // Item 1: all amounts below a yen, so the item is left out.
    Add({.code = 0x80282080, .name = "資本準備金", .closing = 9999, .opening = -9999});
    // Item 7, negative.
    Add({.code = 0x80280800, .name = "自己株式", .closing = -50000000, .change = -50000000});
    // The three codes share one item, labelled 資本金 without the names of the other two records. The
    // 自己株式 record has no opening amount, so its item has no BalanceEndPreviousPeriod line.
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteChangesInNetAssets(out); }),
              Statement({
                  "\t\t\t<ChangesNetAssetsItem>",
                  "\t\t\t\t<AccountList>資本金</AccountList>",
                  "\t\t\t\t<BalanceEndPreviousPeriod>2</BalanceEndPreviousPeriod>",
                  "\t\t\t\t<ChangesItemsDuringPeriod>",
                  "\t\t\t\t\t<TotalChangesItemsDuringPeriod>10000</TotalChangesItemsDuringPeriod>",
                  "\t\t\t\t</ChangesItemsDuringPeriod>",
                  "\t\t\t\t<BalanceEndCurrentPeriod>10002</BalanceEndCurrentPeriod>",
                  "\t\t\t</ChangesNetAssetsItem>",
                  "\t\t\t<ChangesNetAssetsItem>",
                  "\t\t\t\t<AccountList>自己株式</AccountList>",
                  "\t\t\t\t<ChangesItemsDuringPeriod>",
                  "\t\t\t\t\t<TotalChangesItemsDuringPeriod>-5000</TotalChangesItemsDuringPeriod>",
                  "\t\t\t\t</ChangesItemsDuringPeriod>",
                  "\t\t\t\t<BalanceEndCurrentPeriod>-5000</BalanceEndCurrentPeriod>",
                  "\t\t\t</ChangesNetAssetsItem>",
              }));
}

// All three records have the same code, so only the name separates them. Cleaning drops the
// full-width brackets but keeps the text inside, which turns 別途（積立）金 into 別途積立金: 1000 + 3000 =
// 4000. The middle name still carries 修繕 after cleaning and is reported under 任意積立金 with 2000.
TEST_F(ChangesInNetAssets, ReservesAreSplitByCleanedName) {
    Add({.code = 0x80281040, .name = "別途積立金", .closing = 10000000});
    Add({.code = 0x80281040, .name = "任意積立金（修繕）", .closing = 20000000});
    Add({.code = 0x80281040, .name = "別途（積立）金", .closing = 30000000});
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteChangesInNetAssets(out); }),
              Statement({
                  "\t\t\t<ChangesNetAssetsItem>",
                  "\t\t\t\t<AccountList>別途積立金</AccountList>",
                  "\t\t\t\t<BalanceEndCurrentPeriod>4000</BalanceEndCurrentPeriod>",
                  "\t\t\t</ChangesNetAssetsItem>",
                  "\t\t\t<ChangesNetAssetsItem>",
                  "\t\t\t\t<AccountList>任意積立金</AccountList>",
                  "\t\t\t\t<BalanceEndCurrentPeriod>2000</BalanceEndCurrentPeriod>",
                  "\t\t\t</ChangesNetAssetsItem>",
              }));
}

// The block of changes appears when the change or the net income is not zero in whole yen. Once it
// is there, the total is written even if it is 0, as the last case shows, and the net income
// follows as a ChangesItem of its own. A net income of -5000 is half a yen, is cut to 0 and opens
// no block; -3000000 is -300 yen and does.
TEST_F(ChangesInNetAssets, RetainedEarningsCarryTheNetIncome) {
    struct Case {
        const char* title;
        std::int64_t opening, change, netIncome;
        std::initializer_list<std::string_view> item;
    };
    const Case cases[] = {
        {"change and net income",
         42000000000,
         8000000000,
         8000000000,
         {
             "\t\t\t<ChangesNetAssetsItem>",
             "\t\t\t\t<AccountList>繰越利益剰余金</AccountList>",
             "\t\t\t\t<BalanceEndPreviousPeriod>4200000</BalanceEndPreviousPeriod>",
             "\t\t\t\t<ChangesItemsDuringPeriod>",
             "\t\t\t\t\t<TotalChangesItemsDuringPeriod>800000</TotalChangesItemsDuringPeriod>",
             "\t\t\t\t\t<ChangesItem>",
             "\t\t\t\t\t\t<Reason>当期純利益</Reason>",
             "\t\t\t\t\t\t<Amount>800000</Amount>",
             "\t\t\t\t\t</ChangesItem>",
             "\t\t\t\t</ChangesItemsDuringPeriod>",
             "\t\t\t\t<BalanceEndCurrentPeriod>5000000</BalanceEndCurrentPeriod>",
             "\t\t\t</ChangesNetAssetsItem>",
         }},
        {"no change, no net income",
         42000000000,
         0,
         0,
         {
             "\t\t\t<ChangesNetAssetsItem>",
             "\t\t\t\t<AccountList>繰越利益剰余金</AccountList>",
             "\t\t\t\t<BalanceEndPreviousPeriod>4200000</BalanceEndPreviousPeriod>",
             "\t\t\t\t<BalanceEndCurrentPeriod>4200000</BalanceEndCurrentPeriod>",
             "\t\t\t</ChangesNetAssetsItem>",
         }},
        {"net income without change",
         42000000000,
         0,
         -5000,
         {
             "\t\t\t<ChangesNetAssetsItem>",
             "\t\t\t\t<AccountList>繰越利益剰余金</AccountList>",
             "\t\t\t\t<BalanceEndPreviousPeriod>4200000</BalanceEndPreviousPeriod>",
             "\t\t\t\t<BalanceEndCurrentPeriod>4200000</BalanceEndCurrentPeriod>",
             "\t\t\t</ChangesNetAssetsItem>",
         }},
        {"net income, change 0",
         42000000000,
         0,
         -3000000,
         {
             "\t\t\t<ChangesNetAssetsItem>",
             "\t\t\t\t<AccountList>繰越利益剰余金</AccountList>",
             "\t\t\t\t<BalanceEndPreviousPeriod>4200000</BalanceEndPreviousPeriod>",
             "\t\t\t\t<ChangesItemsDuringPeriod>",
             "\t\t\t\t\t<TotalChangesItemsDuringPeriod>0</TotalChangesItemsDuringPeriod>",
             "\t\t\t\t\t<ChangesItem>",
             "\t\t\t\t\t\t<Reason>当期純利益</Reason>",
             "\t\t\t\t\t\t<Amount>-300</Amount>",
             "\t\t\t\t\t</ChangesItem>",
             "\t\t\t\t</ChangesItemsDuringPeriod>",
             "\t\t\t\t<BalanceEndCurrentPeriod>4200000</BalanceEndCurrentPeriod>",
             "\t\t\t</ChangesNetAssetsItem>",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Both containers are emptied so that the figures of one case do not add to those of the
        // next.
        figures.clear();
        records.clear();
        // The closing amount is derived from the other two: 42000000000 + 8000000000 is
        // 50000000000, shown as 5000000 yen. The net income does not enter it, so in the last case
        // the balance stays at 4200000.
        Add({.code = 0x80281048,
             .name = "繰越利益剰余金",
             .closing = c.opening + c.change,
             .opening = c.opening,
             .change = c.change});
        // The income statement's net income total, of a row kind that is no line item.
        Add({.code = 0x40200040,
             .name = "当期純利益",
             .closing = c.netIncome,
             .change = c.netIncome,
             .rowKind = 2});
        EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteChangesInNetAssets(out); }),
                  Statement(c.item));
    }
}

// The net income record is looked up only for the retained earnings item. Without such an item its
// absence does no harm, and the first rendering is a complete statement.
TEST_F(ChangesInNetAssets, MissingNetIncomeRecordFailsOnlyWhenNeeded) {
    Add({.code = 0x80288000, .name = "資本金", .closing = 100000000});
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteChangesInNetAssets(out); }),
              Statement({
                  "\t\t\t<ChangesNetAssetsItem>",
                  "\t\t\t\t<AccountList>資本金</AccountList>",
                  "\t\t\t\t<BalanceEndCurrentPeriod>10000</BalanceEndCurrentPeriod>",
                  "\t\t\t</ChangesNetAssetsItem>",
              }));
    // From here on the net income is needed and no record supplies it. The items before this one
    // are already written and stay in the output.
    Add({.code = 0x80281048, .name = "繰越利益剰余金", .closing = 100000000});
    // The statement stops before the item that needs the net income.
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteChangesInNetAssets(out); }, 0),
              Lines({
                  "\t\t<StatementChangesNetAssets>",
                  "\t\t\t<Select>1</Select>",
                  "\t\t\t<ChangesNetAssetsItem>",
                  "\t\t\t\t<AccountList>資本金</AccountList>",
                  "\t\t\t\t<BalanceEndCurrentPeriod>10000</BalanceEndCurrentPeriod>",
                  "\t\t\t</ChangesNetAssetsItem>",
              }));
}

TEST_F(ChangesInNetAssets, SumBeyondTheRangeOfACountFailsTheStatement) {
    // Each opening is the largest count; 10,001 of them in whole yen exceed the 64-bit range.
    for (int i = 0; i < 10001; ++i) {
        // Cut to yen, INT64_MAX is 922337203685477. Ten thousand of these add up to
        // 9223372036854770000, which still fits; one more passes the limit of 9223372036854775807.
        Add({.code = 0x80288000, .name = "資本金", .opening = INT64_MAX});
    }
    // Not even the opening tag of the item is written, so the sums must be complete before its
    // output starts.
    EXPECT_EQ(Render([&](XmlOutput* out) { return writer.WriteChangesInNetAssets(out); }, 0),
              Lines({"\t\t<StatementChangesNetAssets>", "\t\t\t<Select>1</Select>"}));
}

}  // namespace
}  // namespace fsx::report::test
