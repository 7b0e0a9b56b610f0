/*
 * Wraps SQLite's C calls so that connections and prepared statements are closed by their owners
 * and failures become StoreError. A Database is opened first; a Statement is then prepared on it,
 * bound with indexes from 1, stepped, and read by columns from 0. It keeps a reference to the
 * Database and must be gone before that closes.
 */
#include "store/Sqlite.h"

namespace fsx::store {

Database::Database(const std::string& path, int flags, const char* vfs) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, vfs);
    // A failed open can still hand back a handle, which holds the message: copy the text, then
    // close, as no destructor runs after a throwing constructor.
    if (rc != SQLITE_OK) {
        const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError(message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A lock that another connection holds for a moment is waited for, not taken as a failure:
    // on Windows even two readers that open the store at once meet on its lock bytes.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

Database::~Database() { sqlite3_close(db_); }

// SQLite refuses to close while a statement is open, and db_ then keeps the handle. After success
// the null makes the destructor's close a no-op.
void Database::Close() {
    if (db_ != nullptr && sqlite3_close(db_) != SQLITE_OK) Fail("close");
    db_ = nullptr;
}

void Database::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw StoreError(message);
    }
}

// Reads the connection's latest error, so it must follow the failing call directly.
void Database::Fail(const std::string& /*what*/) const { throw StoreError(sqlite3_errmsg(db_)); }

Statement::Statement(Database& db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db.Handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) db.Fail("prepare");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) db_.Fail("bind");
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so text may go once this returns.
    if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK) {
        db_.Fail("bind");
    }
    return *this;
}

Statement& Statement::BindBlob(int index, const void* data, std::size_t size) {
    if (sqlite3_bind_blob64(stmt_, index, data, size, SQLITE_TRANSIENT) != SQLITE_OK) {
        db_.Fail("bind");
    }
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_.Fail("step");
}

void Statement::Run() {
    while (Step()) {
    }
    Reset();
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    // A reset alone keeps the old bindings for the next run.
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::string Statement::Text(int column) const {
    // The text is fetched before its length: the fetch may convert the value, and the length must
    // be that of the UTF-8 form.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int n = sqlite3_column_bytes(stmt_, column);
    return p == nullptr ? std::string() : std::string(p, static_cast<std::size_t>(n));
}

std::string_view Statement::TextView(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int n = sqlite3_column_bytes(stmt_, column);
    return p == nullptr ? std::string_view() : std::string_view(p, static_cast<std::size_t>(n));
}

const void* Statement::Blob(int column, std::size_t& size) const {
    const void* p = sqlite3_column_blob(stmt_, column);
    size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
    return p;
}

}  // namespace fsx::store
