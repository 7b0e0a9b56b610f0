// Labels of the statements: account names without blanks, brackets and the "(製)" mark.
#include <array>
#include <string_view>

#include "framework/Cp932.h"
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

}  // namespace

int ReportWriter::CleanLabel(std::string_view text, std::string& result) {
    if (text.empty()) {
        return 0;
    }
    result.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        bool dropped = false;
        for (std::string_view s : kDroppedStrings) {
            if (text.substr(i, s.size()) == s) {
                i += s.size();
                dropped = true;
                break;
            }
        }
        if (dropped) {
            continue;
        }
        // A double-byte character is copied whole, so a table string is never found inside
        // one; a lead byte at the very end is copied alone.
        std::size_t width =
            fsx::cp932::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2
                                                                                               : 1;
        result.append(text.substr(i, width));
        i += width;
    }
    return 1;
}
