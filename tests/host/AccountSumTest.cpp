// The account-sum rule: every sum in document order with all 15 positions at the record's
// offsets, 5000 after the last, the search conditions recorded and nothing filtered, and the
// faults of the store played back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "framework/cp932/Cp932.h"
#include "host/ClRuleKamoku.h"
#include "store/DocumentReader.h"
#include "tests/host/HostFixture.h"

namespace {

using fsx::testing::HostTest;
using fsx::testing::SmallCompany;

using AccountSumTest = HostTest;

// Reads a field by its byte offset, so the tests pin the record's layout and not just its member
// names. The copy through memcpy also works where the offset is not aligned for T.
template <class T>
T At(const void* record, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

// Binds a rule to a data set and to the link, but does not ready it: a test calls Ready before it
// counts or walks. An ID that is not stored shows up only there, as a non-zero answer.
std::unique_ptr<ClRuleKamoku> Rule(const char* dataId) {
    auto rule = std::make_unique<ClRuleKamoku>();
    rule->AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    rule->SetCurDataID(dataId);
    rule->AttachOptLink(ClLinkMgr::Inst()->GetOptLink());
    return rule;
}

// The sum types are the same for every test; the base of 1 is what the recorded search conditions
// are compared with. find may be null for a search without conditions.
long Ready(ClRuleKamoku& rule, StFINDINFO* find) {
    return rule.MoveReady(static_cast<ClRuleKamoku::_RuleKamokuSumType_Base>(1),
                          static_cast<ClRuleKamoku::_RuleKamokuSumType_Bmn>(0),
                          static_cast<ClRuleKamoku::_RuleKamokuSumType_Disptype>(0), find, nullptr,
                          static_cast<ClRuleKamoku::_RuleKamokuSumType_Past>(0));
}

// Every record MoveNext delivers until it answers non-zero, and that answer.
std::vector<StKAMOKUSUMINFO> Walk(ClRuleKamoku& rule, long& last) {
    std::vector<StKAMOKUSUMINFO> records;
    while (true) {
        StKAMOKUSUMINFO r{};
        last = rule.MoveNext(&r);
        // The record of the call that ends the walk is dropped; only its answer is handed back, so
        // a test can tell the end (5000) from a fault.
        if (last != 0) break;
        records.push_back(r);
    }
    return records;
}

TEST_F(AccountSumTest, DeliversEverySumAsStoredInDocumentOrder) {
    Connect();
    auto rule = Rule("D0005");
    StFINDINFO find{};
    find.item[0] = {17, 0, 4, 0, 2, {}, 12, {}, 1, {}};  // a month range that would exclude much
    find.item[1] = {17, 0, 6, 0, 2, {}, 12, {}, 0, {}};
    ASSERT_EQ(Ready(*rule, &find), 0);
    unsigned long count = 0;
    ASSERT_EQ(rule->GetSumCount(&count), 0);
    EXPECT_EQ(count, 3u);
    ASSERT_EQ(rule->SetMovePos(0), 0);
    long last = 0;
    const auto records = Walk(*rule, last);
    EXPECT_EQ(last, 5000);
    StKAMOKUSUMINFO after{};
    // The end is lasting: asking once more gives 5000 again and no wrap to the first record.
    EXPECT_EQ(rule->MoveNext(&after), 5000);
    EXPECT_EQ(rule->MoveFinish(), 0);
    ASSERT_EQ(records.size(), 3u);

    const StKAMOKUSUMINFO& cash = records[0];
    EXPECT_EQ(At<std::int32_t>(&cash, 32), 1110000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&cash) + 42), FSX_SJ("現金"));
    EXPECT_EQ(At<char>(&cash, 107), '\0');
    EXPECT_EQ(At<std::int8_t>(&cash, 128), 0);
    EXPECT_EQ(At<std::uint8_t>(&cash, 130), 1);
    EXPECT_EQ(At<std::uint32_t>(&cash, 136), 0x80880100u);
    // Each block holds 15 values of 8 bytes. Debit A starts at 152, so its last value is at 152 +
    // 8 * 14 = 264 and the next block begins at 272; credit A likewise runs from 392 up to 512.
    for (int k = 0; k < 15; ++k) {
        EXPECT_EQ(At<std::int64_t>(&cash, 152 + 8 * k), k + 1) << "debit A " << k;
        EXPECT_EQ(At<std::int64_t>(&cash, 392 + 8 * k), -(k + 1)) << "credit A " << k;
    }
    EXPECT_EQ(At<std::int64_t>(&cash, 272), 100);
    // The extreme values show that amounts pass through in full 64 bits, at the last position of
    // one block and the first of another.
    EXPECT_EQ(At<std::int64_t>(&cash, 272 + 8 * 14), INT64_MAX);
    EXPECT_EQ(At<std::int64_t>(&cash, 512), INT64_MIN);
    EXPECT_EQ(At<std::int64_t>(&cash, 512 + 8 * 14), 7);

