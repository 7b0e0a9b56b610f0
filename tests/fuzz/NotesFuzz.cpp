// The stored notes texts on any content: the switch and settings texts (their keys and
// numbers), the lines of the notes text, the index of the notes in them, and the notes list
// that the report makes of them (with every note group on), which must stay well formed.
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <fstream>
#include <iterator>
#include <vector>

#include "FuzzSupport.h"
#include "framework/File.h"
#include "framework/RuntimeNumber.h"
#include "src/aggregation/NoteLines.h"
#include "src/aggregation/NoteTexts.h"
#include "src/report/NoteIndex.h"
#include "src/report/ReportWriter.h"
#include "src/report/XmlOutput.h"

using fsx::fuzz::Check;

namespace {

// The runtime's atol with a 32-bit long, from the C library (base 10, clamped).
std::int32_t ReferenceAtol(const std::string& text) {
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

// The tags pair up and have names; texts hold no markup but entity references (a text may
// hold line ends: a lone CR or LF stays inside its note line).
void CheckWellFormed(const std::string& xml) {
    std::vector<std::string_view> open;
    auto isName = [](std::string_view n) {
        if (n.empty()) return false;
        for (char c : n)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.'))
                return false;
        return true;
    };
    const std::string_view all(xml);
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t tag = all.find('<', at);
        const std::string_view text =
            all.substr(at, tag == std::string_view::npos ? all.npos : tag - at);
        Check(text.find_first_of(">\"'") == std::string_view::npos, "markup in a text", text);
        for (std::size_t amp = text.find('&'); amp != std::string_view::npos;
             amp = text.find('&', amp + 1)) {
            const std::string_view ref = text.substr(amp);
            Check(ref.starts_with("&amp;") || ref.starts_with("&lt;") || ref.starts_with("&gt;") ||
                      ref.starts_with("&quot;") || ref.starts_with("&apos;"),
                  "a bare ampersand in a text", text);
        }
        if (tag == std::string_view::npos) break;
        const std::size_t close = all.find('>', tag);
        Check(close != std::string_view::npos, "a tag without its end", all.substr(tag));
        std::string_view name = all.substr(tag + 1, close - tag - 1);
        at = close + 1;
        if (name.starts_with('/')) {
            name.remove_prefix(1);
            Check(!open.empty() && open.back() == name, "an end tag that closes nothing", name);
            open.pop_back();
        } else {
            Check(isName(name), "a tag name that is none", name);
            open.push_back(name);
        }
    }
    Check(open.empty(), "tags left open", xml);
}

void CheckNotesList(NoteLines& lines) {
    static const bool mapped = (fsx::fuzz::Scratch::Get().MapDriveC(), true);
    (void)mapped;
    NoteDisplayFlags flags;
    flags.fill(1);
    ReportWriter writer;
    writer.notesPresent = 1;
    writer.noteLines = &lines;
    writer.noteDisplayFlags = &flags;
    {
        CFile file;
        XmlOutput out;
        Check(out.Open(&file, "C:\\notes.xml") == 0, "cannot open the notes file");
        Check(writer.WriteNotesList(&out) == 1, "the notes list is not written");
        out.Close();
    }
    std::ifstream in(fsx::fuzz::Scratch::Get().Path() / "notes.xml", std::ios::binary);
    CheckWellFormed(std::string(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    Check(fsx::framework::RuntimeAtol(text) == ReferenceAtol(text), "RuntimeAtol is not atol",
          text);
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
        for (std::size_t at : index.LinesOf(id))
            Check(at < lines.size(), "an index past the lines");
    }
    CheckNotesList(lines);
    return 0;
}
