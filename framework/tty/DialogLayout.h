// Dialog templates laid out in terminal cells.
//
// A cell is 4 dialog units wide and 8 high. Every edge of a window or control is converted on
// its own (rounded to the nearest cell, halves up), so that neighbours that touch in dialog
// units touch in cells and nothing overlaps that did not overlap before. A control of some size
// keeps at least one cell each way. A window adds a frame of one cell around its client area;
// the caption stands in the top line of the frame.
//
// A cell of 4 units is wider than most characters of the dialog font, so a text can need more
// cells than its box has. FitTexts makes room rather than cut a character: a label runs on
// into the free cells to its right, and where those are too few, columns are added to the
// window at the label's right edge.
#pragma once

#include <vector>

#include "framework/DialogTemplate.h"

namespace fsx::framework::tty {

inline constexpr int kUnitsPerCellX = 4;
inline constexpr int kUnitsPerCellY = 8;

// units / perCell rounded to the nearest integer, halves up (also for negative units).
int UnitsToCells(int units, int perCell);

struct CellRect {
    int row = 0, col = 0, rows = 0, cols = 0;
    int Bottom() const { return row + rows; }  // one past the last row
    int Right() const { return col + cols; }   // one past the last column
    bool Contains(int r, int c) const {
        return r >= row && r < Bottom() && c >= col && c < Right();
    }
    bool operator==(const CellRect&) const = default;
};

// A control's cells, relative to the top-left cell of its dialog's client area.
CellRect ControlCells(const ControlTemplate& control);

struct WindowLayout {
    int rows = 0, cols = 0;              // the whole window, frame included
    int clientRows = 0, clientCols = 0;  // inside the frame
    std::vector<CellRect> controls;      // per control of the template, relative to the client area
};
WindowLayout LayOutDialog(const DialogTemplate& dialog);

// What the text of control i asks of the layout.
struct TextFit {
    int row = 0, rows = 0;   // the rows of the text, relative to the client area; 0 rows: nothing
    int cells = 0;           // the cells the control needs from its left column on
    bool runOn = false;      // it may take the free cells to its right on its rows
    bool forced = false;     // it may widen the window without limit (a label of the template)
    bool occupies = true;    // it takes its cells from the others (false: hidden)
    bool frameOnly = false;  // only its frame takes cells (a group box)
};
// Makes room for every text of fits (one per control of layout), the forced ones first: the
// free cells to the right of the control (when it may run on), else columns added at its right
// edge: what stands right of them moves, what reaches across them widens. Unforced texts widen
// the window to at most maxCols (the screen); beyond that they stay cut. Answers the window's
// width after the forced texts, the least that shows every label whole.
int FitTexts(WindowLayout& layout, const std::vector<TextFit>& fits, int maxCols);

// Where a window of rows x cols stands when centred in an area (clamped to its top-left).
CellRect CentreIn(const CellRect& area, int rows, int cols);

}  // namespace fsx::framework::tty
