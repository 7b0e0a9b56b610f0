// A store changed behind the import's back: connecting reads the company record alone, so a
// data set that cannot be read fails only where it is read, with one line on stderr naming the
// store, and the other data sets work as before.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "framework/Diagnostics.h"
#include "host/ClRuleKamoku.h"
#include "host/ClSaveKessansho.h"
#include "host/TaskMemory.h"
#include "tests/host/HostFixture.h"

namespace {

using fsx::testing::HostTest;
using fsx::testing::SmallCompany;

using DamagedStoreTest = HostTest;

// Damages an imported store with raw SQL and checks where the damage comes to light. Edit has to
// run after UseStore, which writes the file, and before Initiate, so that the host meets the
// changed rows when it connects. Damage to sums or texts lets Initiate succeed and appears in
// WalkSums or ReadText, while damage to the store's identity or its data set records stops
// Initiate. In both cases one diagnostics line names the store.
void Edit(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is copied and the database closed before the assertion, which returns from the
    // function on failure and would otherwise leak both.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Walks the data set's sums: how many were delivered and the answer that ended the walk.
std::pair<std::size_t, long> WalkSums(const char* dataId) {
    // The manager, the data id and the link are set before MoveReady, and the count and position
    // are asked for after it. The set-up results are not looked at here; the later calls supply
    // the answer.
    ClRuleKamoku rule;
    rule.AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    rule.SetCurDataID(dataId);
    rule.AttachOptLink(ClLinkMgr::Inst()->GetOptLink());
    rule.MoveReady({}, {}, {}, nullptr, nullptr, {});
    unsigned long count = 0;
    if (long rc = rule.GetSumCount(&count); rc != 0) return {0, rc};
    if (long rc = rule.SetMovePos(0); rc != 0) return {0, rc};
    std::size_t delivered = 0;
    StKAMOKUSUMINFO record{};
    long rc = 0;
    while ((rc = rule.MoveNext(&record)) == 0) ++delivered;
    // The last code tells the two endings apart: 5000 after the last sum, -1 at a row that cannot
    // be read.
    return {delivered, rc};
}

long ReadText(const char* dataId, int kind) {
    ClSaveKessansho texts;
    texts.AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
    texts.SetCurDataID(dataId);
    texts.AttachOptLink(ClLinkMgr::Inst()->GetOptLink());
    unsigned char* block = nullptr;
    const long rc =
        texts.GetDataType02(static_cast<_SaveKessanshoDataType02_DataKind>(kind), &block, nullptr);
    // The block belongs to the caller, and the fixture's TearDown fails the test if one is still
    // outstanding. It starts as null so that a failed read does not pass on an undefined pointer.
    CoTaskMemFree(block);
    return rc;
}

TEST_F(DamagedStoreTest, ADataSetIsReadWhereItIsUsedAndFailsThereAlone) {
    const struct {
        const char* name;
        const char* sql;
        // Equals the position of the damaged row, since the rows before it are still delivered:
        // damage at position 1 gives 1. It is 3 when only the texts are damaged.
        std::size_t delivered;  // of data set D0005's three sums
        // ReadText asks for kind 0 while the edit hits the row of kind 7, so one bad row fails the
        // other texts of its data set too. The edited kind, 4294967296, is 2 to the power 32 and
        // would become 0 if cut to 32 bits.
        bool textsRead;
    } cases[] = {
        {"sums that are not 15 integers",
         "PRAGMA ignore_check_constraints = ON;"
         " UPDATE accounts SET debit_b = x'00' WHERE data_set = 1 AND position = 1",
         1, true},
        {"a row kind out of its range",
         "PRAGMA ignore_check_constraints = ON;"
         " UPDATE accounts SET row_kind = 300 WHERE data_set = 1 AND position = 2",
         2, true},
        {"a name that is no UTF-8",
         "UPDATE accounts SET name = CAST(x'ff41' AS TEXT) WHERE data_set = 1 AND position = 0", 0,
         true},
        {"a name longer than the record's field, never cut short",
         "UPDATE accounts SET name = substr(replace(hex(zeroblob(65)), '0', 'a'), 1, 65) WHERE "
         "data_set = 1 AND position = 1",
         1, true},
        {"an account missing in the middle",
         "DELETE FROM accounts WHERE data_set = 1 AND position = 1", 1, true},
        {"texts in a form the store does not hold",
         "PRAGMA ignore_check_constraints = ON;"
         " UPDATE texts SET kind = 4294967296 WHERE data_set = 1 AND kind = 7",
         3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fsx::host::Reset();
        const std::string path = UseStore(SmallCompany());
        // In the SQL, data_set 1 is D0005, the second in the document, because the numbering
        // starts at zero.
        Edit(path, c.sql);
        ASSERT_EQ(ClAccConnect::Inst()->Initiate(), 0);

        fsx::framework::ScopedDiagnosticsCapture diagnostics;
        const auto [delivered, last] = WalkSums("D0005");
        EXPECT_EQ(delivered, c.delivered);
        const bool sumsFail = c.delivered < 3;
        EXPECT_EQ(last, sumsFail ? -1 : 5000);
        EXPECT_EQ(ReadText("D0005", 0) == 0, c.textsRead);
        // Either the sums or the texts fail in a case, not both, so the two reads together leave
        // one line.
        ASSERT_EQ(diagnostics.Lines().size(), 1u);
        EXPECT_NE(diagnostics.Lines()[0].find("company store " + path), std::string::npos)
            << diagnostics.Lines()[0];

        // The other data set is read as if nothing had happened.
        EXPECT_EQ(WalkSums("D0009"), (std::pair<std::size_t, long>{1, 5000}));
        EXPECT_EQ(ReadText("D0009", 0), 0);
        EXPECT_EQ(diagnostics.Lines().size(), 1u);
    }
}

TEST_F(DamagedStoreTest, AStoreOfAnotherVersionOrNoCompanyRecordIsNotConnected) {
    // These edits hit what Initiate itself reads. The name of 260 letters is one too long: the
    // field starts at offset 24 and the next one at 284, which leaves no room for the closing
    // zero.
    const char* const edits[] = {
        "PRAGMA user_version = 2",
        "PRAGMA application_id = 7",
        "DELETE FROM store",
        "PRAGMA ignore_check_constraints = ON; UPDATE data_sets SET data_no = 4294967296",
        // A company name past its field is refused, never cut short.
        "UPDATE data_sets SET company_name = substr(replace(hex(zeroblob(260)), '0', 'a'), 1, 260)",
    };
    for (const char* sql : edits) {
        SCOPED_TRACE(sql);
        fsx::host::Reset();
        const std::string path = UseStore(SmallCompany());
        Edit(path, sql);
        fsx::framework::ScopedDiagnosticsCapture diagnostics;
        EXPECT_NE(ClAccConnect::Inst()->Initiate(), 0);
        ASSERT_EQ(diagnostics.Lines().size(), 1u);
        EXPECT_NE(diagnostics.Lines()[0].find("company store " + path), std::string::npos)
            << diagnostics.Lines()[0];
    }
}

}  // namespace
