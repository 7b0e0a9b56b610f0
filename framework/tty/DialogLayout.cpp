/*
 * Converts dialog units to cells and then widens the layout until texts fit. LayOutDialog gives
 * the raw layout, FitTexts changes it in place, and CentreIn places the final size, so they are
 * called in that order. Fitting alters columns but no rows.
 */
#include "framework/tty/DialogLayout.h"

#include <algorithm>
#include <limits>

namespace fsx::framework::tty {

int UnitsToCells(int units, int perCell) {
    // floor((2 * units + perCell) / (2 * perCell)): the nearest cell, halves up.
    long long num = 2LL * units + perCell, den = 2LL * perCell;
    // Division truncates towards zero, so negative results need the correction to floor: -7 units
    // at 4 per cell give -10 / 8 = -1, which becomes -2.
    long long q = num / den;
    if (num % den != 0 && num < 0) --q;
    return static_cast<int>(q);
}

CellRect ControlCells(const ControlTemplate& c) {
    CellRect r;
    r.col = UnitsToCells(c.x, kUnitsPerCellX);
    r.row = UnitsToCells(c.y, kUnitsPerCellY);
    // The size is the distance between rounded edges, not the rounded size: x = 3 and cx = 6 give
    // edges 1 and 2, so one cell, though 6 units alone would round to 2.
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

namespace {

// True when a control other than i takes the cell.
bool Taken(const WindowLayout& layout, const std::vector<TextFit>& fits, std::size_t i, int row,
           int col) {
    for (std::size_t k = 0; k < layout.controls.size() && k < fits.size(); ++k) {
        if (k == i || !fits[k].occupies) continue;
        const CellRect& o = layout.controls[k];
        if (!o.Contains(row, col)) continue;
        if (!fits[k].frameOnly) return true;
        // The inside of a frame-only control is free, so a label in a group box can run on up to
        // its border.
        if (row == o.row || row == o.Bottom() - 1 || col == o.col || col == o.Right() - 1)
            return true;
    }
    return false;
}

// Room for the text of control i; at most room columns are added.
void Fit(WindowLayout& layout, const std::vector<TextFit>& fits, std::size_t i, int room) {
    const TextFit& f = fits[i];
    CellRect& r = layout.controls[i];
    if (f.rows <= 0 || f.cells <= r.cols) return;
    if (f.runOn) {
        while (r.cols < f.cells && r.Right() < layout.clientCols) {
            bool free = true;
            for (int row = f.row; row < f.row + f.rows && free; ++row)
                free = !Taken(layout, fits, i, row, r.Right());
            if (!free) break;
            ++r.cols;
        }
    }
    int add = std::min(f.cells - r.cols, room);
    if (add <= 0) return;
    // New columns go in at the old right edge. With at = 7 and add = 3, a control at column 10
    // moves to 13, while one reaching across column 7 grows by 3.
    int at = r.Right();
    for (std::size_t k = 0; k < layout.controls.size(); ++k) {
        CellRect& o = layout.controls[k];
        if (k == i)
            o.cols += add;
        else if (o.col >= at)
            o.col += add;
        else if (o.Right() > at)
            o.cols += add;
    }
    layout.clientCols += add;
    layout.cols += add;
}

}  // namespace

int FitTexts(WindowLayout& layout, const std::vector<TextFit>& fits, int maxCols) {
    std::size_t n = std::min(fits.size(), layout.controls.size());
    for (std::size_t i = 0; i < n; ++i)
        if (fits[i].forced) Fit(layout, fits, i, std::numeric_limits<int>::max() / 4);
    // Taken between the passes, so that unforced texts do not count towards the needed width.
    int needed = layout.cols;
    for (std::size_t i = 0; i < n; ++i)
        if (!fits[i].forced) Fit(layout, fits, i, std::max(0, maxCols - layout.cols));
    return needed;
}

CellRect CentreIn(const CellRect& area, int rows, int cols) {
    CellRect r;
    r.rows = rows;
    r.cols = cols;
    // An odd spare row goes below: 10 rows in 25 leave 7 above and 8 below.
    r.row = area.row + std::max(0, (area.rows - rows) / 2);
    r.col = area.col + std::max(0, (area.cols - cols) / 2);
    return r;
}

}  // namespace fsx::framework::tty
