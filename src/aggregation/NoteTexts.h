// Reading the stored texts of the notes: the switch text (kind 0, "Note=<n>"), the settings
// text (kind 100, "InputMode=<n>" and one "[Note_..]" section per note group with "Disp=<n>")
// and the numbers in them. Pure functions over code page 932 text: the host calls live in
// StatementAggregator. A key that is missing or malformed reads as off or 0, never as an error.
#pragma once

#include <cstdint>
#include <string_view>

#include "src/aggregation/NoteLines.h"

// True when the settings text has "InputMode", then (after any text) "=" and a number above 0
// before the end of that line.
bool IsInputModeOnIn(std::string_view settings);

// True when the switch text has "Note=" followed by a number above 0 before the end of that
// line.
bool IsNoteOnIn(std::string_view switchText);

// Entry i of flags becomes the low byte of the number after "Disp=" in the i-th "[Note_"
// section, in text order; at most 50 entries, the others are left as they are. A section
// without "Disp=" takes the next one's. Never reads past the end of the text.
void ReadNoteDisplayFlagsFrom(std::string_view settings, NoteDisplayFlags& flags);
