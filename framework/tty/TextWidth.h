// Text as the terminal shows it: characters, their cells, and labels with their mnemonic.
//
// A character takes the cells that the C library's wcwidth gives it in a UTF-8 locale: two for
// East Asian wide and full-width characters, none for combining marks, one otherwise. ncurses
// measures with the same function, so the layout and the screen agree. A character that the
// terminal cannot show (a control character, a byte that does not decode) is shown as one '?'.
// Texts come in as code page 932 and leave as UTF-8.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fsx::framework::tty {

// Makes LC_CTYPE a UTF-8 locale: the environment's when it is one, else C.UTF-8. False when no
// UTF-8 locale is available (wide characters are then measured as one cell).
bool EnsureUtf8Locale();

// The cells of one character (Unicode scalar value): 0, 1 or 2; -1 when it is not printable.
int CharWidth(char32_t c);

// One character of a text: where it starts in the code page 932 text, its UTF-8 form and the
// cells it takes (at least 1: combining marks are joined to the character before them).
struct TextChar {
    std::size_t offset = 0;
    std::string utf8;
    int width = 1;
};

// The characters of a code page 932 text.
std::vector<TextChar> CharsOfCp932(std::string_view cp932);
// The characters of a UTF-8 text (offsets into it); bytes that do not decode are '?'.
std::vector<TextChar> CharsOfUtf8(std::string_view utf8);

int WidthOf(const std::vector<TextChar>& chars);
int Utf8Width(std::string_view utf8);
int Cp932Width(std::string_view cp932);

// The longest prefix of chars (as a count) that fits into cells.
std::size_t FitCount(const std::vector<TextChar>& chars, int cells);

// A label as the dialog shows it: "&X" becomes "X" with X underlined, "&&" one "&" (unless the
// control takes no prefix), so "(&S)" reads "(S)".
struct Label {
    std::vector<TextChar> chars;
    int mnemonic = -1;  // index into chars of the underlined character, or -1
};
Label MakeLabel(std::string_view cp932, bool prefix = true);

// The same as CharsOfCp932 and MakeLabel for texts met before: windows are repainted with the
// same texts over and over, and converting them is most of painting them. What is answered
// stays valid as long as it is held.
std::shared_ptr<const std::vector<TextChar>> RememberedChars(std::string_view cp932);
std::shared_ptr<const Label> RememberedLabel(std::string_view cp932, bool prefix = true);

}  // namespace fsx::framework::tty