    const StKAMOKUSUMINFO& odd = records[1];
    // This record holds values at the edge of their fields: a negative key, a signed row kind of
    // -1, an unsigned side of 255 and a code with all bits set. None may be clamped or change
    // sign.
    EXPECT_EQ(odd.accountKey, -20000);
    EXPECT_EQ(std::string(odd.officialName), fsx::cp932::FromUtf8("【仮】ｿﾌﾄｳｪｱ表示能力ソ"));
    EXPECT_EQ(std::string(odd.secondName), fsx::cp932::FromUtf8("合計（　）"));
    EXPECT_EQ(odd.rowKind, -1);
    EXPECT_EQ(odd.balanceSide, 255);
    EXPECT_EQ(odd.characterCode, 0xFFFFFFFFu);
    EXPECT_EQ(records[2].rowKind, 2);
    EXPECT_EQ(records[2].accountKey, 2147483647);

    const auto conditions = fsx::host::LastSearchConditions();
    ASSERT_TRUE(conditions.has_value());
    EXPECT_EQ(conditions->base, 1);
    EXPECT_TRUE(conditions->findGiven);
    EXPECT_FALSE(conditions->bumonGiven);
    EXPECT_EQ(std::memcmp(&conditions->find, &find, sizeof find), 0);
}

TEST_F(AccountSumTest, SetMovePosStartsTheWalkAnywhere) {
    Connect();
    auto rule = Rule("D0005");
    ASSERT_EQ(Ready(*rule, nullptr), 0);
    // Positions count from 0, so starting at 2 of 3 records leaves one. The walk can then be set
    // back to 0 and repeated without another Ready.
    ASSERT_EQ(rule->SetMovePos(2), 0);
    long last = 0;
    EXPECT_EQ(Walk(*rule, last).size(), 1u);
    EXPECT_NE(rule->SetMovePos(4), 0);
    ASSERT_EQ(rule->SetMovePos(0), 0);
    EXPECT_EQ(Walk(*rule, last).size(), 3u);
}

TEST_F(AccountSumTest, ADataSetWithoutAccountsHasNoSums) {
    Connect();
    auto rule = Rule("D0006");
    ASSERT_EQ(Ready(*rule, nullptr), 0);
    // The count starts at 9 so that the 0 below must have been written by the call.
    unsigned long count = 9;
    ASSERT_EQ(rule->GetSumCount(&count), 0);
    EXPECT_EQ(count, 0u);
    StKAMOKUSUMINFO r{};
    EXPECT_EQ(rule->MoveNext(&r), 5000);
}

TEST_F(AccountSumTest, TheRuleWorksOnlyWhenAttachedToAStoredDataSet) {
    Connect();
    // Three ways to be unready: nothing attached, a data set ID that is not stored, and a data set
    // without the link.
    ClRuleKamoku bare;
    EXPECT_NE(Ready(bare, nullptr), 0);
    unsigned long count = 0;
    EXPECT_NE(bare.GetSumCount(&count), 0);
    StKAMOKUSUMINFO r{};
    EXPECT_NE(bare.MoveNext(&r), 0);
    auto unknown = Rule("D0404");
    EXPECT_NE(Ready(*unknown, nullptr), 0);
    ClRuleKamoku noLink;
    noLink.AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    noLink.SetCurDataID("D0005");
    EXPECT_NE(Ready(noLink, nullptr), 0);
}

