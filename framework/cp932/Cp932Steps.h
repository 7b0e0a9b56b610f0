// Part of the code page 932 toolkit (see Cp932.h): stepping through a text one character at a
// time, as carets and scans do. A lead byte at the very end of a text counts as one character
// of its own; steps never leave the text.
#pragma once

#include <cstddef>
#include <string_view>

namespace fsx::cp932 {

// The number of bytes of the character at pos (pos < text.size()): 2 for a lead byte with a
// byte after it, else 1.
std::size_t CharLength(std::string_view text, std::size_t pos);

// The character boundary after the one at pos (the text's size at or past its end).
std::size_t NextBoundary(std::string_view text, std::size_t pos);

// The character boundary before pos (0 at the start).
std::size_t PreviousBoundary(std::string_view text, std::size_t pos);

}  // namespace fsx::cp932
