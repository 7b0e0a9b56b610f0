#include "framework/tty/DialogLayout.h"

#include <algorithm>

namespace fsx::framework::tty {

int UnitsToCells(int units, int perCell) {
    // floor((2 * units + perCell) / (2 * perCell)): the nearest cell, halves up.
    long long num = 2LL * units + perCell, den = 2LL * perCell;
    long long q = num / den;
    if (num % den != 0 && num < 0) --q;
    return static_cast<int>(q);
}

CellRect ControlCells(const ControlTemplate& c) {
    CellRect r;
    r.col = UnitsToCells(c.x, kUnitsPerCellX);
    r.row = UnitsToCells(c.y, kUnitsPerCellY);
    r.cols = UnitsToCells(c.x + c.cx, kUnitsPerCellX) - r.col;
    r.rows = UnitsToCells(c.y + c.cy, kUnitsPerCellY) - r.row;
    if (c.cx > 0) r.cols = std::max(r.cols, 1);
    if (c.cy > 0) r.rows = std::max(r.rows, 1);
    r.cols = std::max(r.cols, 0);
    r.rows = std::max(r.rows, 0);
    return r;
}

WindowLayout LayOutDialog(const DialogTemplate& dialog) {
    WindowLayout layout;
    layout.clientCols = std::max(UnitsToCells(dialog.cx, kUnitsPerCellX), 1);
    layout.clientRows = std::max(UnitsToCells(dialog.cy, kUnitsPerCellY), 1);
    layout.cols = layout.clientCols + 2;
    layout.rows = layout.clientRows + 2;
    layout.controls.reserve(dialog.controls.size());
    for (const ControlTemplate& c : dialog.controls) layout.controls.push_back(ControlCells(c));
    return layout;
}

CellRect CentreIn(const CellRect& area, int rows, int cols) {
    CellRect r;
    r.rows = rows;
    r.cols = cols;
    r.row = area.row + std::max(0, (area.rows - rows) / 2);
    r.col = area.col + std::max(0, (area.cols - cols) / 2);
    return r;
}

}  // namespace fsx::framework::tty
