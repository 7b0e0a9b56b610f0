// Which part of a one-line edit's text its cells show: the horizontal scrolling of an edit.
//
// The caret always stays inside the field (a caret after the last character needs a cell of
// its own); the view moves only as far as needed, and comes back when the text shrinks, so the
// field is used as far as the text allows. A text that fits is aligned as the edit's style
// says. A bordered right-aligned field may show the caret after its last character on the
// border cell, so that its text ends flush with the border as on Windows.
#pragma once

#include <cstddef>
#include <vector>

#include "framework/tty/TextWidth.h"

namespace fsx::framework::tty {

enum class Align { Left, Centre, Right };

struct EditView {
    std::size_t first = 0;  // the first character shown
    std::size_t count = 0;  // how many characters are shown
    int offset = 0;         // the cells before the first character shown
    int caretCol = 0;       // the caret's cell, from the field's first cell
};

// caret is the index of the character the caret stands before (chars.size(): at the end);
// first is where the view stood before.
EditView ScrollEdit(const std::vector<TextChar>& chars, std::size_t caret, int width,
                    std::size_t first, Align align, bool caretOnBorder);

// The character index of a byte offset (a caret or selection end) of a code page 932 text.
std::size_t CharIndexOf(const std::vector<TextChar>& chars, std::size_t byteOffset);

}  // namespace fsx::framework::tty
