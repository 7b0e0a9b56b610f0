/*
 * Builds the paths by which fault lines name a place in the document: the array index, then in
 * brackets the element's id, or its key and name, as far as known. These pass through ShownName,
 * which shortens them and escapes control characters.
 */
#include "store/DocumentPaths.h"

#include <cstdio>

namespace fsx::store {

std::string IndexPath(std::string_view array, std::size_t index) {
    return std::string(array) + "[" + std::to_string(index) + "]";
}

std::string ShownName(std::string_view utf8) {
    constexpr std::size_t kMaxCharacters = 64;
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const bool continuation = (byte & 0xC0) == 0x80;
        // Characters are counted at their first byte (continuation bytes are 10xxxxxx), so the cut
        // falls between two characters: the first byte of the 65th adds the ellipsis and ends the
        // loop.
        if (!continuation && characters++ == kMaxCharacters) {
            shown += "…";
            break;
        }
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            shown += escaped;
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}

namespace {

std::string Bracket(const std::string& inside) { return inside.empty() ? "" : " (" + inside + ")"; }

}  // namespace

std::string UserPath(std::size_t index, const std::optional<std::string>& id) {
    return IndexPath("users", index) + Bracket(id && !id->empty() ? "id " + ShownName(*id) : "");
}

std::string DataSetPath(std::size_t index, const std::optional<std::string>& dataId) {
    return IndexPath("data_sets", index) +
           Bracket(dataId && !dataId->empty() ? "data_id " + ShownName(*dataId) : "");
}

std::string AccountPath(std::size_t dataSet, std::size_t index,
                        const std::optional<std::string>& keyText,
                        const std::optional<std::string>& name) {
    std::string inside;
    if (keyText) inside = "key " + ShownName(*keyText);
    // The space stands only between a key and a name, not before a name alone.
    if (name && !name->empty()) inside += (inside.empty() ? "" : " ") + ShownName(*name);
    return IndexPath(IndexPath("data_sets", dataSet) + ".accounts", index) + Bracket(inside);
}

}  // namespace fsx::store
