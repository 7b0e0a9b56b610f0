// The notes text as lines, and the switches of the 50 note groups.
#pragma once

#include <array>
#include <string>
#include <vector>

using NoteLines = std::vector<std::string>;  // code page 932 lines, in text order
using NoteDisplayFlags = std::array<unsigned char, 50>;

// The one table of the program (static storage duration).
NoteDisplayFlags& TheNoteDisplayFlags();

// Rebuilds lines from the stored notes text (what the application object's SetNoteLines does):
// the text is decoded by five passes, in this order, each over the previous pass's output:
// "&amp;" -> "&", "&lt;" -> "<", "&gt;" -> ">", "&apos;" -> "'", "&quot;" -> '"'. Then only the
// pair CR LF separates lines (a lone CR or LF stays inside its line); empty lines between
// separators are kept, a final CR LF ends the last line, and a text without any CR LF is one
// line unless it is empty. Whatever lines held before is removed.
void BuildNoteLines(std::string text, NoteLines& lines);
