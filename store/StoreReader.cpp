/*
 * Opens a company store read-only and turns its rows into document objects. The constructor admits
 * a file only after the application id and schema version match; ReadCompany then fills the
 * document without accounts and texts and hands out the keys by which ReadTexts, AccountEnd and
 * the Accounts cursor fetch the rest. They share the one connection in db_. Integers bound for
 * narrower fields pass Narrow and sums pass DecodeSums as they leave SQLite, so a bad value throws
 * where it is met.
 */
#include "store/StoreReader.h"

#include <bit>
#include <cstring>
#include <limits>

#include "store/CompanyStore.h"
#include "store/RegularFile.h"
#include "store/Sqlite.h"

namespace fsx::store {
namespace {

// T must be a type whose limits fit in 64 signed bits, since both are cast for the comparison. A
// value outside is refused, not cut: 200 read as std::int8_t throws, where a bare cast would give
// -56. what names the table for the message.
template <class T>
T Narrow(std::int64_t v, const char* what) {
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
        throw StoreError(std::string("a value out of range in ") + what);
    }
    return static_cast<T>(v);
}

// Sums are stored as 15 little-endian 64-bit integers.
void DecodeSums(const void* data, std::size_t size, SumArray& sums) {
    // A NULL column arrives as size 0 and a null pointer, so it is refused here before anything is
    // copied; the right size is 8 * 15 = 120 bytes.
    if (size != 8 * kSumPositions || data == nullptr) {
        throw StoreError("an account's sums are not 15 64-bit integers");
    }
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(sums.data(), data, size);
    } else {
        const auto* p = static_cast<const unsigned char*>(data);
        // Builds the number from its lowest byte up, whatever the host's order: bytes E8 03 and
        // six zeros give 232 + (3 << 8) = 1000.
        for (std::size_t i = 0; i < sums.size(); ++i) {
            std::uint64_t v = 0;
            for (std::size_t b = 0; b < 8; ++b)
                v |= static_cast<std::uint64_t>(p[i * 8 + b]) << (8 * b);
            sums[i] = static_cast<std::int64_t>(v);
        }
    }
}

}  // namespace

