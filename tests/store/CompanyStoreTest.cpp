// The SQLite store: import all or nothing, read back exactly, read-only, and refusing what is
// not a company store.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "store/CompanyStore.h"
#include "store/DocumentReader.h"
#include "store/DocumentWriter.h"
#include "tests/support/Platform.h"
#include "tests/support/TempDir.h"

namespace {

using namespace fsx::store;
using fsx::testing::ReadFile;
using fsx::testing::TempDir;
using fsx::testing::WriteFile;
using json = nlohmann::json;

const char* const kDocument = R"({
  "format": "fsexport-store", "version": 1, "current_user": "ユーザ表",
  "users": [ { "id": "U001", "selected": [1, 5] }, { "id": "ユーザ表", "selected": [-3, 7] } ],
  "host": { "initiate": 4, "exp_sys_link": -2,
            "folders": { "0": "Z:\\home\\me\\Documents\\", "1": "" } },
  "data_sets": [
    { "data_id": "D0007", "data_no": 7, "company_name": "株式会社ソ能表",
      "period_start": 20250321, "period_end": 20260320, "cost_report": 1, "interim": 1,
      "intro_month": 99, "companies_act_level": 0, "consumption_tax": 3,
      "accounts": [
        { "key": -5, "name": "【仮】ｿﾌﾄ", "total_name": "合計", "row_kind": 2, "side": 200,
          "code": "0xfFfFfFfF",
          "debit_a": [-9223372036854775808, 1,2,3,4,5,6,7,8,9,10,11,12,13, 9223372036854775807],
          "credit_b": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,-1] },
        { "key": 2, "name": "現金", "side": 1, "code": 0 } ],
      "texts": { "0": "Note=1\r\n", "-1": "", "1000": "<ID>1 &amp; &lt;\r\n" },
      "faults": { "consumption_tax": 3, "sum_count": 0, "move_pos": 8,
                  "move_next": { "at": 1, "result": 12 },
                  "texts": { "100": 2, "with_buffer": true } } },
    { "data_id": "D0008", "data_no": 7, "company_name": "", "period_start": 20240229,
      "period_end": 20250228 } ]
})";

// Compares as parsed JSON, so key order and spacing don't count. Both sides pass through
// WriteDocument, which is why the reading test also checks single values of the model directly.
json Normalised(const Document& d) { return json::parse(WriteDocument(d)); }

TEST(CompanyStore, ReadsBackExactlyWhatWasImported) {
    TempDir dir;
    const std::string db = dir.File("company.db");
    // ImportDocument returns the list of faults; an empty list means the document was accepted and
    // stored.
    ASSERT_TRUE(ImportDocument(kDocument, db).empty());
    const Document stored = ReadStore(db);
    const auto original = ReadDocument(kDocument);
    ASSERT_TRUE(original.document.has_value());
    EXPECT_EQ(Normalised(stored), Normalised(*original.document));
    // And the export imports again to the same content.
    const std::string exported = WriteDocument(stored);
    // A second round through a new store must give the same text byte for byte. That also fixes
    // the order in which users, data sets and accounts come back, which a loose comparison of
    // single values would miss.
    const std::string db2 = dir.File("again.db");
    ASSERT_TRUE(ImportDocument(exported, db2).empty());
    EXPECT_EQ(WriteDocument(ReadStore(db2)), exported);

    ASSERT_EQ(stored.dataSets.size(), 2u);
    // The two ends of the 64-bit range show that the sums never pass through a double:
    // 9223372036854775807 would come back from one as 9223372036854775808.
    EXPECT_EQ(stored.dataSets[0].accounts[0].debitA[0], INT64_MIN);
    EXPECT_EQ(stored.dataSets[0].accounts[0].debitA[14], INT64_MAX);
    // The document gives the code as "0xfFfFfFfF": the digits may mix upper and lower case, and
    // the value must stay unsigned, since as a signed 32-bit number it would be -1.
    EXPECT_EQ(stored.dataSets[0].accounts[0].code, 0xFFFFFFFFu);
    EXPECT_EQ(stored.dataSets[0].accounts[1].name, "現金");
    EXPECT_EQ(stored.dataSets[1].accounts.size(), 0u);
    EXPECT_EQ(stored.users[1].id, "ユーザ表");
    // at() throws when the key is absent, so this also shows that an empty folder is stored as an
    // entry of its own and not dropped.
    EXPECT_EQ(stored.host.folders.at(1), "");
}

