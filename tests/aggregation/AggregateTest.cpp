/*
 * Checks how StatementAggregator turns a store's account sums into figure records. A test builds
 * accounts, hands them to UseStore and then aggregates, since the aggregator reads the store that
 * was set last; the period comes from FindInfo, the introduction month and interim flag from
 * DataInfo. The expected figures are opening, change and closing in the account's own direction:
 * debits less credits for side 1, credits less debits otherwise. Later tests cover the carry-over,
 * overflow, faults that the data set puts into the host's calls, and the order of progress calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "framework/cp932/Cp932.h"
#include "src/aggregation/Progress.h"
#include "src/aggregation/StatementAggregator.h"
#include "tests/aggregation/HostFixture.h"
#include "tests/support/Concat.h"

namespace {

using fsx::test::Account;
using fsx::test::AccountRow;
using fsx::test::DataInfo;
using fsx::test::DataSet;
using fsx::test::FindInfo;
using fsx::test::UseStore;
using nlohmann::json;

// What the tests compare of a record. closing is stored apart, not worked out from the others,
// because a carry-over makes it differ from opening + change. The defaulted == compares the four
// members.
struct Figures {
    std::int32_t key;
    std::int64_t opening;
    std::int64_t change;
    std::int64_t closing;
    bool operator==(const Figures&) const = default;
};

// Lets a failed EXPECT_EQ print the numbers instead of raw bytes; it is found through the
// namespace of Figures, so it must stay beside it.
std::ostream& operator<<(std::ostream& os, const Figures& f) {
    return os << "{" << f.key << ", " << f.opening << ", " << f.change << ", " << f.closing << "}";
}

// The list owns its records, as the application object does.
class OwnedList {
  public:
    // Runs also when Aggregate throws, so the records made before an overflow are released. The
    // pointers in list are dead after this, so no record may be used once the OwnedList is gone.
    ~OwnedList() {
        for (FigureRecord* r : list) delete r;
    }
    std::vector<Figures> Figures_() const {
        std::vector<Figures> out;
        for (const FigureRecord* r : list) {
            out.push_back({r->accountKey, r->openingBalance, r->periodChange, r->closingBalance});
        }
        return out;
    }
    FigureList list;
};

struct RunResult {
    // Neither of the results that Aggregate is tested for, 0 and 1, so a run that did not set it
    // cannot pass.
    int result = -1;
    std::vector<Figures> figures;
    fsx::test::ProgressLog progress;
};

// One complete run against the store set by UseStore. The progress window and the figure list are
// handed over before Aggregate, which writes to both. taxFlag picks the sum set: 0 for debitA and
// creditA, 1 for debitB and creditB.
RunResult Aggregate(const StFINDINFO& find, const StDATAINFO& info, int taxFlag = 0) {
    OwnedList owned;
    fsx::test::ProgressProbe probe;
    StatementAggregator aggregator;
    aggregator.SetProgress(probe.Window());
    aggregator.SetFigureList(&owned.list);
    RunResult run;
    run.result = aggregator.Aggregate(taxFlag, &find, &info);
    run.figures = owned.Figures_();
    run.progress = probe.Log();
    return run;
}

// The accounts of the period tests. Amounts in 1/10000 yen; positions 0 (brought in), 1-12
// (months), 13 (year-end closing) and 14 (half-year closing).
json StandardAccounts() {
    // Cash has a different amount at each position it uses, so a month wrongly taken in or left
    // out shows in the figures. Over months 4 to 6 it opens with positions 0 to 3, 530000 debits
    // less 105000 credits = 425000, and changes by 70000 - 6000 = 64000.
    json accounts = json::array();
    // Cash: balance sheet, debit side.
    accounts.push_back(Account(
        {.key = 1110000,
         .name = "Cash",
         .code = 0x80880100,
         .side = 1,
         .debitA = {{0, 500000},
                    {1, 10000},
                    {3, 20000},
                    {4, 30000},
                    {6, 40000},
                    {7, 50000},
                    {12, 60000},
                    {13, 70000},
                    {14, 80000}},
         .creditA = {{0, 100000}, {2, 5000}, {4, 6000}, {9, 7000}, {13, 8000}, {14, 9000}}}));
    // Loan: balance sheet, credit side.
    accounts.push_back(Account({.key = 2110000,
                                .name = "Loan",
                                .code = 0x80400100,
                                .side = 2,
                                .debitA = {{1, 50000}, {6, 60000}, {14, 70000}},
                                .creditA = {{0, 900000}, {2, 100000}, {5, 200000}, {13, 300000}}}));
    // Sales: income statement, credit side (any side byte but 1).
    accounts.push_back(Account({.key = 4110000,
                                .name = "Sales",
                                .code = 0x40888000,
                                .side = 0,
                                .debitA = {{0, 1000}, {5, 500}},
                                .creditA = {{0, 11000},
                                            {1, 1000},
                                            {4, 2000},
                                            {6, 3000},
                                            {7, 4000},
                                            {12, 5000},
                                            {13, 6000},
                                            {14, 7000}}}));
    // Cost: income statement, debit side.
    accounts.push_back(Account({.key = 5110000,
                                .name = "Cost",
                                .code = 0x40900000,
                                .side = 1,
                                .debitA = {{0, 3000}, {3, 100}, {4, 200}, {8, 300}, {13, 400}}}));
    // The account whose opening balance is carried, and the one that receives it.
    accounts.push_back(Account({.key = 2510000,
                                .name = "Retained",
                                .code = 0x80202010,
                                .side = 2,
                                .debitA = {{2, 700}},
                                .creditA = {{0, 777700}, {5, 1000}}}));
    // Its own amounts are 1200 in month 6 and nothing else. A carry therefore shows plainly in
    // closing: 1200 + 777000 = 778200 for months 4 to 6, and 778000 alone for months 7 to 12.
    accounts.push_back(Account({.key = 2520000,
                                .name = "Carried",
                                .code = 0x40200020,
                                .side = 2,
                                .creditA = {{6, 1200}}}));
    return accounts;
}

struct PeriodCase {
    const char* what;
    int introMonth;
    int interim;
    StFINDINFO find;
    std::vector<Figures> figures;  // Cash, Loan, Sales, Cost, Retained, Carried
};

// Positions before the first month make the opening of a balance sheet account. An income
// statement account opens at zero, unless position 0 belongs to the period: then it opens with
// position 0 alone, and no carry takes place. In these cases that holds when the period starts in
// month 1 or not later than the month of introduction. So Sales for months 4 to 9 opens at 10000
// with introduction in month 6, and at 0 for months 4 to 6 without one.
TEST(Aggregate, PeriodsAndIntroductionMonths) {
    // Position 13 enters the change with item 18; position 14 enters in the cases with interim
    // flag 1 and last month 6. Cash for months 1 to 6 changes by 89000 without either, by 160000
    // with position 14 (80000 - 9000 = 71000 more) and by 222000 with both (70000 - 8000 = 62000
    // more).
    const PeriodCase cases[] = {
        {"whole year, introduced before it: every opening is position 0; no carry",
         0,
         0,
         FindInfo(1, 12, {18}),
         {{1110000, 400000, 254000, 654000},
          {2110000, 900000, 490000, 1390000},
          {4110000, 10000, 20500, 30500},
          {5110000, 3000, 1000, 4000},
          {2510000, 777700, 300, 778000},
          {2520000, 0, 1200, 1200}}},
        {"from month 4: income statement starts at zero, the carry lands",
         0,
         0,
         FindInfo(4, 6),
         {{1110000, 425000, 64000, 489000},
          {2110000, 950000, 140000, 1090000},
          {4110000, 0, 4500, 4500},
          {5110000, 0, 200, 200},
          {2510000, 777000, 1000, 778000},
          {2520000, 0, 1200, 778200}}},
        {"from month 4, introduced in month 6: position 0 belongs to the period, no carry",
         6,
         0,
         FindInfo(4, 9),
         {{1110000, 425000, 107000, 532000},
          {2110000, 950000, 140000, 1090000},
          {4110000, 10000, 8500, 18500},
          {5110000, 3000, 500, 3500},
          {2510000, 777000, 1000, 778000},
          {2520000, 0, 1200, 1200}}},
        {"the month of introduction itself: position 0 belongs to the period",
         6,
         0,
         FindInfo(6, 6),
         {{1110000, 449000, 40000, 489000},
          {2110000, 1150000, -60000, 1090000},
          {4110000, 10000, 3000, 13000},
          {5110000, 3000, 0, 3000},
          {2510000, 778000, 0, 778000},
          {2520000, 0, 1200, 1200}}},
        {"from month 7, introduced in month 6: the carry lands; position 13 with item 18",
         6,
         0,
         FindInfo(7, 12, {18}),
         {{1110000, 489000, 165000, 654000},
          {2110000, 1090000, 300000, 1390000},
          {4110000, 0, 15000, 15000},
          {5110000, 0, 700, 700},
          {2510000, 778000, 0, 778000},
          {2520000, 0, 0, 778000}}},
        {"from month 7 without item 18: position 13 stays out",
         0,
         0,
         FindInfo(7, 12),
         {{1110000, 489000, 103000, 592000},
          {2110000, 1090000, 0, 1090000},
          {4110000, 0, 9000, 9000},
          {5110000, 0, 300, 300},
          {2510000, 778000, 0, 778000},
          {2520000, 0, 0, 778000}}},
        {"from month 1, introduced in month 6, half year with the interim flag: position 14",
         6,
         1,
         FindInfo(1, 6, {15}),
         {{1110000, 400000, 160000, 560000},
          {2110000, 900000, 120000, 1020000},
          {4110000, 10000, 12500, 22500},
          {5110000, 3000, 300, 3300},
          {2510000, 777700, 300, 778000},
          {2520000, 0, 1200, 1200}}},
        // A six-month year whose last month is chosen: the conditions carry 15 and then 18, and
        // the year-end closing entries belong to the period as much as the half-year ones.
        {"six-month year, last month, interim flag: 14 and 13 added",
         0,
         1,
         FindInfo(1, 6, {15, 18}),
         {{1110000, 400000, 222000, 622000},
          {2110000, 900000, 420000, 1320000},
          {4110000, 10000, 18500, 28500},
          {5110000, 3000, 700, 3700},
          {2510000, 777700, 300, 778000},
          {2520000, 0, 1200, 1200}}},
        {"six-month year, last month, no interim flag: 18 is item 3, 13 added, 14 not",
         0,
         0,
         FindInfo(1, 6, {18}),
         {{1110000, 400000, 151000, 551000},
          {2110000, 900000, 490000, 1390000},
          {4110000, 10000, 11500, 21500},
          {5110000, 3000, 700, 3700},
          {2510000, 777700, 300, 778000},
          {2520000, 0, 1200, 1200}}},
        {"half year without the interim flag: position 14 stays out",
         0,
         0,
         FindInfo(1, 6),
         {{1110000, 400000, 89000, 489000},
          {2110000, 900000, 190000, 1090000},
          {4110000, 10000, 5500, 15500},
          {5110000, 3000, 300, 3300},
          {2510000, 777700, 300, 778000},
          {2520000, 0, 1200, 1200}}},
        {"interim flag with another end month: position 14 stays out",
         0,
         1,
         FindInfo(4, 7),
         {{1110000, 425000, 114000, 539000},
          {2110000, 950000, 140000, 1090000},
          {4110000, 0, 8500, 8500},
          {5110000, 0, 200, 200},
          {2510000, 777000, 1000, 778000},
          {2520000, 0, 1200, 778200}}},
        {"interim flag other than 1: position 14 stays out",
         0,
         2,
         FindInfo(1, 6),
         {{1110000, 400000, 89000, 489000},
          {2110000, 900000, 190000, 1090000},
          {4110000, 10000, 5500, 15500},
          {5110000, 3000, 300, 3300},
          {2510000, 777700, 300, 778000},
          {2520000, 0, 1200, 1200}}},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.what);
        UseStore(DataSet(StandardAccounts(), c.introMonth, c.interim));
        const RunResult run = Aggregate(c.find, DataInfo(c.introMonth, c.interim));
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.figures, c.figures);
        // 0-100, 100-300, 300-400 and 400-500, each position of a range included.
        EXPECT_EQ(run.progress.overallPosition, 504);
        EXPECT_EQ(run.progress.caption, "集計中 50％");
    }
}

// April to September with the interim flag, months 4 to 9: the bounds 1 and 6, then 15, then
// 18. Cash of 100 yen brought in, 10 yen in month 6, 1,000 yen of year-end closing entries and
// 7 yen of half-year closing entries closes at 1,117 yen.
TEST(Aggregate, SixMonthYearTakesBothClosings) {
    json accounts = json::array();
    accounts.push_back(
        Account({.key = 1110000,
                 .name = "Cash",
                 .code = 0x80880100,
                 .side = 1,
                 .debitA = {{0, 1000000}, {6, 100000}, {13, 10000000}, {14, 70000}}}));
    UseStore(DataSet(accounts, 0, 1));
    const RunResult run = Aggregate(FindInfo(1, 6, {15, 18}), DataInfo(0, 1));
    EXPECT_EQ(run.result, 1);
    // Each amount in the period enters by a different rule, so a missing one is visible in the
    // digits: 100000 for month 6, 10000000 for item 18 and 70000 for the half-year closing make
    // the change of 10170000.
    EXPECT_EQ(run.figures, (std::vector<Figures>{{1110000, 1000000, 10170000, 11170000}}));
}

// Follows the fields that are copied from the account instead of summed, with names that must be
// cut to 30 bytes of CP932 without splitting a double-byte character.
TEST(Aggregate, RecordFields) {
    json accounts = json::array();
    // 17 double-byte characters (34 bytes): cut to 15 of them; the total name fits whole.
    accounts.push_back(Account({.key = 1234567,
                                .name = "現金及び預金現金及び預金現金及び預",
                                .code = 0x80880000,
                                .side = 1,
                                .rowKind = 3,
                                .totalName = "流動資産合計"}));
    // 29 single-byte characters and a double-byte one: the 30th byte would split it.
    accounts.push_back(Account({.key = -5,
                                .name = fsx::testing::Concat({std::string(29, 'x'), "売"}),
                                .code = 0x40200040,
                                .side = 1,
                                .rowKind = -2}));
    // Row kind 1 gives no record: three accounts go in and two records come out, so front() and
    // back() are the first two.
    accounts.push_back(Account({.key = 7, .name = "Skipped", .code = 0x80880000, .rowKind = 1}));
    UseStore(DataSet(accounts));
    OwnedList owned;
    // No progress is set here: the aggregation has to work without one.
    StatementAggregator aggregator;
    aggregator.SetFigureList(&owned.list);
    const StFINDINFO find = FindInfo(1, 12);
    const StDATAINFO info = DataInfo(0, 0);
    ASSERT_EQ(aggregator.Aggregate(0, &find, &info), 1);
    ASSERT_EQ(owned.list.size(), 2u);
    const FigureRecord& a = *owned.list.front();
    EXPECT_EQ(a.accountKey, 1234567);
    EXPECT_EQ(std::string(a.officialName), fsx::cp932::FromUtf8("現金及び預金現金及び預金現金及"));
    EXPECT_EQ(std::string(a.totalName), fsx::cp932::FromUtf8("流動資産合計"));
    EXPECT_EQ(a.characterCode, 0x80880000u);
    EXPECT_EQ(a.rowKind, 3);
    const FigureRecord& b = *owned.list.back();
    EXPECT_EQ(b.accountKey, -5);
    EXPECT_EQ(std::string(b.officialName), std::string(29, 'x'));
    EXPECT_EQ(std::string(b.totalName), "");
    EXPECT_EQ(b.characterCode, 0x40200040u);
    EXPECT_EQ(b.rowKind, -2);
}

// For a period to which position 0 does not belong, the opening balance of the account with code
// 0x80202010 is added to the closing balance of the one with 0x40200020. The target's opening and
// change stay as they are, and source and target may come in either order.
TEST(Aggregate, CarryOver) {
    auto source = [](std::int32_t key, std::int64_t opening, int rowKind = 0) {
        return Account({.key = key,
                        .name = "Retained",
                        .code = 0x80202010,
                        .side = 2,
                        .creditA = {{0, opening}},
                        .rowKind = rowKind});
    };
    auto target = [](std::int32_t key, std::int64_t inPeriod) {
        return Account({.key = key,
                        .name = "Carried",
                        .code = 0x40200020,
                        .side = 2,
                        .creditA = {{5, inPeriod}}});
    };
    // A code that merely covers the target's bits is not the target.
    const json near = Account({.key = 9, .name = "Near", .code = 0x40200021, .side = 2});
    struct Case {
        const char* what;
        json accounts;
        std::vector<Figures> figures;
    };
    // In the second case the last source counts, 7000, and the last target gets it: 200 + 7000 =
    // 7200, while account 2 keeps 100. near has a zero balance, so a carry landing there by a
    // loose match of the code would show.
    const Case cases[] = {
        {"a source of row kind 1 gives no record but still its opening",
         json::array({source(1, 5000, 1), target(2, 100)}),
         {{2, 0, 100, 5100}}},
        {"a later source replaces an earlier one; only the last target receives it",
         json::array({source(1, 5000), target(2, 100), source(3, 7000), target(4, 200), near}),
         {{1, 5000, 0, 5000},
          {2, 0, 100, 100},
          {3, 7000, 0, 7000},
          {4, 0, 200, 7200},
          {9, 0, 0, 0}}},
        {"the source may come after the target",
         json::array({target(2, 100), source(1, -300)}),
         {{2, 0, 100, -200}, {1, -300, 0, -300}}},
        {"no source: the target keeps its balance",
         json::array({target(2, 100), near}),
         {{2, 0, 100, 100}, {9, 0, 0, 0}}},
        {"no target: nothing changes", json::array({source(1, 5000)}), {{1, 5000, 0, 5000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseStore(DataSet(c.accounts));
        EXPECT_EQ(Aggregate(FindInfo(4, 9), DataInfo(0, 0)).figures, c.figures);
    }
    // With the brought-in amounts in the period there is no carry-over at all.
    UseStore(DataSet(json::array({source(1, 5000), target(2, 100)})));
    // Starting at month 1 puts position 0 into the period, so account 2 closes at its own 100, not
    // at 5100.
    EXPECT_EQ(Aggregate(FindInfo(1, 9), DataInfo(0, 0)).figures,
              (std::vector<Figures>{{1, 5000, 0, 5000}, {2, 0, 100, 100}}));
}

// The flag chooses between two separate sets, not their sum. Each account has amounts in one set,
// so it must come out as zero under the other.
TEST(Aggregate, SumSetByConsumptionTaxFlag) {
    const json accounts = json::array({Account({.key = 1,
                                                .name = "OnlyA",
                                                .code = 0x80880100,
                                                .side = 1,
                                                .debitA = {{0, 100}, {2, 30}},
                                                .creditA = {{1, 10}}}),
                                       Account({.key = 2,
                                                .name = "OnlyB",
                                                .code = 0x40888000,
                                                .side = 2,
                                                .debitB = {{3, 40}},
                                                .creditB = {{0, 900}, {2, 500}}})});
    UseStore(DataSet(accounts));
    EXPECT_EQ(Aggregate(FindInfo(1, 3), DataInfo(0, 0), 0).figures,
              (std::vector<Figures>{{1, 100, 20, 120}, {2, 0, 0, 0}}));
    // Set B: account 2 opens at 900 and changes by 500 - 40 = 460, credits less debits.
    EXPECT_EQ(Aggregate(FindInfo(1, 3), DataInfo(0, 0), 1).figures,
              (std::vector<Figures>{{1, 0, 0, 0}, {2, 900, 460, 1360}}));
}

// An empty store is a success with no records, and the bar still reaches the end: its ranges do
// not depend on the number of accounts.
TEST(Aggregate, ZeroSums) {
    UseStore(DataSet(json::array()));
    const RunResult run = Aggregate(FindInfo(1, 12, {18}), DataInfo(0, 0));
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.figures.empty());
    EXPECT_EQ(run.progress.overallPosition, 504);
}

// Empty sums are no reason to leave an account out; both accounts here must still give a record.
TEST(Aggregate, AllZeroAccountsAreRecords) {
    UseStore(DataSet(json::array({Account({.key = 1, .name = "Zero", .code = 0x80880100}),
                                  Account({.key = 2, .name = "Zero", .code = 0x40888000})})));
    EXPECT_EQ(Aggregate(FindInfo(4, 12), DataInfo(0, 0)).figures,
              (std::vector<Figures>{{1, 0, 0, 0}, {2, 0, 0, 0}}));
}

// The sum of opening and period amounts must stay below 10^18 in size; reaching it throws
// DecimalOverflow. The limit is tested on the guarded sum, not on the opening, and sums that leave
// the 64-bit range on the way throw too instead of wrapping.
TEST(Aggregate, GuardedAdditionLimit) {
    constexpr std::int64_t kLimit = 1'000'000'000'000'000'000;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* what;
        AccountRow row;
        bool overflows;
        Figures figures;
    };
    // (10^18 - 2) + 1 is the largest sum that passes. Credits of 5 do not save the third case, as
    // the debits have already reached 10^18. Side 2 reaches the limit at the negative end with -5
    // * 10^17 twice. The last case opens at -2 - (2^63 - 1) = -2^63 - 1, one less than a 64-bit
    // count holds.
    const Case cases[] = {
        {"closing just below the limit",
         {.key = 1,
          .name = "A",
          .code = 0x80880100,
          .side = 1,
          .debitA = {{0, kLimit - 2}, {1, 1}}},
         false,
         {1, kLimit - 2, 1, kLimit - 1}},
        {"opening plus period debits reaching the limit",
         {.key = 1,
          .name = "A",
          .code = 0x80880100,
          .side = 1,
          .debitA = {{0, kLimit - 1}, {1, 1}}},
         true,
         {}},
        {"the guard looks at opening plus debits before the credits come off",
         {.key = 1,
          .name = "A",
          .code = 0x80880100,
          .side = 1,
          .debitA = {{0, kLimit - 1}, {1, 1}},
          .creditA = {{1, 5}}},
         true,
         {}},
        {"negative side: credit-side opening minus debits",
         {.key = 1,
          .name = "A",
          .code = 0x80880100,
          .side = 2,
          .creditA = {{0, -(kLimit / 2)}, {1, -(kLimit / 2)}}},
         true,
         {}},
        {"an opening beyond the limit is not refused when the guarded sum comes back",
         {.key = 1, .name = "A", .code = 0x80880100, .side = 1, .debitA = {{0, kLimit}, {1, -2}}},
         false,
         {1, kLimit, -2, kLimit - 2}},
        {"period sums beyond the 64-bit range",
         {.key = 1, .name = "A", .code = 0x80880100, .side = 1, .debitA = {{1, kMax}, {2, 1}}},
         true,
         {}},
        {"opening sums beyond the 64-bit range",
         {.key = 1,
          .name = "A",
          .code = 0x80880100,
          .side = 1,
          .debitA = {{0, -2}},
          .creditA = {{0, kMax}}},
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The account after the one that overflows is never reached; the one before stays.
        const json accounts = json::array(
            {Account({.key = 100, .name = "Before", .code = 0x80880100}), Account(c.row),
             Account({.key = 200, .name = "After", .code = 0x80880100})});
        UseStore(DataSet(accounts));
        OwnedList owned;
        StatementAggregator aggregator;
        aggregator.SetFigureList(&owned.list);
        const StFINDINFO find = FindInfo(1, 12);
        const StDATAINFO info = DataInfo(0, 0);
        if (c.overflows) {
            // Aggregate must not return here. ADD_FAILURE records the miss without leaving the
            // loop, so the remaining cases still run.
            try {
                aggregator.Aggregate(0, &find, &info);
                ADD_FAILURE() << "no overflow";
            } catch (const DecimalOverflow& e) {
                EXPECT_EQ(e.Code(), -1);
            }
            EXPECT_EQ(owned.Figures_(), (std::vector<Figures>{{100, 0, 0, 0}}));
        } else {
            EXPECT_EQ(aggregator.Aggregate(0, &find, &info), 1);
            EXPECT_EQ(owned.Figures_(),
                      (std::vector<Figures>{{100, 0, 0, 0}, c.figures, {200, 0, 0, 0}}));
        }
    }
}

// The carry-over adds the source's opening to the target's closing with a check for the 64-bit
// range alone. In the run that throws, the source itself closes at kMax - kMax + 5 = 5 and passes
// the guard, so the overflow comes from adding kMax to the target's 100.
TEST(Aggregate, CarryOverHasOnlyTheRangeOfACount) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    auto run = [](std::int64_t sourceOpening, std::int64_t sourceInPeriod,
                  std::int64_t targetInPeriod) {
        UseStore(
            DataSet(json::array({Account({.key = 1,
                                          .name = "S",
                                          .code = 0x80202010,
                                          .side = 2,
                                          .creditA = {{0, sourceOpening}, {4, sourceInPeriod}}}),
                                 Account({.key = 2,
                                          .name = "T",
                                          .code = 0x40200020,
                                          .side = 2,
                                          .creditA = {{4, targetInPeriod}}})})));
        OwnedList owned;
        StatementAggregator aggregator;
        aggregator.SetFigureList(&owned.list);
        const StFINDINFO find = FindInfo(4, 12);
        const StDATAINFO info = DataInfo(0, 0);
        aggregator.Aggregate(0, &find, &info);
        return owned.Figures_();
    };
    // Beyond the guard of 10^18 without a complaint: the carry-over is not guarded...
    constexpr std::int64_t k9 = 900'000'000'000'000'000;
    // 9 * 10^17 twice is 1.8 * 10^18: past the guard, still within the 64-bit maximum of about 9.2
    // * 10^18.
    EXPECT_EQ(run(k9, 0, k9), (std::vector<Figures>{{1, k9, 0, k9}, {2, 0, k9, 2 * k9}}));
    // ...but it never wraps round. The carried opening is as large as a count goes, the
    // guarded sum of its own closing brought back by the period.
    EXPECT_THROW(run(kMax, -kMax + 5, 100), DecimalOverflow);
}

// Just past what a 16-bit count holds; bench/aggregate.cpp reads 40,000.
TEST(Aggregate, SumsPastA16BitCountAreAllRead) {
    // Indexes run to 32769, so the records at 32767, the largest signed 16-bit value, and at 32768
    // are both present.
    constexpr int kSums = 32770;
    fsx::store::DataSet dataSet;
    dataSet.dataId = "D0001";
    dataSet.dataNo = 1;
    dataSet.companyName = "Sample";
    dataSet.periodStart = 20250401;
    dataSet.periodEnd = 20260331;
    // The opening equals the index, so a record read twice, skipped or out of order shows in its
    // figures. The period 4 to 6 adds 3 at month 5 and takes off 1 at month 4: account 32768
    // closes at 32770.
    for (int i = 0; i < kSums; ++i) {
        fsx::store::Account a;
        a.key = i;
        a.name = "A" + std::to_string(i);
        a.code = 0x80880100;
        a.side = 1;
        a.debitA[0] = i;
        a.debitA[5] = 3;
        a.creditA[4] = 1;
        dataSet.accounts.push_back(std::move(a));
    }
    UseStore(dataSet);
    const RunResult run = Aggregate(FindInfo(4, 6), DataInfo(0, 0));
    EXPECT_EQ(run.result, 1);
    ASSERT_EQ(run.figures.size(), std::size_t{kSums});
    EXPECT_EQ(run.figures[32767], (Figures{32767, 32767, 2, 32769}));
    EXPECT_EQ(run.figures[32768], (Figures{32768, 32768, 2, 32770}));
    EXPECT_EQ(run.figures.back(), (Figures{kSums - 1, kSums - 1, 2, kSums + 1}));
}

// A fault changes the outcome of one host call, and the test fixes what is left behind: the
// result, the records made so far and where the bar stops. A failure does not remove records that
// were already added.
TEST(Aggregate, HostFailures) {
    json accounts = json::array();
    for (int i = 1; i <= 4; ++i) {
        accounts.push_back(
            Account({.key = i, .name = "A", .code = 0x80880100, .side = 1, .debitA = {{1, i}}}));
    }
    // Account i has i at month 1, so in a period from month 1 it opens at 0, changes by i and
    // closes at i.
    const std::vector<Figures> all{{1, 0, 1, 1}, {2, 0, 2, 2}, {3, 0, 3, 3}, {4, 0, 4, 4}};
    // Where the upper bar stops: after the ranges 0-100 and 100-300 (the count), after 300-400
    // (the walk), or at the end.
    constexpr int kCounted = 302, kWalked = 403, kDone = 504;
    struct Case {
        const char* what;
        json faults;
        int result;
        std::vector<Figures> figures;
        int overallPosition;
    };
    // at counts the sums from 0, so 2 fails the third one and leaves two records. Results 12, -7
    // and 1 are failures; 5000 is the host's end of the sums and ends the walk with result 1 and
    // the bar at 504, though fewer sums came than were counted.
    const Case cases[] = {
        {"no fault", json::object(), 1, all, kDone},
        {"sum count", {{"sum_count", 3}}, 0, {}, kCounted},
        {"move position", {{"move_pos", -1}}, 0, {}, kWalked},
        {"first sum", {{"move_next", {{"at", 0}, {"result", 12}}}}, 0, {}, kWalked},
        {"third sum: the first two stay",
         {{"move_next", {{"at", 2}, {"result", -7}}}},
         0,
         {all[0], all[1]},
         kWalked},
        {"the host's end of the sums before the count is normal",
         {{"move_next", {{"at", 2}, {"result", 5000}}}},
         1,
         {all[0], all[1]},
         kDone},
        {"last sum",
         {{"move_next", {{"at", 3}, {"result", 1}}}},
         0,
         {all[0], all[1], all[2]},
         kWalked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json dataSet = DataSet(accounts);
        dataSet["faults"] = c.faults;
        UseStore(dataSet);
        const RunResult run = Aggregate(FindInfo(1, 12), DataInfo(0, 0));
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.figures, c.figures);
        EXPECT_EQ(run.progress.overallPosition, c.overallPosition);
    }
}

// The calls the progress window gets, in order: "A from-to" for Advance, "S" for Sweep.
class RecordingProgress : public Progress {
  public:
    // Recorded although no case expects it: a reset during the aggregation would put an R in the
    // list and fail the comparison.
    void Reset() override { calls.push_back("R"); }
    void Advance(short from, short to) override {
        calls.push_back("A " + std::to_string(from) + "-" + std::to_string(to));
    }
    void Sweep() override { calls.push_back("S"); }
    std::vector<std::string> calls;
};

TEST(Aggregate, ProgressCallsInOrder) {
    json accounts = json::array();
    for (int i = 1; i <= 3; ++i) {
        accounts.push_back(
            Account({.key = i, .name = "A", .code = 0x80880100, .side = 1, .debitA = {{1, i}}}));
    }
    // What is called before the first sum is read. A failing sum count stops it after two of them,
    // a failing move position after all three.
    const std::vector<std::string> ready{"A 0-100", "A 100-300", "A 300-400"};
    auto with = [&ready](std::vector<std::string> rest) {
        std::vector<std::string> calls = ready;
        calls.insert(calls.end(), rest.begin(), rest.end());
        return calls;
    };
    struct Case {
        const char* what;
        json faults;
        std::vector<std::string> calls;
    };
    // A sweep comes before its read, so a failure at the second sum still leaves two S. An early
    // end of the sums goes on to A 400-500; a failure does not.
    const Case cases[] = {
        // One sweep before each sum is read, the last range after the walk; no reset.
        {"every sum", json::object(), with({"S", "S", "S", "A 400-500"})},
        {"sum count", {{"sum_count", 3}}, {"A 0-100", "A 100-300"}},
        {"move position", {{"move_pos", -1}}, ready},
        {"second sum fails", {{"move_next", {{"at", 1}, {"result", -7}}}}, with({"S", "S"})},
        {"the host ends the sums early",
         {{"move_next", {{"at", 1}, {"result", 5000}}}},
         with({"S", "S", "A 400-500"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json dataSet = DataSet(accounts);
        dataSet["faults"] = c.faults;
        UseStore(dataSet);
        OwnedList owned;
        RecordingProgress progress;
        StatementAggregator aggregator;
        aggregator.SetProgress(&progress);
        aggregator.SetFigureList(&owned.list);
        const StFINDINFO find = FindInfo(1, 12);
        const StDATAINFO info = DataInfo(0, 0);
        aggregator.Aggregate(0, &find, &info);
        EXPECT_EQ(progress.calls, c.calls);
    }
}

// Without a figure list, a find or an info the aggregation returns 0 and adds no record. The first
// call has to come before SetFigureList, as the list stays set afterwards.
TEST(Aggregate, MissingArguments) {
    // A usable account is in the store, so the empty list at the end comes from the missing
    // arguments and not from missing data.
    UseStore(DataSet(json::array({Account({.key = 1, .name = "A", .code = 0x80880100})})));
    OwnedList owned;
    StatementAggregator aggregator;
    const StFINDINFO find = FindInfo(1, 12);
    const StDATAINFO info = DataInfo(0, 0);
    EXPECT_EQ(aggregator.Aggregate(0, &find, &info), 0);  // no figure list
    aggregator.SetFigureList(&owned.list);
    EXPECT_EQ(aggregator.Aggregate(0, nullptr, &info), 0);
    EXPECT_EQ(aggregator.Aggregate(0, &find, nullptr), 0);
    EXPECT_TRUE(owned.list.empty());
}

}  // namespace
