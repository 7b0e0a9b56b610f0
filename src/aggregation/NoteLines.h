// The notes text as lines, and the switches of the 50 note groups.
#pragma once

#include <array>
#include <string>
#include <vector>

using NoteLines = std::vector<std::string>;  // code page 932 lines, in text order
using NoteDisplayFlags = std::array<unsigned char, 50>;

// The one table of the program (static storage duration).
NoteDisplayFlags& TheNoteDisplayFlags();