TEST(CompanyStore, ARejectedDocumentLeavesTheStoreAsItWas) {
    TempDir dir;
    const std::string db = dir.File("company.db");
    ASSERT_TRUE(ImportDocument(kDocument, db).empty());
    const std::string before = ReadFile(db);
    json broken = json::parse(kDocument);
    // This data set starts on 20240229. Its original end, 20250228, is accepted; one day later,
    // 20250301, already counts as a full year and is refused. The first data set stays valid, so
    // the import must be refused as a whole because of the second.
    broken["data_sets"][1]["period_end"] = 20250301;
    const auto faults = ImportDocument(broken.dump(), db);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0],
              "data_sets[1] (data_id D0008).period_end: must be before the same date one year "
              "after period_start");
    // The comparison is of the file's bytes, not of its content as read, so even a rewrite with
    // the same rows would normally show.
    EXPECT_EQ(ReadFile(db), before);
    // The one entry is company.db itself: a rejected import leaves no temporary or journal file
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(CompanyStore, ImportReplacesTheWholeStore) {
    TempDir dir;
    const std::string db = dir.File("company.db");
    ASSERT_TRUE(ImportDocument(kDocument, db).empty());
    json smaller = json::parse(kDocument);
    // What remains is D0008, which has no accounts, texts or faults. Anything of D0007 that still
    // shows up after the second import would come from the old store.
    smaller["data_sets"].erase(0);
    smaller["host"].erase("folders");
    ASSERT_TRUE(ImportDocument(smaller.dump(), db).empty());
    const Document stored = ReadStore(db);
    ASSERT_EQ(stored.dataSets.size(), 1u);
    EXPECT_EQ(stored.dataSets[0].dataId, "D0008");
    EXPECT_TRUE(stored.host.folders.empty());
}

// The store is replaced by the one file service: through a link the file it names gets the
// new store (the link stays), and the old store's mode stays.
TEST(CompanyStore, ImportThroughALinkKeepsTheLinkAndTheMode) {
    FSX_SKIP_ON_WINDOWS("symbolic links and POSIX modes");
    TempDir dir;
    namespace fs = std::filesystem;
    // The store lies in a folder of its own, apart from the link, so that the count of entries at
    // the end sees just the store and whatever an import might leave beside it.
    fs::create_directory(dir.File("stores"));
    ASSERT_TRUE(ImportDocument(kDocument, dir.File("stores/real.db")).empty());
    ASSERT_EQ(::chmod(dir.File("stores/real.db").c_str(), 0640), 0);
    // A relative target is resolved from the folder that holds the link, so this one leads to
    // stores/real.db under the temporary folder.
    fs::create_symlink("stores/real.db", dir.File("company.db"));
    json smaller = json::parse(kDocument);
    smaller["data_sets"].erase(0);
    ASSERT_TRUE(ImportDocument(smaller.dump(), dir.File("company.db")).empty());
    // Renaming a new file onto the link's own path would turn the link into a regular file and
    // leave the real store with its two old data sets.
    EXPECT_TRUE(fs::is_symlink(dir.File("company.db")));
    EXPECT_EQ(ReadStore(dir.File("stores/real.db")).dataSets.size(), 1u);
    EXPECT_EQ(fs::status(dir.File("stores/real.db")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("stores")), {}), 1);
}

