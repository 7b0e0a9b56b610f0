#include "src/aggregation/NoteTexts.h"

#include <cstddef>
#include <string_view>

#include "framework/RuntimeNumber.h"
#include "framework/cp932/Cp932.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

// First occurrence of key at or after from that starts on a character boundary (from is one),
// stepping over double-byte characters so that a trail byte never starts a match.
std::size_t FindKey(std::string_view text, std::string_view key, std::size_t from) {
    std::size_t i = from;
    while (i < text.size()) {
        if (text[i] == key[0] && text.compare(i, key.size(), key) == 0) return i;
        i += fsx::cp932::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return npos;
}

// The first character boundary at or after from, counting from a boundary at base.
std::size_t BoundaryFrom(std::string_view text, std::size_t base, std::size_t from) {
    std::size_t i = base;
    while (i < from && i < text.size()) {
        i += fsx::cp932::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return i;
}

// The value of a key: from start to the first CR or LF, or to the end of the text.
std::string_view LineValue(std::string_view text, std::size_t start) {
    const std::size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == npos ? npos : end - start);
}

}  // namespace

bool IsInputModeOnIn(std::string_view settings) {
    const std::size_t key = FindKey(settings, "InputMode", 0);
    if (key == npos) return false;
    // The equals sign may come after blanks (or anything else) following the key.
    const std::size_t equals = FindKey(settings, "=", key + 1);
    if (equals == npos) return false;
    return fsx::framework::RuntimeAtol(LineValue(settings, equals + 1)) > 0;
}

bool IsNoteOnIn(std::string_view switchText) {
    constexpr std::string_view kKey = "Note=";
    const std::size_t key = FindKey(switchText, kKey, 0);
    if (key == npos) return false;
    const std::size_t value = key + kKey.size();
    if (value >= switchText.size()) return false;
    return fsx::framework::RuntimeAtol(LineValue(switchText, value)) > 0;
}

void ReadNoteDisplayFlagsFrom(std::string_view settings, NoteDisplayFlags& flags) {
    constexpr std::string_view kSection = "[Note_";
    constexpr std::string_view kDisp = "Disp=";
    // A section name of two digits and its bracket: "[Note_01]".
    constexpr std::size_t kSectionNameBytes = 9;

    std::size_t p = 0;
    std::size_t n = 0;
    while (n < flags.size()) {
        const std::size_t section = FindKey(settings, kSection, p);
        if (section == npos) break;
        // A text that ends inside the section name has no "Disp=" after it.
        const std::size_t from = BoundaryFrom(settings, section, section + kSectionNameBytes);
        if (from >= settings.size()) break;
        const std::size_t disp = FindKey(settings, kDisp, from);
        if (disp == npos) break;
        p = disp + kDisp.size();
        // The number runs as far as atol reads it, not only to the end of the line.
        flags[n++] =
            static_cast<unsigned char>(fsx::framework::RuntimeAtol(settings.substr(p)) & 0xFF);
        if (p >= settings.size()) break;
    }
}
