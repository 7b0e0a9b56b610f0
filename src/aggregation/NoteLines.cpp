#include "src/aggregation/NoteLines.h"

#include <string_view>
#include <utility>

namespace {

// Every occurrence of from in text, found left to right in the input, becomes to. One linear
// pass: the result is built once instead of being edited in place.
std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to) {
    std::size_t hit = text.find(from);
    if (hit == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    while (hit != std::string::npos) {
        out.append(text, done, hit - done);
        out.append(to);
        done = hit + from.size();
        hit = text.find(from, done);
    }
    out.append(text, done, std::string::npos);
    return out;
}

}  // namespace

NoteDisplayFlags& TheNoteDisplayFlags() {
    static NoteDisplayFlags flags{};
    return flags;
}

void BuildNoteLines(std::string text, NoteLines& lines) {
    lines.clear();

    // "&amp;" goes first, so "&amp;lt;" ends as "<"; each pass sees only its own input, so
    // "&amp;amp;" ends as "&amp;".
    text = ReplaceAll(text, "&amp;", "&");
    text = ReplaceAll(text, "&lt;", "<");
    text = ReplaceAll(text, "&gt;", ">");
    text = ReplaceAll(text, "&apos;", "'");
    text = ReplaceAll(text, "&quot;", "\"");

    constexpr std::string_view kBreak = "\r\n";
    std::size_t hit = text.find(kBreak);
    if (hit == std::string::npos) {
        if (!text.empty()) lines.push_back(std::move(text));
        return;
    }
    std::size_t start = 0;
    while (hit != std::string::npos) {
        lines.emplace_back(text, start, hit - start);
        start = hit + kBreak.size();
        hit = text.find(kBreak, start);
    }
    // A last line without its CR LF is a line all the same.
    if (start < text.size()) lines.emplace_back(text, start, std::string::npos);
}