TEST(CompanyStore, AStoreThatCannotBeWrittenIsReportedAndNothingIsLeftBehind) {
    TempDir dir;
    // A folder already stands at the path of the store, so no file can take its place.
    std::filesystem::create_directory(dir.File("taken"));
    const auto intoFolder = ImportDocument(kDocument, dir.File("taken"));
    ASSERT_EQ(intoFolder.size(), 1u);
    EXPECT_NE(intoFolder[0].find(dir.File("taken")), std::string::npos);
    // A regular file where the folder should be.
    WriteFile(dir.File("file"), "x");
    const auto underFile = ImportDocument(kDocument, dir.File("file") + "/company.db");
    ASSERT_EQ(underFile.size(), 1u);
    // The two entries are the folder "taken" and the file "file" made by this test, so neither
    // failed import added a third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(CompanyStore, ReadingRefusesWhatIsNotACompanyStore) {
    TempDir dir;
    const std::string missing = dir.File("missing.db");
    EXPECT_THROW(ReadStore(missing), StoreError);
    // Opening with SQLite's create flag would leave a new empty file at the path, and a mistyped
    // name would then look like a store.
    EXPECT_FALSE(std::filesystem::exists(missing));

    WriteFile(dir.File("corrupt.db"), std::string(4096, '\x5c'));
    try {
        ReadStore(dir.File("corrupt.db"));
        FAIL();
    } catch (const StoreError& e) {
        // rfind with position 0 tests whether the message starts with the path.
        EXPECT_EQ(std::string(e.what()).rfind(dir.File("corrupt.db") + ": ", 0), 0u) << e.what();
    }
    // SQLite takes a file of zero bytes for a valid empty database, so opening it succeeds and the
    // refusal has to come from a check of what the database holds.
    WriteFile(dir.File("empty.db"), "");
    EXPECT_THROW(ReadStore(dir.File("empty.db")), StoreError);

    // Another SQLite database, and a company store of another version.
    const std::string other = dir.File("other.db");
    const std::string newer = dir.File("newer.db");
    ASSERT_TRUE(ImportDocument(kDocument, newer).empty());
    // The first path doesn't exist yet, and sqlite3_open creates it; the second is a complete
    // store in which nothing but the version number changes.
    for (const auto& [path, sql] :
         {std::pair{other, "CREATE TABLE t (x)"}, std::pair{newer, "PRAGMA user_version = 2"}}) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_THROW(ReadStore(other), StoreError);
    try {
        ReadStore(newer);
        FAIL();
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("version 2"), std::string::npos) << e.what();
    }
}

