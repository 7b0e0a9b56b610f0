// The stored notes texts on any content: the switch and settings texts (their keys and
// numbers), the lines of the notes text and the index of the notes in them.
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "src/aggregation/NoteLines.h"
#include "src/aggregation/NoteTexts.h"
#include "src/report/NoteIndex.h"

using fsx::fuzz::Check;

namespace {

// The runtime's atol with a 32-bit long, from the C library (base 10, clamped).
std::int32_t ReferenceAtol(const std::string& text) {
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    Check(ReadLongValue(text) == ReferenceAtol(text), "ReadLongValue is not atol", text);
    (void)IsNoteOnIn(text);
    (void)IsInputModeOnIn(text);
    NoteDisplayFlags flags{};
    ReadNoteDisplayFlagsFrom(text, flags);

    NoteLines lines{"left over"};
    BuildNoteLines(text, lines);
    if (text.find('&') == std::string::npos) {
        // Without entities the lines joined by CR LF are the text again.
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            joined += lines[i];
            if (i + 1 < lines.size()) joined += "\r\n";
        }
        if (text.ends_with("\r\n")) joined += "\r\n";
        Check(joined == text, "the lines are not the text", text);
    }
    const fsx::report::NoteIndex index(lines);
    for (std::int32_t id : {0, 1, 7, 100, 1000, INT32_MAX}) {
        for (std::size_t at : index.LinesOf(id)) Check(at < lines.size(), "an index past the lines");
    }
    return 0;
}
