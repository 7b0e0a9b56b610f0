#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "src/report/FigureIndex.h"
#include "src/report/ReportWriter.h"
#include "src/report/StatementTables.h"

namespace fsx::report::test {
namespace {

// Codes of several statements and categories, one code of no statement, and row kinds that
// are line items (0, 3) and others; a node without its record in between.
class FigureIndexTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::uint32_t codes[] = {0x80880100, 0x80880000, 0x80848100, 0x80840000,
                                       0x40888100, 0x40200040, 0x40200020, 0x40200000,
                                       0x20800100, 0x00000007, 0x80880100, 0x80844100};
        const std::int16_t kinds[] = {0, 3, 2, 0, 0, 4, 0, 3, 0};
        for (int i = 0; i < 300; ++i) {
            auto r = std::make_unique<FigureRecord>();
            r->characterCode = codes[(i * 7) % std::size(codes)];
            r->rowKind = kinds[(i * 5) % std::size(kinds)];
            r->accountKey = i;
            list.push_back(r.get());
            if (i % 37 == 0) list.push_back(nullptr);
            records.push_back(std::move(r));
        }
        writer.figureList = &list;  // the writer walks the list: no index is in place
    }

    // Every code and category the statements and the net assets ask for, every code of the
    // list, and codes of no record.
    std::vector<std::uint32_t> Questions() const {
        std::vector<std::uint32_t> q = {0, 0x80000000, 0x40000000, 0x12345678, kIncomeTaxCode};
        for (auto rows : {std::span<const StatementRow>(kBalanceSheetRows),
                          std::span<const StatementRow>(kIncomeStatementRows),
                          std::span<const StatementRow>(kCostScheduleRows)}) {
            for (const StatementRow& row : rows) q.push_back(row.code);
        }
        for (std::uint32_t c : kUnclassifiedFixedAssetCodes) q.push_back(c);
        for (const FigureRecord* r : list) {
            if (r != nullptr) q.push_back(r->characterCode);
        }
        return q;
    }

    std::vector<std::unique_ptr<FigureRecord>> records;
    FigureList list;
    ReportWriter writer;
};

TEST_F(FigureIndexTest, AnswersAsTheWalkOfTheListDoes) {
    const FigureIndex index(list);
    for (std::uint32_t code : Questions()) {
        SCOPED_TRACE(code);
        EXPECT_EQ(index.First(code), writer.FindByCode(code));
        ReportWriter::WorkingList walked, indexed;
        ASSERT_EQ(writer.CollectByCode(code, walked), 1);
        index.LineItemsOf(code, indexed);
        EXPECT_EQ(indexed, walked);
        ASSERT_EQ(writer.CollectByMask(code, walked), 1);
        indexed.clear();
        index.LineItemsWithin(code, indexed);
        EXPECT_EQ(indexed, walked);
    }
}

TEST_F(FigureIndexTest, CategoriesMergeSeveralCodesInListOrder) {
    const FigureIndex index(list);
    ReportWriter::WorkingList items;
    index.LineItemsWithin(0x80800000, items);  // current and non-current assets interleaved
    ASSERT_GT(items.size(), 2u);
    bool severalCodes = false;
    for (std::size_t i = 1; i < items.size(); ++i) {
        EXPECT_LT(items[i - 1]->accountKey, items[i]->accountKey);
        severalCodes = severalCodes || items[i]->characterCode != items[0]->characterCode;
        EXPECT_TRUE(items[i]->rowKind == 0 || items[i]->rowKind == 3);
    }
    EXPECT_TRUE(severalCodes);
}

TEST_F(FigureIndexTest, EmptyListAnswersNothing) {
    const FigureList empty;
    const FigureIndex index(empty);
    ReportWriter::WorkingList items;
    index.LineItemsWithin(0, items);
    index.LineItemsOf(0x80880100, items);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(index.First(0x80880100), nullptr);
}

}  // namespace
}  // namespace fsx::report::test
