// Labels of the statements: account names without blanks, brackets and the "(製)" mark.
#include <array>
#include <string_view>

#include "framework/cp932/Cp932.h"
#include "src/report/ReportWriter.h"

namespace {

using namespace std::string_view_literals;

// Tried in this order at every character boundary; the first that stands there is skipped.
constexpr std::array<std::string_view, 11> kDroppedStrings = {
    " "sv,           // blank
    "\x81\x40"sv,    // full-width blank
    "\x81\x79"sv,    // 【
    "\x81\x7A"sv,    // 】
    "\x81\x73"sv,    // 《
    "\x81\x74"sv,    // 》
    "\x81\x69"sv,    // （
    "\x81\x6A"sv,    // ）
    "\x81\x6D"sv,    // ［
    "\x81\x6E"sv,    // ］
    "(\x90\xBB)"sv,  // (製)
};

// True when a table string may start with the byte: any other byte begins a character that
// stays, so the table need not be tried there.
constexpr bool MayStartDropped(unsigned char c) {
    for (std::string_view d : kDroppedStrings) {
        if (static_cast<unsigned char>(d[0]) == c) {
            return true;
        }
    }
    return false;
}

// True when the table string s stands in text at i.
bool StandsAt(std::string_view text, std::size_t i, std::string_view s) {
    if (s.size() > text.size() - i) {
        return false;
    }
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (text[i + k] != s[k]) {
            return false;
        }
    }
    return true;
}

constexpr std::array<bool, 256> kMayStartDropped = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<std::size_t>(c)] = MayStartDropped(static_cast<unsigned char>(c));
    }
    return table;
}();

}  // namespace

int ReportWriter::CleanLabel(std::string_view text, std::string& result) {
    if (text.empty()) {
        return 0;
    }
    result.clear();
    std::size_t i = 0;
    std::size_t kept = 0;  // the characters from here to i stay; copied in one piece
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (kMayStartDropped[c]) {
            std::size_t dropped = 0;
            for (std::string_view s : kDroppedStrings) {
                if (StandsAt(text, i, s)) {
                    dropped = s.size();
                    break;
                }
            }
            if (dropped != 0) {
                result.append(text.substr(kept, i - kept));
                i += dropped;
                kept = i;
                continue;
            }
        }
        // A double-byte character is passed whole, so a table string is never found inside
        // one; a lead byte at the very end stays alone.
        i += fsx::cp932::IsLeadByte(c) && i + 1 < text.size() ? 2 : 1;
    }
    result.append(text.substr(kept));
    return 1;
}
