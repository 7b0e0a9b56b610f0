// Reads and checks a company store document (JSON, UTF-8).
//
// Every rule of the document is checked; each fault is one line naming the JSON path
// ("data_sets[0].accounts[12].name") and the reason. A document with any fault yields no model
// at all, so an import either takes the whole document or nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/Document.h"

namespace fsx::store {

struct ReadResult {
    std::optional<Document> document;  // present exactly when faults is empty
    std::vector<std::string> faults;   // "PATH: reason"
};

ReadResult ReadDocument(std::string_view jsonText);

// The rules that a model must keep beyond its types (byte lengths in code page 932, control
// characters, uniqueness, calendar dates, the current user). ReadDocument applies them; a store
// that is loaded is held to them again, so a store edited by other means is caught too.
std::vector<std::string> CheckDocumentRules(const Document& document);

}  // namespace fsx::store
