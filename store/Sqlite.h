// A thin owner of SQLite connections and statements. Values reach SQL only as bound
// parameters; every failure throws StoreError with SQLite's message.
#pragma once

#include <sqlite3.h>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/StoreError.h"

namespace fsx::store {

class Database {
  public:
    // How long a lock held by another connection is waited for before the store is "locked".
    static constexpr int kBusyTimeoutMs = 5000;

    // flags: SQLITE_OPEN_READONLY or SQLITE_OPEN_READWRITE (| SQLITE_OPEN_CREATE); vfs: the
    // file layer by name, null for the default.
    Database(const std::string& path, int flags, const char* vfs = nullptr);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* Handle() const { return db_; }
    // Runs SQL text of the program's own (schema, pragmas, transactions), never data.
    void Execute(const char* sql);
    [[noreturn]] void Fail(const std::string& what) const;
    void Close();

  private:
    sqlite3* db_ = nullptr;
};

class Statement {
  public:
    Statement(Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindBlob(int index, const void* data, std::size_t size);
    // true while a row is available.
    bool Step();
    // Runs a statement that yields no rows, then resets it for the next bindings.
    void Run();
    void Reset();

    std::int64_t Int(int column) const;
    bool IsNull(int column) const;
    std::string Text(int column) const;
    // The column's text, valid until the next Step or Reset.
    std::string_view TextView(int column) const;
    // The column's bytes; size receives their count.
    const void* Blob(int column, std::size_t& size) const;

  private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace fsx::store
