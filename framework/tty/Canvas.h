// A grid of terminal cells that the windows are painted into before the terminal shows it.
//
// Painting knows nothing of the terminal: it puts characters with a style into cells, clipped to
// a rectangle, and the terminal (Terminal.h) turns styles into attributes and colours. A wide
// character takes its cell and the one after it (which then holds no character of its own);
// writing over either half blanks the other, and a wide character that would stand in the last
// cell of its clip is shown as a blank, so a character is never cut in half. Lines of frames and
// bars are kept as line kinds, so that the terminal can draw them with its own line characters.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/tty/DialogLayout.h"
#include "framework/tty/TextWidth.h"

namespace fsx::framework::tty {

enum class Style : unsigned char {
    Screen,       // behind the windows
    Face,         // a window's surface and its labels
    Frame,        // a window's frame
    Title,        // the caption in the frame
    Disabled,     // a disabled control's text
    Field,        // an edit's text
    FieldFocus,   // the focused edit's text
    Selection,    // the selected text of the focused edit, the chosen entry of a list
    Button,       // a push button's face
    ButtonFocus,  // the focused button (push or radio)
    BarFill,      // the done part of a progress bar
    BarEmpty,     // the rest of a progress bar
    Icon,         // a message box's warning or stop icon
    InfoIcon,     // a message box's information or question icon
    Hint,         // the key-hint line at the bottom of the screen, and the loading line
    Error,        // a message of the terminal front end (too small, a refused file name)
};
inline constexpr int kStyleCount = static_cast<int>(Style::Error) + 1;

enum class LineKind : unsigned char {
    None,
    Horizontal,
    Vertical,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Block
};

// A character's UTF-8 (its base and marks), kept in the cell itself so that cells copy and
// compare cheaply; marks beyond the room are left out.
class Glyph {
  public:
    static constexpr std::size_t kRoom = 14;
    Glyph() = default;  // a blank
    explicit Glyph(std::string_view utf8) { Set(utf8); }
    void Set(std::string_view utf8);
    std::string_view View() const { return std::string_view(bytes_, size_); }
    // The bytes past size_ are always zero, so the whole room compares at once (the screen
    // compares every cell with the one shown on each repaint).
    bool operator==(const Glyph& o) const {
        return size_ == o.size_ && std::memcmp(bytes_, o.bytes_, kRoom) == 0;
    }

  private:
    char bytes_[kRoom] = {' '};
    unsigned char size_ = 1;
    unsigned char spare_ = 0;  // fills what would be padding, so cells compare as bytes
};

struct Cell {
    Glyph text;               // empty for the right half of a wide character
    unsigned char width = 1;  // 0 for the right half of a wide character
    Style style = Style::Screen;
    bool underline = false;
    LineKind line = LineKind::None;
    bool operator==(const Cell&) const = default;
};
// A cell has no padding, so equal cells are equal bytes: rows and cells compare and copy as
// bytes (the screen compares every changed row with what it shows on each repaint).
static_assert(std::has_unique_object_representations_v<Cell>);

class Canvas {
  public:
    Canvas() = default;
    Canvas(int rows, int cols) { Resize(rows, cols); }

    void Resize(int rows, int cols);
    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    CellRect Area() const { return CellRect{0, 0, rows_, cols_}; }

    const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
    // The cells of a row, left to right.
    const Cell* Row(int row) const { return cells_.data() + Index(row, 0); }
    Cell* MutableRow(int row) { return cells_.data() + Index(row, 0); }

    // Blanks the cells of r (clipped to the canvas) in style.
    void Fill(const CellRect& r, Style style);
    // Blanks every cell outside the rectangles kept in style (what is behind windows that
    // paint all of their own cells).
    void FillAround(const std::vector<CellRect>& kept, Style style);
    // Writes chars from (row, col) on, no further than the column limit (exclusive) nor the
    // canvas; answers the column after the last cell written. underlineIndex marks one char.
    int Put(int row, int col, const std::vector<TextChar>& chars, Style style, int limit,
            int underlineIndex = -1);
    int PutUtf8(int row, int col, std::string_view utf8, Style style, int limit);
    // One line cell.
    void PutLine(int row, int col, LineKind line, Style style);
    // A frame on the border cells of r.
    void Frame(const CellRect& r, Style style);
    // Sets the style of cells already written (keeps their characters).
    void Restyle(const CellRect& r, Style style);

    // The row as text (lines as box-drawing characters), for tests and diagnostics.
    std::string RowText(int row) const;

  private:
    std::size_t Index(int row, int col) const {
        return static_cast<std::size_t>(row) * cols_ + col;
    }
    bool Inside(int row, int col) const {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_;
    }
    // Makes cell (row, col) free for a new character: blanks the other half of a wide one.
    void Free(int row, int col);

    int rows_ = 0, cols_ = 0;
    std::vector<Cell> cells_;
};

}  // namespace fsx::framework::tty
