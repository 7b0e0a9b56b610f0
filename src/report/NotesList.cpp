// The notes list: the notes element table written as nested elements, each displayed note with
// its text lines, for the note groups that are switched on.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "src/report/NoteIndex.h"
#include "src/report/NotesElementTable.h"
#include "src/report/ReportWriter.h"
#include "src/report/XmlOutput.h"

using fsx::report::kNotesElementRows;
using fsx::report::kNotesElementTable;
using fsx::report::NoteIndex;

namespace {

constexpr std::string_view kDispMarker = "<Disp>";
constexpr std::string_view kValueMarker = "<Value>";
constexpr std::string_view kLineMarker = "<Line>";
constexpr std::string_view kLineEndMarker = "</Line>";

// The first row after the subtree of row a.
int SubtreeEnd(int a) {
    int e = a + 1;
    while (e < kNotesElementRows && kNotesElementTable[e].id > 0 &&
           kNotesElementTable[e].level > kNotesElementTable[a].level) {
        ++e;
    }
    return e;
}

// The text of a "<Line>" line: after its first marker, without any end marker.
std::string LineText(const std::string& line, std::size_t marker) {
    std::string_view rest = std::string_view(line).substr(marker + kLineMarker.size());
    std::string text;
    text.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size();) {
        if (rest.substr(i, kLineEndMarker.size()) == kLineEndMarker) {
            i += kLineEndMarker.size();
        } else {
            text += rest[i++];
        }
    }
    return text;
}

}  // namespace

const NoteIndex& ReportWriter::Notes() {
    static const NoteLines kNoLines;
    if (notesIndex_ == nullptr) {
        // Outside WriteNotesList: an index for this one question.
        transientIndex_ = std::make_unique<NoteIndex>(noteLines != nullptr ? *noteLines : kNoLines);
        return *transientIndex_;
    }
    return *notesIndex_;
}

int ReportWriter::IsNoteDisplayed(std::int32_t id) {
    if (noteLines == nullptr) {
        return 0;
    }
    const NoteLines& lines = *noteLines;
    for (std::size_t k : Notes().LinesOf(id)) {
        if (k + 3 >= lines.size()) {
            continue;
        }
        std::size_t disp = lines[k + 3].find(kDispMarker);
        if (disp == std::string::npos) {
            continue;
        }
        std::size_t after = disp + kDispMarker.size();
        return after < lines[k + 3].size() && lines[k + 3][after] == '1' ? 1 : 0;
    }
    return 0;
}

void ReportWriter::WriteNoteLines(std::int32_t id, int level, XmlOutput* out) {
    if (noteLines == nullptr || out == nullptr) {
        return;
    }
    const NoteLines& lines = *noteLines;
    std::vector<std::size_t> at = Notes().LinesOf(id);
    if (at.empty()) {
        return;
    }
    std::size_t k = at.front();
    if (k + 4 >= lines.size() || lines[k + 4].find(kValueMarker) == std::string::npos) {
        return;
    }
    for (std::size_t j = k + 5; j < lines.size(); ++j) {
        std::size_t marker = lines[j].find(kLineMarker);
        if (marker == std::string::npos) {
            break;
        }
        // A failed write shows at the caller's next tag.
        if (out->WriteElement("Line", LineText(lines[j], marker), level) == 0) {
            break;
        }
    }
}

bool ReportWriter::IsSubtreeWritten(int row) {
    const auto& r = kNotesElementTable[row];
    if (noteDisplayFlags == nullptr ||
        (*noteDisplayFlags)[static_cast<std::size_t>(r.group)] == 0) {
        return false;
    }
    if (IsNoteDisplayed(r.id) == 1) {
        return true;
    }
    int e = SubtreeEnd(row);
    for (int child = row + 1; child < e; child = SubtreeEnd(child)) {
        if (IsSubtreeWritten(child)) {
            return true;
        }
    }
    return false;
}

int ReportWriter::WriteNotesBlock(int row, XmlOutput* out) {
    if (out == nullptr || row < 0 || row >= kNotesElementRows) {
        return 0;
    }
    const auto& r = kNotesElementTable[row];
    int e = SubtreeEnd(row);
    if (!IsSubtreeWritten(row)) {
        return e;
    }
    // A hidden row whose subtree has displayed notes is written as a bare container: its tags
    // around the displayed rows below it, without lines of its own.
    if (out->WriteStartTag(r.element, r.level) == 0) {
        return 0;
    }
    if (IsNoteDisplayed(r.id) == 1) {
        WriteNoteLines(r.id, r.level + 1, out);
    }
    for (int child = row + 1; child < e;) {
        child = WriteNotesBlock(child, out);
        if (child == 0) {
            return 0;
        }
    }
    if (out->WriteEndTag(r.element, r.level) == 0) {
        return 0;
    }
    return e;
}

int ReportWriter::WriteNotesList(XmlOutput* out) {
    if (out == nullptr) {
        return 0;
    }
    static const NoteLines kNoLines;
    NoteIndex index(noteLines != nullptr ? *noteLines : kNoLines);
    notesIndex_ = &index;
    struct Reset {
        const NoteIndex*& p;
        ~Reset() { p = nullptr; }
    } reset{notesIndex_};

    if (out->WriteStartTag("ListNotesNonConsolidated", 2) == 0) {
        return 0;
    }
    for (int r = 0; r < kNotesElementRows && kNotesElementTable[r].id > 0;) {
        r = WriteNotesBlock(r, out);
        if (r == 0) {
            return 0;
        }
    }
    return out->WriteEndTag("ListNotesNonConsolidated", 2) != 0;
}
