// Dialog templates laid out in terminal cells.
//
// A cell is 4 dialog units wide and 8 high. Every edge of a window or control is converted on
// its own (rounded to the nearest cell, halves up), so that neighbours that touch in dialog
// units touch in cells and nothing overlaps that did not overlap before. A control of some size
// keeps at least one cell each way. A window adds a frame of one cell around its client area;
// the caption stands in the top line of the frame.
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

// Where a window of rows x cols stands when centred in an area (clamped to its top-left).
CellRect CentreIn(const CellRect& area, int rows, int cols);

}  // namespace fsx::framework::tty