StoreReader::StoreReader(const std::string& path) {
    // SQLite says "unable to open database file" for all of these, and would wait for good
    // on a named pipe.
    if (const std::string problem = RegularFileProblem(path); !problem.empty()) {
        throw StoreError(problem);
    }
    // One thread reads through the connection: SQLite need not lock it on every column.
    db_ = std::make_unique<Database>(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    // The reader walks each table once, in key order: a small page cache serves that as well as
    // the default one of 2 MiB, which would otherwise fill with pages read once.
    db_->Execute("PRAGMA cache_size = -256");
    {
        Statement s(*db_, "PRAGMA application_id");
        if (!s.Step() || s.Int(0) != kApplicationId) throw StoreError("not a company store");
    }
    {
        Statement s(*db_, "PRAGMA user_version");
        const std::int64_t version = s.Step() ? s.Int(0) : 0;
        if (version != kSchemaVersion) {
            throw StoreError("a company store of version " + std::to_string(version) +
                             "; this program reads version " + std::to_string(kSchemaVersion));
        }
    }
}

// Defined here, where Database is a complete type: the header only declares it, and the unique_ptr
// must be able to delete it.
StoreReader::~StoreReader() = default;

// keys[i] belongs to doc.dataSets[i]: both are filled from the same row. If a step throws, keys
// may be left partly filled.
Document StoreReader::ReadCompany(std::vector<std::int64_t>& keys) {
    Document doc;
    keys.clear();
    ReadSettings(doc);
    ReadUsers(doc);
    ReadFolders(doc);
    ReadDataSets(doc, keys);
    return doc;
}

void StoreReader::ReadSettings(Document& doc) {
    Statement s(*db_, "SELECT current_user, initiate, exp_sys_link FROM store WHERE id = 1");
    if (!s.Step()) throw StoreError("the store's settings are missing");
    doc.currentUser = s.Text(0);
    doc.host.initiate = Narrow<std::int32_t>(s.Int(1), "store");
    doc.host.expSysLink = Narrow<std::int32_t>(s.Int(2), "store");
}

void StoreReader::ReadUsers(Document& doc) {
    Statement s(*db_, "SELECT id, selected1, selected2 FROM users ORDER BY position");
    while (s.Step()) {
        doc.users.push_back(User{s.Text(0), Narrow<std::int32_t>(s.Int(1), "users"),
                                 Narrow<std::int32_t>(s.Int(2), "users")});
    }
}

void StoreReader::ReadFolders(Document& doc) {
    Statement s(*db_, "SELECT type, path FROM folders ORDER BY type");
    while (s.Step()) doc.host.folders[Narrow<int>(s.Int(0), "folders")] = s.Text(1);
}

void StoreReader::ReadDataSets(Document& doc, std::vector<std::int64_t>& keys) {
    Statement s(*db_,
                "SELECT position, data_id, data_no, company_name, period_start, period_end,"
                " cost_report, interim, intro_month, companies_act_level, consumption_tax,"
                " fault_consumption_tax, fault_sum_count, fault_move_pos,"
                " fault_move_next_at, fault_move_next_result, fault_texts_with_buffer"
                " FROM data_sets ORDER BY position");
    while (s.Step()) {
        DataSet d;
        d.dataId = s.Text(1);
        d.dataNo = Narrow<std::int32_t>(s.Int(2), "data_sets");
        d.companyName = s.Text(3);
        d.periodStart = Narrow<std::int32_t>(s.Int(4), "data_sets");
        d.periodEnd = Narrow<std::int32_t>(s.Int(5), "data_sets");
        d.costReport = Narrow<std::int32_t>(s.Int(6), "data_sets");
        d.interim = Narrow<std::int32_t>(s.Int(7), "data_sets");
        d.introMonth = Narrow<std::int16_t>(s.Int(8), "data_sets");
        d.companiesActLevel = Narrow<std::uint8_t>(s.Int(9), "data_sets");
        d.consumptionTax = Narrow<std::uint8_t>(s.Int(10), "data_sets");
        d.faults.consumptionTax = Narrow<std::int32_t>(s.Int(11), "data_sets");
        d.faults.sumCount = Narrow<std::int32_t>(s.Int(12), "data_sets");
        d.faults.movePos = Narrow<std::int32_t>(s.Int(13), "data_sets");
        d.faults.moveNext.at = s.Int(14);
        d.faults.moveNext.result = Narrow<std::int32_t>(s.Int(15), "data_sets");
        d.faults.textsWithBuffer = s.Int(16) != 0;
        keys.push_back(s.Int(0));
        doc.dataSets.push_back(std::move(d));
    }
}

// Clears first, so that a second call for the same data set replaces its texts instead of mixing
// them with the old ones. An unknown key leaves both maps empty.
void StoreReader::ReadTexts(std::int64_t key, DataSet& into) {
    into.texts.clear();
    into.faults.texts.clear();
    {
        Statement s(*db_, "SELECT kind, body FROM texts WHERE data_set = ? ORDER BY kind");
        s.Bind(1, key);
        while (s.Step()) into.texts[Narrow<std::int32_t>(s.Int(0), "texts")] = s.Text(1);
    }
    Statement s(*db_, "SELECT kind, result FROM text_faults WHERE data_set = ? ORDER BY kind");
    s.Bind(1, key);
    while (s.Step()) {
        into.faults.texts[Narrow<std::int32_t>(s.Int(0), "text_faults")] =
            Narrow<std::int32_t>(s.Int(1), "text_faults");
    }
}

std::uint64_t StoreReader::AccountEnd(std::int64_t key) {
    Statement s(*db_, "SELECT max(position) FROM accounts WHERE data_set = ?");
    s.Bind(1, key);
    // max() over no rows still yields one row, holding NULL. Int would read that as 0, and the
    // result would be 1 instead of 0.
    if (!s.Step() || s.IsNull(0)) return 0;
    const std::int64_t last = s.Int(0);
    // The largest 64-bit value is refused as well, so that last + 1 is still a possible position.
    // With accounts at 0, 1 and 2 the result is 3.
    if (last < 0 || last == std::numeric_limits<std::int64_t>::max()) {
        throw StoreError("an account position out of range");
    }
    return static_cast<std::uint64_t>(last) + 1;
}

// With no data sets at all the inner lists are empty, NOT IN holds for every row, and a single
// account or text is enough for true.
bool StoreReader::HasRowsOfNoDataSet() {
    Statement s(*db_,
                "SELECT EXISTS (SELECT 1 FROM accounts WHERE data_set NOT IN"
                " (SELECT position FROM data_sets)) OR EXISTS (SELECT 1 FROM texts WHERE data_set"
                " NOT IN (SELECT position FROM data_sets)) OR EXISTS (SELECT 1 FROM text_faults"
                " WHERE data_set NOT IN (SELECT position FROM data_sets))");
    return s.Step() && s.Int(0) != 0;
}

StoreReader::Accounts::Accounts(StoreReader& reader, std::int64_t key, std::int64_t from)
    : query_(std::make_unique<Statement>(
          *reader.db_,
          "SELECT position, key, name, total_name, row_kind, side, code, debit_a, credit_a,"
          " debit_b, credit_b FROM accounts WHERE data_set = ? AND position >= ?"
          " ORDER BY position")) {
    query_->Bind(1, key).Bind(2, from);
}

StoreReader::Accounts::~Accounts() = default;

// The text views point into SQLite's memory and end with the next Step, hence the copies into the
// account. A value that is refused throws with the account partly filled.
bool StoreReader::Accounts::Next(Account& a, std::int64_t& position) {
    Statement& s = *query_;
    if (!s.Step()) return false;
    position = s.Int(0);
    a.key = Narrow<std::int32_t>(s.Int(1), "accounts");
    a.name.assign(s.TextView(2));
    a.totalName.assign(s.TextView(3));
    a.rowKind = Narrow<std::int8_t>(s.Int(4), "accounts");
    a.side = Narrow<std::uint8_t>(s.Int(5), "accounts");
    a.code = Narrow<std::uint32_t>(s.Int(6), "accounts");
    // The SELECT must list debit_a, credit_a, debit_b and credit_b as columns 7 to 10, in the
    // order of this array.
    SumArray* arrays[4] = {&a.debitA, &a.creditA, &a.debitB, &a.creditB};
    for (int i = 0; i < 4; ++i) {
        std::size_t size = 0;
        const void* data = s.Blob(7 + i, size);
        DecodeSums(data, size, *arrays[i]);
    }
    return true;
}

}  // namespace fsx::store
