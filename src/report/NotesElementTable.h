// The notes element table: every note element the tax application knows, with its id, its
// nesting level in the file and its note group. The rows are written in table order; the
// closing row (id 0) ends the table.
#pragma once

#include <cstdint>

namespace fsx::report {

struct NotesElementRow {
    std::int16_t group;  // index into NoteDisplayFlags, 0 to 10
    std::int32_t id;     // matched against the "<ID>" lines of the notes
    std::int16_t level;  // nesting level of the element, 3 to 8
    const char* element;
};

inline constexpr int kNotesElementRows = 177;

// kNotesElementRows rows and the closing row.
extern const NotesElementRow kNotesElementTable[kNotesElementRows + 1];

}  // namespace fsx::report
