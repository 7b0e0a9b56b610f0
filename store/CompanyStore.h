// The company store: an SQLite file that holds one Document.
//
// Writing replaces the store whole or not at all: the content goes into a new file beside the
// target, which is renamed over it only when complete. Reading opens the file read-only and
// never changes it. The schema's version is the file's user_version; its constraints reject
// what the document's rules reject.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/Document.h"
#include "store/StoreError.h"

namespace fsx::store {

inline constexpr int kSchemaVersion = 1;
// The file's application_id: marks it as a company store ("FSXS").
inline constexpr std::int64_t kApplicationId = 0x46535853;

// Creates or replaces the store at path (POSIX, UTF-8). Throws StoreError; the target is then
// unchanged.
void WriteStore(const Document& document, const std::string& path);

// The whole content of the store at path. Throws StoreError for a store that is missing,
// unreadable, not a company store, of another version, or holding what the rules reject.
Document ReadStore(const std::string& path);

// Reads the JSON document and writes it into the store at path. Answers the faults, one line
// each ("PATH: reason", or the store's failure); empty when the store was written.
std::vector<std::string> ImportDocument(std::string_view jsonText, const std::string& path);

}  // namespace fsx::store
