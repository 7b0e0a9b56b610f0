// What the terminal is sent to show a canvas: the cells that differ from what it shows already,
// each run of them after one cursor address, styles switched only where they change.
//
// The screen compare is the terminal front end's own (it keeps what the terminal shows), so
// the changed cells go out directly in the terminal's own sequences (looked up once from its
// terminfo entry, Terminal.h) rather than through a second screen model. Frames and bars are
// drawn with the box-drawing characters of UTF-8; a character the terminal would take as a
// control is never sent (a question mark stands for it).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "framework/tty/Canvas.h"

namespace fsx::framework::tty {

struct TerminalSequences {
    // Every attribute and colour back to the terminal's normal.
    std::string reset;
    // For each style, with and without underline ([style * 2 + underline]): reset, then the
    // style's attributes and colours.
    std::array<std::string, kStyleCount * 2> styles;
    // The cursor to (row, col), counted from 0. Empty: the common ANSI form "ESC [ r ; c H".
    std::function<void(int row, int col, std::string& out)> moveTo;
    // Writing the bottom-right cell would scroll the screen (automatic margins without the
    // delayed wrap): that cell is then left as it is.
    bool lastCellScrolls = false;
    // A bar's cell: the full block, or a blank where the locale cannot show the block (the
    // bar's style is then reverse video).
    std::string block = "\u2588";
};

class ScreenWriter {
  public:
    explicit ScreenWriter(TerminalSequences sequences) : seq_(std::move(sequences)) {}

    // Appends to out what turns the screen from shown into next, and makes shown the same as
    // next; every cell when all (the screen's content is unknown) or the sizes differ. The
    // attributes are normal afterwards and the cursor stands wherever the last cell left it.
    void Frame(Canvas& shown, const Canvas& next, bool all, std::string& out) const;
    // Appends the cursor address of (row, col).
    void MoveTo(int row, int col, std::string& out) const;

  private:
    TerminalSequences seq_;
};

}  // namespace fsx::framework::tty
