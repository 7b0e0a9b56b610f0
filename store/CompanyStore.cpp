/*
 * Writes a whole Document into a new SQLite store file and reads one back. ImportDocument goes
 * from JSON text through ReadDocument to WriteStore, where Fill creates the tables and rows in a
 * new file that then takes the store's place. ReadStore goes the opposite way: it collects the
 * rows through StoreReader, then applies CheckDocumentRules to the result. Position columns are
 * numbered from 0 in document order, and a data set's position is the key that its accounts and
 * texts refer to. Failures travel as StoreError with the path in the message, which ImportDocument
 * turns into a returned text.
 */
#include "store/CompanyStore.h"

#include <filesystem>
#include <limits>

#include "framework/AtomicFile.h"
#include "store/DescriptorVfs.h"
#include "store/DocumentReader.h"
#include "store/RegularFile.h"
#include "store/Sqlite.h"
#include "store/StoreReader.h"

namespace fsx::store {
namespace {

// Makes a column check from the column's name: INTEGER in a STRICT table holds 64 bits, and this
// narrows it to the signed 32-bit range. The argument must be a string literal, as it is joined to
// its neighbours.
#define FSX_INT32(c) "CHECK (" c " BETWEEN -2147483648 AND 2147483647)"

// A value outside a column's range makes its insert fail. The period is compared as plain yyyymmdd
// numbers: a start of 20020111 allows ends from 20020112 to 20030110.
const char* const kSchema =
    "CREATE TABLE users ("
    " position INTEGER PRIMARY KEY,"
    " id TEXT NOT NULL UNIQUE CHECK (length(id) > 0 AND instr(id, '/') = 0 AND instr(id, ':') = 0),"
    " selected1 INTEGER NOT NULL " FSX_INT32("selected1") ","
    " selected2 INTEGER NOT NULL " FSX_INT32("selected2") ") STRICT;"
    "CREATE TABLE store ("
    " id INTEGER PRIMARY KEY CHECK (id = 1),"
    " current_user TEXT NOT NULL REFERENCES users(id),"
    " initiate INTEGER NOT NULL " FSX_INT32("initiate") ","
    " exp_sys_link INTEGER NOT NULL " FSX_INT32("exp_sys_link") ") STRICT;"
    "CREATE TABLE folders ("
    " type INTEGER PRIMARY KEY CHECK (type IN (0, 1)),"
    " path TEXT NOT NULL CHECK (path = '' OR substr(path, -1) = '\\')) STRICT;"
    "CREATE TABLE data_sets ("
    " position INTEGER PRIMARY KEY,"
    " data_id TEXT NOT NULL UNIQUE CHECK (length(data_id) BETWEEN 1 AND 15),"
    " data_no INTEGER NOT NULL " FSX_INT32("data_no") ","
    " company_name TEXT NOT NULL,"
    " period_start INTEGER NOT NULL CHECK (period_start BETWEEN 10101 AND 99991231),"
    " period_end INTEGER NOT NULL"
    "  CHECK (period_end > period_start AND period_end < period_start + 10000),"
    " cost_report INTEGER NOT NULL " FSX_INT32("cost_report") ","
    " interim INTEGER NOT NULL " FSX_INT32("interim") ","
    " intro_month INTEGER NOT NULL CHECK (intro_month BETWEEN -32768 AND 32767),"
    " companies_act_level INTEGER NOT NULL CHECK (companies_act_level BETWEEN 0 AND 255),"
    " consumption_tax INTEGER NOT NULL CHECK (consumption_tax BETWEEN 0 AND 255),"
    " fault_consumption_tax INTEGER NOT NULL " FSX_INT32("fault_consumption_tax") ","
    " fault_sum_count INTEGER NOT NULL " FSX_INT32("fault_sum_count") ","
    " fault_move_pos INTEGER NOT NULL " FSX_INT32("fault_move_pos") ","
    " fault_move_next_at INTEGER NOT NULL CHECK (fault_move_next_at >= 0),"
    " fault_move_next_result INTEGER NOT NULL " FSX_INT32("fault_move_next_result") ","
    " fault_texts_with_buffer INTEGER NOT NULL CHECK (fault_texts_with_buffer IN (0, 1))) STRICT;"
    // Sums: 15 signed 64-bit integers, little-endian, positions 0 to 14.
    "CREATE TABLE accounts ("
    " data_set INTEGER NOT NULL REFERENCES data_sets(position),"
    " position INTEGER NOT NULL,"
    " key INTEGER NOT NULL " FSX_INT32("key") ","
    " name TEXT NOT NULL,"
    " total_name TEXT NOT NULL,"
    " row_kind INTEGER NOT NULL CHECK (row_kind BETWEEN -128 AND 127),"
    " side INTEGER NOT NULL CHECK (side BETWEEN 0 AND 255),"
    " code INTEGER NOT NULL CHECK (code BETWEEN 0 AND 4294967295),"
    " debit_a BLOB NOT NULL CHECK (length(debit_a) = 120),"
    " credit_a BLOB NOT NULL CHECK (length(credit_a) = 120),"
    " debit_b BLOB NOT NULL CHECK (length(debit_b) = 120),"
    " credit_b BLOB NOT NULL CHECK (length(credit_b) = 120),"
    " PRIMARY KEY (data_set, position)) WITHOUT ROWID, STRICT;"
    "CREATE TABLE texts ("
    " data_set INTEGER NOT NULL REFERENCES data_sets(position),"
    " kind INTEGER NOT NULL " FSX_INT32("kind") ","
    " body TEXT NOT NULL,"
    " PRIMARY KEY (data_set, kind)) WITHOUT ROWID, STRICT;"
    "CREATE TABLE text_faults ("
    " data_set INTEGER NOT NULL REFERENCES data_sets(position),"
    " kind INTEGER NOT NULL " FSX_INT32("kind") ","
    " result INTEGER NOT NULL " FSX_INT32("result") ","
    " PRIMARY KEY (data_set, kind)) WITHOUT ROWID, STRICT;";

#undef FSX_INT32

// Byte b of a sum holds the bits from 8 * b up, so the stored form does not depend on the
// machine's byte order. The cast keeps the two's complement bits: 258 gives 02 01 and six zero
// bytes, -1 gives eight FF bytes. The caller provides 8 bytes per sum.
void EncodeSums(const SumArray& sums, unsigned char* out) {
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const auto v = static_cast<std::uint64_t>(sums[i]);
        for (std::size_t b = 0; b < 8; ++b)
            out[i * 8 + b] = static_cast<unsigned char>(v >> (8 * b));
    }
}

void Fill(Database& db, const Document& doc) {
    // These come before BEGIN because SQLite ignores a change of foreign_keys inside a
    // transaction. With the journal off a failed fill cannot be rolled back; the old store is
    // untouched all the same, as only the Commit in WriteStore replaces it.
    db.Execute("PRAGMA foreign_keys = ON; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
    db.Execute("BEGIN");
    db.Execute(kSchema);
    {
        Statement s(db,
                    "INSERT INTO users (position, id, selected1, selected2) VALUES (?, ?, ?, ?)");
        std::int64_t position = 0;
        for (const User& u : doc.users) {
            s.Bind(1, position++).Bind(2, u.id).Bind(3, u.selected1).Bind(4, u.selected2).Run();
        }
    }
    // Users must be in before this row: current_user refers to users(id), and the foreign key is
    // checked at the insert. The fixed id 1 keeps the table to a single row.
    Statement(db,
              "INSERT INTO store (id, current_user, initiate, exp_sys_link) VALUES (1, ?, ?, ?)")
        .Bind(1, doc.currentUser)
        .Bind(2, doc.host.initiate)
        .Bind(3, doc.host.expSysLink)
        .Run();
    {
        Statement s(db, "INSERT INTO folders (type, path) VALUES (?, ?)");
        for (const auto& [type, folder] : doc.host.folders) s.Bind(1, type).Bind(2, folder).Run();
    }
    Statement set(db,
                  "INSERT INTO data_sets (position, data_id, data_no, company_name, period_start,"
                  " period_end, cost_report, interim, intro_month, companies_act_level,"
                  " consumption_tax, fault_consumption_tax, fault_sum_count, fault_move_pos,"
                  " fault_move_next_at, fault_move_next_result, fault_texts_with_buffer)"
                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement account(db,
                      "INSERT INTO accounts (data_set, position, key, name, total_name, row_kind,"
                      " side, code, debit_a, credit_a, debit_b, credit_b)"
                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement text(db, "INSERT INTO texts (data_set, kind, body) VALUES (?, ?, ?)");
    Statement textFault(db, "INSERT INTO text_faults (data_set, kind, result) VALUES (?, ?, ?)");
    std::int64_t position = 0;
    for (const DataSet& d : doc.dataSets) {
        // The data set's own row must precede its accounts and texts, whose data_set column refers
        // to p.
        const std::int64_t p = position++;
        set.Bind(1, p)
            .Bind(2, d.dataId)
            .Bind(3, d.dataNo)
            .Bind(4, d.companyName)
            .Bind(5, d.periodStart)
            .Bind(6, d.periodEnd)
            .Bind(7, d.costReport)
            .Bind(8, d.interim)
            .Bind(9, d.introMonth)
            .Bind(10, d.companiesActLevel)
            .Bind(11, d.consumptionTax)
            .Bind(12, d.faults.consumptionTax)
            .Bind(13, d.faults.sumCount)
            .Bind(14, d.faults.movePos)
            .Bind(15, d.faults.moveNext.at)
            .Bind(16, d.faults.moveNext.result)
            .Bind(17, d.faults.textsWithBuffer ? 1 : 0)
            .Run();
        std::int64_t accountPosition = 0;
        // Each array takes 8 * kSumPositions bytes, which must equal the 120 that the schema
        // demands of every sum blob.
        unsigned char sums[4][8 * kSumPositions];
        for (const Account& a : d.accounts) {
            EncodeSums(a.debitA, sums[0]);
            EncodeSums(a.creditA, sums[1]);
            EncodeSums(a.debitB, sums[2]);
            EncodeSums(a.creditB, sums[3]);
            // The code must reach its column as a non-negative number: 0x80880000 is stored as
            // 2156396544, while a negative 32-bit reading of it would fail the check.
            account.Bind(1, p)
                .Bind(2, accountPosition++)
                .Bind(3, a.key)
                .Bind(4, a.name)
                .Bind(5, a.totalName)
                .Bind(6, a.rowKind)
                .Bind(7, a.side)
                .Bind(8, static_cast<std::int64_t>(a.code));
            // Parameters 9 to 12 are the blobs in the order of the column list: debit A, credit A,
            // debit B, credit B.
            for (int i = 0; i < 4; ++i) account.BindBlob(9 + i, sums[i], sizeof sums[i]);
            account.Run();
        }
        for (const auto& [kind, body] : d.texts) text.Bind(1, p).Bind(2, kind).Bind(3, body).Run();
        for (const auto& [kind, result] : d.faults.texts) {
            textFault.Bind(1, p).Bind(2, kind).Bind(3, result).Run();
        }
    }
    db.Execute("PRAGMA user_version = 1; PRAGMA application_id = 1179867219;");
    db.Execute("COMMIT");
}

}  // namespace

static_assert(kApplicationId == 1179867219);

void WriteStore(const Document& document, const std::string& path) {
    // A new file beside the store, filled through its own descriptor and renamed over the old
    // one when complete (the replacement's rules: links followed, mode and owner kept).
    platform::FileReplacement replacement;
    std::string error;
    if (!replacement.Begin(std::filesystem::path(std::u8string(path.begin(), path.end())), error)) {
        throw StoreError(path + ": cannot create a new store beside it: " + error);
    }
    try {
        Database db(DescriptorUri(replacement.Descriptor()),
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, DescriptorVfs());
        Fill(db, document);
        // The connection ends before Commit puts the file in place; a StoreError raised here still
        // gets the path added below.
        db.Close();
    } catch (const StoreError& e) {
        throw StoreError(path + ": " + e.what());
    }
    if (!replacement.Commit(error)) throw StoreError("cannot replace " + path + ": " + error);
}

namespace {

// A data set's accounts in document order, then its texts.
void ReadDataSetRows(StoreReader& reader, std::int64_t key, DataSet& d) {
    StoreReader::Accounts accounts(reader, key, std::numeric_limits<std::int64_t>::min());
    Account a;
    std::int64_t position = 0;
    while (accounts.Next(a, position)) d.accounts.push_back(a);
    reader.ReadTexts(key, d);
}

// The whole store as it stands, before its rules are checked.
Document ReadStoreRows(const std::string& path) {
    StoreReader reader(path);
    std::vector<std::int64_t> keys;
    Document doc = reader.ReadCompany(keys);
    // Keys and data sets run in parallel: keys[i] must belong to doc.dataSets[i], or rows would
    // land in the wrong data set.
    for (std::size_t i = 0; i < keys.size(); ++i) ReadDataSetRows(reader, keys[i], doc.dataSets[i]);
    // Reading by data-set key never meets a row whose key matches none, so such rows are asked for
    // separately.
    if (reader.HasRowsOfNoDataSet()) throw StoreError("a row belongs to no data set");
    return doc;
}

}  // namespace

Document ReadStore(const std::string& path) {
    Document doc;
    try {
        doc = ReadStoreRows(path);
    } catch (const StoreError& e) {
        throw StoreError(path + ": " + e.what());
    }
    // The rules are checked after the try block, as this message names the path itself and would
    // otherwise get it twice. Only the first fault is reported.
    const std::vector<std::string> faults = CheckDocumentRules(doc);
    if (!faults.empty()) throw StoreError(path + ": the store breaks a rule: " + faults.front());
    return doc;
}

std::vector<std::string> ImportDocument(std::string_view jsonText, const std::string& path) {
    ReadResult read = ReadDocument(jsonText);
    // Without a document nothing is written: the faults go back and the store at path stays as it
    // was. An empty list is the sign of success.
    if (!read.document) return read.faults;
    try {
        WriteStore(*read.document, path);
    } catch (const StoreError& e) {
        return {e.what()};
    }
    return {};
}

}  // namespace fsx::store
