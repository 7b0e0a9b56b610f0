// The sample company's data set 1 (fiscal year April to March) through the host stand-in.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "host/ClAccConnect.h"
#include "host/HostSetup.h"
#include "src/aggregation/StatementAggregator.h"
#include "tests/aggregation/HostFixture.h"
#include "tests/support/BuildPaths.h"

namespace {

struct Balances {
    std::int64_t opening;
    std::int64_t change;
    std::int64_t closing;
    bool operator==(const Balances&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Balances& b) {
    return os << "{" << b.opening << ", " << b.change << ", " << b.closing << "}";
}

class SampleStore : public ::testing::Test {
  protected:
    void SetUp() override {
        fsx::host::Reset();
        fsx::host::Configure({fsx::testing::BuildPath("sample/company.db"), std::nullopt});
        ASSERT_EQ(ClAccConnect::Inst()->Initiate(), 0);
    }
    void TearDown() override {
        for (FigureRecord* r : list_) delete r;
        fsx::host::Reset();
    }

    // Aggregates the months from start to end position; the figures by account key.
    std::map<std::int32_t, Balances> Aggregate(const StFINDINFO& find) {
        StatementAggregator aggregator;
        aggregator.SetFigureList(&list_);
        const StDATAINFO info = fsx::test::DataInfo(0, 0);
        EXPECT_EQ(aggregator.Aggregate(0, &find, &info), 1);
        std::map<std::int32_t, Balances> byKey;
        for (const FigureRecord* r : list_) {
            byKey[r->accountKey] = {r->openingBalance, r->periodChange, r->closingBalance};
        }
        return byKey;
    }

    FigureList list_;
};

TEST_F(SampleStore, EveryAccountButRowKindOneInTheHostsOrder) {
    std::ifstream in(fsx::testing::BuildPath("sample/company.json"));
    const nlohmann::json document = nlohmann::json::parse(in);
    std::vector<std::int32_t> expected;
    for (const auto& account : document["data_sets"][0]["accounts"]) {
        if (account.value("row_kind", 0) != 1) expected.push_back(account["key"]);
    }
    Aggregate(fsx::test::FindInfo(1, 12, {18}));
    std::vector<std::int32_t> keys;
    for (const FigureRecord* r : list_) keys.push_back(r->accountKey);
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(keys.size(), 149u);
}

TEST_F(SampleStore, BalancesOfTheWholeYear) {
    const auto figures = Aggregate(fsx::test::FindInfo(1, 12, {18}));
    // Cash: 1,200,000 yen brought in; the months add 11,882,000 and take 12,080,000.
    EXPECT_EQ(figures.at(11100000), (Balances{12000000000, -1980000000, 10020000000}));
    // Products move only in the year-end closing (position 13).
    EXPECT_EQ(figures.at(13100000), (Balances{380000000000, 32000000000, 412000000000}));
    // Net sales, a section row of the income statement: the twelve months' credits less the
    // three months' returns.
    EXPECT_EQ(figures.at(40100000), (Balances{0, 10105100000000, 10105100000000}));
    // Brought forward in the income statement: its own amount, nothing carried.
    EXPECT_EQ(figures.at(79000000), (Balances{2131700000000, 0, 2131700000000}));
}

TEST_F(SampleStore, BalancesFromJuly) {
    // Months 7 to 3 are positions 4 to 12: the opening comes from positions 0 to 3.
    const auto figures = Aggregate(fsx::test::FindInfo(4, 12, {18}));
    EXPECT_EQ(figures.at(11100000), (Balances{10020000000, 0, 10020000000}));
    // The income statement starts from zero; the amount brought forward arrives by the
    // carry-over from the balance-sheet account of row kind 1.
    EXPECT_EQ(figures.at(79000000), (Balances{0, 0, 2131700000000}));
}

}  // namespace