TEST(CompanyStore, TheSchemaRejectsWhatTheRulesReject) {
    TempDir dir;
    const std::string db = dir.File("company.db");
    ASSERT_TRUE(ImportDocument(kDocument, db).empty());
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    // Each statement breaks one constraint: a value just outside its range (256, -1, 2147483648),
    // a wrong type, a blob of one byte for the sums, an id with a slash or already taken, a folder
    // without its final backslash.
    const char* const rejected[] = {
        "UPDATE accounts SET side = 256",
        "UPDATE accounts SET row_kind = 'x'",
        "UPDATE accounts SET debit_a = x'00'",
        "UPDATE data_sets SET period_end = period_start",
        "UPDATE data_sets SET companies_act_level = -1",
        "INSERT INTO users (position, id, selected1, selected2) VALUES (9, 'a/b', 0, 0)",
        "INSERT INTO users (position, id, selected1, selected2) VALUES (9, 'U001', 0, 0)",
        "UPDATE folders SET path = 'C:\\x' WHERE type = 0",
        "UPDATE store SET initiate = 2147483648",
    };
    for (const char* sql : rejected) {
        SCOPED_TRACE(sql);
        // An UPDATE that matches no row succeeds, so the statements rely on the rows kDocument
        // brings. A misspelt table or column fails as well, so names here must follow the schema.
        // SQLite undoes a statement that breaks a constraint, which leaves the same rows for the
        // next one.
        EXPECT_NE(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(handle);
}

TEST(CompanyStore, AStoreEditedAgainstTheRulesIsRefused) {
    // Each edit stays within the schema's constraints but breaks a rule of the document.
    struct Case {
        const char* sql;
        // A part of the message that is enough to recognise both the place and the rule.
        const char* fault;
    } cases[] = {
        {"UPDATE accounts SET name = '表表表表表表表表表表表表表表表表表表表表表表"
         "表表表表表表表表表表表表表表表' WHERE key = 2",  // 74 bytes in code page 932
         "data_sets[0].accounts[1] (key 2 表表表表"},
        {"UPDATE data_sets SET company_name = 'A' || char(1) || 'B' WHERE position = 0",
         ".company_name: must not hold control characters"},
        {"UPDATE texts SET body = 'Note=1' || char(27) WHERE kind = 0",
         ".texts[\"0\"]: must not hold control characters other than TAB, CR and LF"},
    };
    for (const Case& c : cases) {
        // A fresh store for each case, so that the fault of one edit can't stand in for that of
        // the next.
        TempDir dir;
        const std::string db = dir.File("company.db");
        ASSERT_TRUE(ImportDocument(kDocument, db).empty());
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(handle, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << c.sql;
        // Exactly one row must have changed. If a WHERE clause matched nothing, the store would
        // still be valid and ReadStore would rightly not throw.
        ASSERT_EQ(sqlite3_changes(handle), 1) << c.sql;
        sqlite3_close(handle);
        try {
            ReadStore(db);
            ADD_FAILURE() << c.sql;
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

// A reader waits for a lock that another connection holds for a moment (on Windows two
// readers that open the store at once meet so) instead of failing with "database is locked".
TEST(CompanyStore, AReaderWaitsForALockHeldForAMoment) {
    TempDir dir;
    const std::string path = dir.File("company.db");
    ASSERT_TRUE(ImportDocument(kDocument, path).empty());
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // With SQLite's rollback journal an exclusive transaction keeps readers out even though
    // nothing is written in it.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The lock has to be released from another thread, because this one is blocked inside
    // ReadStore meanwhile.
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    });
    std::size_t dataSets = 0;
    // EXPECT and not ASSERT: a return from here would destroy a thread that is still joinable,
    // which ends the whole program.
    EXPECT_NO_THROW(dataSets = ReadStore(path).dataSets.size());
    // The join comes before the close, since the thread uses the connection until its COMMIT has
    // returned.
    release.join();
    sqlite3_close(holder);
    EXPECT_EQ(dataSets, 2u);
}

// A named pipe or a device in the place of the store is refused at once instead of waiting
// for a writer that never comes.
TEST(CompanyStore, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    TempDir dir;
    // The first path is the temporary folder itself: a directory must be refused in the same way.
    std::vector<std::string> paths{dir.Path().string()};
#ifndef _WIN32
    // Windows has no named pipes or devices among the files of a folder.
    const std::string fifo = dir.File("company.db");
    // Opening a pipe for reading normally blocks until someone opens it for writing, so a reader
    // that opens it without looking first would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    paths.push_back(fifo);
    paths.push_back("/dev/null");
#endif
    for (const std::string& path : paths) {
        try {
            ReadStore(path);
            ADD_FAILURE() << path;
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
        }
    }
}

TEST(CompanyStore, ReadingLeavesTheFileUntouched) {
    TempDir dir;
    const std::string db = dir.File("company.db");
    ASSERT_TRUE(ImportDocument(kDocument, db).empty());
    // Without write permission, a reader that insists on opening the store for writing fails here,
    // unless the user running the test may bypass file modes.
    ASSERT_EQ(::chmod(db.c_str(), 0444), 0);
    const std::string before = ReadFile(db);
    (void)ReadStore(db);
    EXPECT_EQ(ReadFile(db), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace
