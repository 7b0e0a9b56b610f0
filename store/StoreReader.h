// Reading a company store a piece at a time, for a reader that needs only part of it (the
// host reads the company record when it connects, and a data set's texts and sums when they
// are first asked for).
//
// The reader opens the file read-only for its whole life and never changes it. Opening checks
// that the file is a company store of this program's schema version; every value read is
// checked against the schema's ranges on the way out, so a store edited against its
// constraints is refused where it is read. Failures throw StoreError with the reason (without
// the store's path, which the caller adds).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/Document.h"

namespace fsx::store {

class Database;
class Statement;

class StoreReader {
  public:
    explicit StoreReader(const std::string& path);
    ~StoreReader();
    StoreReader(const StoreReader&) = delete;
    StoreReader& operator=(const StoreReader&) = delete;

    // The settings, users and folders, and every data set's descriptor and faults in document
    // order, their accounts, texts and text faults left empty. keys receives each data set's
    // key for the calls below.
    Document ReadCompany(std::vector<std::int64_t>& keys);
    // The data set's texts and text faults.
    void ReadTexts(std::int64_t key, DataSet& into);
    // One past the highest position of the data set's accounts (0 without accounts), read from
    // the index alone. The import numbers a data set's accounts 0, 1, 2, ... in document
    // order, so this is their number in a store that it wrote.
    std::uint64_t AccountEnd(std::int64_t key);
    // True when an account, text or text fault belongs to no data set (the schema's foreign
    // keys forbid it; only a reader of the whole store looks).
    bool HasRowsOfNoDataSet();

    // A data set's accounts in document order (by position), from the position `from` on,
    // one at a time from an open query. The cursor must not outlive its reader.
    class Accounts {
      public:
        Accounts(StoreReader& reader, std::int64_t key, std::int64_t from);
        ~Accounts();
        Accounts(const Accounts&) = delete;
        Accounts& operator=(const Accounts&) = delete;
        // Fills account and its position with the next one (the strings reuse their storage);
        // false after the last.
        bool Next(Account& account, std::int64_t& position);

      private:
        std::unique_ptr<Statement> query_;
    };

  private:
    // The steps of ReadCompany, in the order of the document.
    void ReadSettings(Document& doc);
    void ReadUsers(Document& doc);
    void ReadFolders(Document& doc);
    void ReadDataSets(Document& doc, std::vector<std::int64_t>& keys);

    std::unique_ptr<Database> db_;
};

}  // namespace fsx::store
