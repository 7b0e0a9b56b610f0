// Users, selections, the walk over the data sets, the selected data set and its
// consumption-tax record.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "framework/Diagnostics.h"
#include "framework/cp932/Cp932.h"
#include "host/ClSaveKessansho.h"
#include "host/ClSetData.h"
#include "host/ClSysUser.h"
#include "host/TaskMemory.h"
#include "tests/host/HostFixture.h"

namespace {

using fsx::testing::HostTest;
using fsx::testing::SmallCompany;

using DataSetTest = HostTest;

// Reads users, data sets and the consumption-tax record through the objects that ClDataMgr hands
// out once Connect has succeeded. GetSetObject returns an untyped set object, so the cast has to
// match the number asked for: 5 for the data sets here, 4 for the tax record further down. The
// walk goes through a cursor that is fetched, readied, walked and released, while the selection
// follows from the second number of the logged-in user. At checks fields by byte offset,
// independently of the member names.
ClSetData* DataSets() { return static_cast<ClSetData*>(ClDataMgr::Inst()->GetSetObject(5, 1)); }

// Copying the bytes avoids alignment and aliasing trouble at an arbitrary offset. T must be
// trivially copyable, and the offset plus its size must stay inside the record.
template <class T>
T At(const void* record, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

TEST_F(DataSetTest, UsersAndTheirSelections) {
    Connect();
    ClSysUser* user = ClDataMgr::Inst()->GetSysUserObject();
    ASSERT_NE(user, nullptr);
    char id[65];
    // With the buffer full of 'x', the comparison holds only if the call writes the closing zero
    // itself.
    std::memset(id, 'x', sizeof id);
    ASSERT_EQ(user->GetCurUserID(id), 0);
    EXPECT_STREQ(id, "U001");
    long first = 0, second = 0;
    ASSERT_EQ(user->GetSelectedNo(id, &first, &second), 0);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 5);
    ASSERT_EQ(user->GetSelectedNo(fsx::cp932::FromUtf8("担当表").c_str(), &first, &second), 0);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(second, 9);
    // The -1 marks show that a lookup for an unknown user leaves both outputs untouched.
    first = second = -1;
    EXPECT_NE(user->GetSelectedNo("U404", &first, &second), 0);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
}

TEST_F(DataSetTest, TheWalkDeliversEveryDataSetInDocumentOrder) {
    Connect();
    ClSetData* sets = DataSets();
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(ClDataMgr::Inst()->GetSetObject(6, 1), nullptr);
    unsigned long cursor = 0;
    ASSERT_EQ(sets->GetDatCursor(&cursor), 0);
    ASSERT_EQ(sets->ReadyDat(cursor, 0), 0);
    std::vector<StDATAINFO> walked;
    StDATAINFO record;
    while (true) {
        // The fill makes a byte that the walk fails to write visible; the check for zero bytes
        // below depends on it.
        std::memset(&record, 0xEE, sizeof record);
        // Leaving before push_back keeps the record of the failed call, which holds no data set,
        // out of the list.
        if (sets->WalkDat(&record, cursor) != 0) break;
        walked.push_back(record);
    }
    EXPECT_EQ(sets->ReleaseDatCursor(cursor), 0);
    EXPECT_NE(sets->WalkDat(&record, cursor), 0);
    ASSERT_EQ(walked.size(), 3u);
    const StDATAINFO& d = walked[1];
    EXPECT_STREQ(d.dataId, "D0005");
    EXPECT_EQ(At<std::int32_t>(&d, 16), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&d) + 24),
              FSX_SJ("株式会社サンプル製作所"));
    EXPECT_EQ(At<std::int32_t>(&d, 284), 20250401);
    EXPECT_EQ(At<std::int32_t>(&d, 288), 20260331);
    EXPECT_EQ(At<std::int32_t>(&d, 300), 1);
    EXPECT_EQ(At<std::int32_t>(&d, 304), 0);
    EXPECT_EQ(At<std::int16_t>(&d, 326), 99);
    EXPECT_EQ(At<std::uint8_t>(&d, 876), 0);
    // Bytes that carry nothing are zero.
    for (std::size_t i = 877; i < sizeof d; ++i) ASSERT_EQ(At<std::uint8_t>(&d, i), 0) << i;
    EXPECT_STREQ(walked[0].dataId, "D0009");
    EXPECT_EQ(walked[0].interimFlag, 1);
    EXPECT_EQ(walked[0].introMonth, 4);
    EXPECT_EQ(walked[0].companiesActLevel, 1);
    EXPECT_STREQ(walked[2].companyName, FSX_SJ("二番目").c_str());
    // D0006 gives no companies_act_level in the document, so this 1 is a default.
    EXPECT_EQ(walked[2].companiesActLevel, 1);
}

TEST_F(DataSetTest, CursorsAreIndependentAndReadyRestartsAWalk) {
    Connect();
    ClSetData* sets = DataSets();
    unsigned long a = 0, b = 0;
    ASSERT_EQ(sets->GetDatCursor(&a), 0);
    ASSERT_EQ(sets->GetDatCursor(&b), 0);
    EXPECT_NE(a, b);
    StDATAINFO record{};
    ASSERT_EQ(sets->ReadyDat(a, 0), 0);
    ASSERT_EQ(sets->WalkDat(&record, a), 0);
    ASSERT_EQ(sets->WalkDat(&record, a), 0);
    // Cursor b was not readied and still starts at the first data set, although a has already
    // moved past two.
    ASSERT_EQ(sets->WalkDat(&record, b), 0);
    EXPECT_STREQ(record.dataId, "D0009");
    // Without this the next walk on a would deliver the third data set, D0006.
    ASSERT_EQ(sets->ReadyDat(a, 0), 0);
    ASSERT_EQ(sets->WalkDat(&record, a), 0);
    EXPECT_STREQ(record.dataId, "D0009");
    EXPECT_EQ(sets->ReleaseDatCursor(a), 0);
    EXPECT_EQ(sets->ReleaseDatCursor(b), 0);
    EXPECT_NE(sets->ReleaseDatCursor(b), 0);
}

TEST_F(DataSetTest, TheSelectedDataSetIsTheFirstWithTheUsersSecondNumber) {
    Connect();
    StDATAINFO* selected = DataSets()->GetSelectedInfo();
    ASSERT_NE(selected, nullptr);
    EXPECT_STREQ(selected->dataId, "D0005");  // D0006 has the same number, later
}

TEST_F(DataSetTest, AUserWhoseSelectionNamesNoDataSetHasAnAllZeroSelection) {
    // U003 has selected 77, and the data sets are numbered 9, 5 and 5. The answer is a zeroed
    // record and not a null pointer, so callers can read it without a null check.
    Connect(SmallCompany(), "U003");
    const StDATAINFO* selected = DataSets()->GetSelectedInfo();
    ASSERT_NE(selected, nullptr);
    for (std::size_t i = 0; i < sizeof *selected; ++i) ASSERT_EQ(At<std::uint8_t>(selected, i), 0);
}

TEST_F(DataSetTest, SelectReplacesTheLoggedInUsersSecondNumberOnly) {
    // 担当表 has selected data set 9; the run is started on data set 5 instead.
    fsx::host::Configure({UseStore(SmallCompany()), "担当表", 5});
    ASSERT_EQ(ClAccConnect::Inst()->Initiate(), 0);
    ClSysUser* user = ClDataMgr::Inst()->GetSysUserObject();
    long first = 0, second = 0;
    ASSERT_EQ(user->GetSelectedNo(fsx::cp932::FromUtf8("担当表").c_str(), &first, &second), 0);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(second, 5);
    ASSERT_EQ(user->GetSelectedNo("U003", &first, &second), 0);
    // U003 is not the logged-in user and keeps the stored number.
    EXPECT_EQ(second, 77);
    EXPECT_STREQ(DataSets()->GetSelectedInfo()->dataId, "D0005");

    // A number that names no data set is selected all the same, as the host would.
    fsx::host::Reset();
    // UseStore runs first, as an argument, and configures the host without a selection; this call
    // then replaces that. With no user given, the 404 applies to the store's current user.
    fsx::host::Configure({UseStore(SmallCompany()), std::nullopt, 404});
    ASSERT_EQ(ClAccConnect::Inst()->Initiate(), 0);
    const StDATAINFO* none = DataSets()->GetSelectedInfo();
    for (std::size_t i = 0; i < sizeof *none; ++i) ASSERT_EQ(At<std::uint8_t>(none, i), 0);
}

TEST_F(DataSetTest, TheConsumptionTaxRecordCarriesTheStoredByteAtOffset5) {
    Connect();
    auto* tax = static_cast<ClSetShohizei*>(ClDataMgr::Inst()->GetSetObject(4, 1));
    ASSERT_NE(tax, nullptr);
    StSHOHIZEIINFO record{};
    EXPECT_NE(tax->Get(&record), 0) << "no set manager attached yet";
    ASSERT_EQ(tax->AttachSetMgr(ClDataMgr::Inst()->GetSetMgr()), 0);
    ASSERT_EQ(tax->SetCurDataID("D0009"), 0);
    ASSERT_EQ(tax->Get(&record), 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (std::size_t i = 0; i < sizeof record; ++i) EXPECT_EQ(bytes[i], i == 5 ? 1 : 0) << i;
    ASSERT_EQ(tax->SetCurDataID("D0005"), 0);
    ASSERT_EQ(tax->Get(&record), 0);
    // The record still holds the 1 from D0009, so Get has to overwrite the byte even when the
    // stored value is 0.
    EXPECT_EQ(record.TaxByte(), 0);
    EXPECT_NE(tax->SetCurDataID("D0404"), 0);
    // A refused id also drops the earlier one: Get fails and does not fall back to D0005.
    EXPECT_NE(tax->Get(&record), 0);
    // The id has 16 characters, and the next field starts at offset 16, so its closing zero would
    // not fit.
    EXPECT_NE(tax->SetCurDataID("D000000000000001"), 0);  // longer than an id can be
}

TEST_F(DataSetTest, AConsumptionTaxFaultIsPlayedBack) {
    auto doc = SmallCompany();
    doc["data_sets"][0]["faults"] = {{"consumption_tax", 33}};
    Connect(doc);
    auto* tax = static_cast<ClSetShohizei*>(ClDataMgr::Inst()->GetSetObject(4, 1));
    tax->AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    tax->SetCurDataID("D0009");
    StSHOHIZEIINFO record{};
    // A marker value, to show that a played-back fault returns before the record is touched.
    record.word[1] = 0x12345678;
    EXPECT_EQ(tax->Get(&record), 33);
    EXPECT_EQ(record.word[1], 0x12345678u);
}

}  // namespace
