// Writes a company store's content as the JSON document: every field, defaults filled in, the
// character code as a "0x%08X" string. Reading the text back gives the same model.
#pragma once

#include <string>

#include "store/Document.h"

namespace fsx::store {

// Indented JSON (UTF-8) ending with a line feed; arrays of numbers stay on one line.
std::string WriteDocument(const Document& document);

}  // namespace fsx::store
