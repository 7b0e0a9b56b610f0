/*
 * Answers INI queries by reading and parsing the whole file anew at each call; nothing is cached,
 * so a change to the file shows at the next query. The parsed sections and entries keep file
 * order, and lookups take the first match. The integer reader goes through the string reader and
 * so shares its rules for defaults and trimming.
 */
#include "framework/Profile.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "framework/AsciiText.h"
#include "framework/AtomicFile.h"
#include "framework/cp932/Cp932.h"

namespace {

using fsx::framework::EqualsNoCase;

// '\r' is taken off only at the end, where a CRLF file leaves it after the split at '\n'.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

struct Entry {
    std::string key;
    std::string value;
};
struct Section {
    std::string name;
    std::vector<Entry> entries;
};

// Nothing means an unreadable file, an empty list one without sections; callers end up with the
// default in both cases.
std::optional<std::vector<Section>> ReadProfile(const char* fileName) {
    // As with the Windows profile functions, a file that cannot be read (a folder or a named
    // pipe of that name, a read error) is as if it were not there.
    std::optional<std::string> bytes =
        fsx::platform::ReadRegularFile(fileName != nullptr ? fileName : "");
    if (!bytes) return std::nullopt;
    const std::string& text = *bytes;
    std::vector<Section> sections;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without '\n' runs to the end of the text; pos then passes the size and the
        // loop ends.
        if (end == std::string::npos) end = text.size();
        std::string_view line = Trim(std::string_view(text).substr(pos, end - pos));
        pos = end + 1;
        // A semicolon starts a comment only at the front of a line: "a=1 ;x" has the value "1 ;x".
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // In code page 932 the byte of ']' can also be the second byte of a character, hence a
            // search by character. Without a closing bracket the rest of the line is the name:
            // "[Report" and "[Report]" both give "Report".
            std::size_t close = fsx::cp932::FindChar(line, ']');
            std::string_view name =
                line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1);
            sections.push_back({std::string(Trim(name)), {}});
            continue;
        }
        // Entries ahead of the first section header belong to no section and are dropped.
        if (sections.empty()) continue;
        // The first '=' splits the line: "a=b=c" is key "a" with value "b=c".
        std::size_t equals = fsx::cp932::FindChar(line, '=');
        if (equals == std::string_view::npos) continue;
        // Trimmed before the quotes come off, so blanks inside the quotes survive.
        std::string_view value = Trim(line.substr(equals + 1));
        // One pair of matching quotes around the value is taken off.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        sections.back().entries.push_back(
            {std::string(Trim(line.substr(0, equals))), std::string(value)});
    }
    return sections;
}

// The answer points into sections and is valid only as long as that list. Of two sections with the
// same name only the first is found; their entries are not merged.
const Section* FindSection(const std::vector<Section>& sections, std::string_view name) {
    for (const Section& s : sections)
        if (EqualsNoCase(s.name, name)) return &s;
    return nullptr;
}

// Copies a list of zero-terminated names with a final zero, cut to the buffer.
DWORD CopyList(const std::vector<std::string>& names, char* buffer, DWORD size) {
    if (size < 2) {
        if (size == 1) buffer[0] = '\0';
        return 0;
    }
    std::size_t at = 0;
    for (const std::string& name : names) {
        // Two bytes stay reserved for this name's zero and the list's final zero. With size 8 and
        // the names "ab" and "cdefg", "ab" takes 3 bytes, leaving room for "cde"; both zeros
        // follow and the answer is 6.
        std::string cut = fsx::cp932::CutAtBoundary(name, size - 2 - at);
        std::memcpy(buffer + at, cut.data(), cut.size());
        at += cut.size();
        buffer[at++] = '\0';
        if (cut.size() < name.size() || at >= size - 1) {
            buffer[at < size ? at : size - 1] = '\0';
            return static_cast<DWORD>(size - 2);
        }
    }
    buffer[at] = '\0';
    return static_cast<DWORD>(at);
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD size, const char* fileName) {
    if (buffer == nullptr || size == 0) return 0;
    std::optional<std::vector<Section>> profile = ReadProfile(fileName);
    // A null section lists the sections even when a key is given. The default plays no part in
    // lists: a missing file or section gives an empty one.
    if (section == nullptr || key == nullptr) {
        std::vector<std::string> names;
        if (profile) {
            if (section == nullptr) {
                for (const Section& s : *profile) names.push_back(s.name);
            } else if (const Section* s = FindSection(*profile, section)) {
                for (const Entry& e : s->entries) names.push_back(e.key);
            }
        }
        return CopyList(names, buffer, size);
    }
    std::string value;
    // Kept apart from value because a key with an empty value is found and must not fall back to
    // the default.
    bool found = false;
    if (profile) {
        if (const Section* s = FindSection(*profile, section)) {
            for (const Entry& e : s->entries)
                if (EqualsNoCase(e.key, key)) {
                    value = e.value;
                    found = true;
                    break;
                }
        }
    }
    if (!found) value = std::string(Trim(defaultValue != nullptr ? defaultValue : ""));
    // One byte is kept for the terminator. With size 4, two double-byte characters are cut to the
    // first one, since 3 bytes would split the second.
    std::string cut = fsx::cp932::CutAtBoundary(value, size - 1);
    std::memcpy(buffer, cut.data(), cut.size());
    buffer[cut.size()] = '\0';
    return static_cast<DWORD>(cut.size());
}

// The default travels as text and comes back through atoi when the key is missing. A value that is
// present but not a number gives 0, not the default; "12abc" gives 12, and negative numbers wrap
// to unsigned.
UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                           const char* fileName) {
    char text[64];
    std::string fallback = std::to_string(defaultValue);
    GetPrivateProfileStringA(section, key, fallback.c_str(), text, sizeof text, fileName);
    return static_cast<UINT>(std::atoi(text));
}
