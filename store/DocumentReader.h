// Reads and checks a company store document (JSON, UTF-8).
//
// Every rule of the document is checked, and every fault is reported: a fault in one field
// hides nothing in the others. Each fault is one line naming the JSON path, with the element a
// person knows by name ("data_sets[0].accounts[12] (key 11100000 現金).name", DocumentPaths.h),
// and the reason. Faults are collected in document order as the values are read. A text that
// is not JSON gets one line with the line and column where it stops being JSON. A document
// with any fault yields no model at all, so an import either takes the whole document or
// nothing.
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