TEST_F(AccountSumTest, FaultsArePlayedBack) {
    // "at" is the zero-based position where MoveNext fails: at 2 two records arrive before -1001,
    // at 3 the fault takes the place of 5000, and at 9 it is never reached. A result of 0 is no
    // fault.
    const struct {
        const char* name;
        nlohmann::json faults;
        long sumCount, movePos;
        std::size_t delivered;
        long last;
    } cases[] = {
        {"sum count", {{"sum_count", -3}}, -3, 0, 3, 5000},
        {"move pos", {{"move_pos", 12}}, 0, 12, 3, 5000},
        {"move next at the first", {{"move_next", {{"at", 0}, {"result", 8}}}}, 0, 0, 0, 8},
        {"move next at the third", {{"move_next", {{"at", 2}, {"result", -1001}}}}, 0, 0, 2, -1001},
        {"move next at the end", {{"move_next", {{"at", 3}, {"result", 4}}}}, 0, 0, 3, 4},
        {"move next beyond the end", {{"move_next", {{"at", 9}, {"result", 4}}}}, 0, 0, 3, 5000},
        {"no fault", {{"move_next", {{"at", 1}, {"result", 0}}}}, 0, 0, 3, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fsx::host::Reset();
        auto doc = SmallCompany();
        // Index 1 is data set D0005, the one the rule below walks.
        doc["data_sets"][1]["faults"] = c.faults;
        Connect(doc);
        auto rule = Rule("D0005");
        ASSERT_EQ(Ready(*rule, nullptr), 0);
        unsigned long count = 0;
        EXPECT_EQ(rule->GetSumCount(&count), c.sumCount);
        // A faulty answer here does not stop the walk: with 12 from SetMovePos all three records
        // still follow, since the walk begins at the first one.
        EXPECT_EQ(rule->SetMovePos(0), c.movePos);
        long last = 0;
        EXPECT_EQ(Walk(*rule, last).size(), c.delivered);
        EXPECT_EQ(last, c.last);
        StKAMOKUSUMINFO r{};
        EXPECT_EQ(rule->MoveNext(&r), c.last) << "the failing call fails again";
    }
}

TEST_F(AccountSumTest, FortyThousandAccountsAreDeliveredWhole) {
    auto read = fsx::store::ReadDocument(SmallCompany().dump());
    ASSERT_TRUE(read.document.has_value());
    // Only the accounts of D0005 are replaced; the rest of the small company stays, so the
    // document can still be stored and connected to.
    auto& accounts = read.document->dataSets[1].accounts;
    accounts.clear();
    for (int i = 0; i < 40000; ++i) {
        fsx::store::Account a;
        a.key = i;
        a.name = "科目" + std::to_string(i);
        // Sides alternate between 1 and 2, so the odd record 12345 must come back with 2.
        a.side = static_cast<std::uint8_t>(1 + i % 2);
        a.code = 0x80880100u + static_cast<std::uint32_t>(i);
        // Filling the first and the last of the 15 positions lets the check at 152 + 8 * 14 catch
        // a record that is cut short or shifted.
        a.debitA[0] = a.debitA[14] = i;
        accounts.push_back(a);
    }
    const std::string path = dir_.File("big.db");
    fsx::store::WriteStore(*read.document, path);
    fsx::host::Configure({path, std::nullopt});
    ASSERT_EQ(ClAccConnect::Inst()->Initiate(), 0);
    auto rule = Rule("D0005");
    ASSERT_EQ(Ready(*rule, nullptr), 0);
    unsigned long count = 0;
    ASSERT_EQ(rule->GetSumCount(&count), 0);
    ASSERT_EQ(count, 40000u);
    ASSERT_EQ(rule->SetMovePos(0), 0);
    long last = 0;
    const auto records = Walk(*rule, last);
    ASSERT_EQ(records.size(), 40000u);
    EXPECT_EQ(last, 5000);
    EXPECT_EQ(At<std::int32_t>(&records[39999], 32), 39999);
    EXPECT_EQ(At<std::int64_t>(&records[39999], 152 + 8 * 14), 39999);
    EXPECT_EQ(At<std::uint8_t>(&records[12345], 130), 2);
    EXPECT_EQ(std::string(records[12345].officialName), FSX_SJ("科目12345"));
}

}  // namespace
