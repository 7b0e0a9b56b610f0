#include "framework/tty/DialogLayout.h"

#include <gtest/gtest.h>

#include <utility>

#include "framework/DialogTemplate.h"

namespace fsx::framework::tty {
namespace {

TEST(DialogLayout, UnitsRoundToTheNearestCellHalvesUp) {
    struct Case {
        int units, perCell, cells;
    } cases[] = {
        {0, 4, 0},  {1, 4, 0},   {2, 4, 1},    {3, 4, 1},  {6, 4, 2},  {281, 4, 70}, {7, 8, 1},
        {28, 8, 4}, {84, 8, 11}, {167, 8, 21}, {-1, 4, 0}, {-2, 4, 0}, {-3, 4, -1},  {-6, 4, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitsToCells(c.units, c.perCell), c.cells) << c.units << "/" << c.perCell;
}

TEST(DialogLayout, EdgesAreConvertedSoThatNeighboursStillTouch) {
    // Width from the converted edges, not from the rounded width: 73+18 units end at 22.75.
    ControlTemplate c;
    c.x = 73;
    c.y = 49;
    c.cx = 18;
    c.cy = 12;
    EXPECT_EQ(ControlCells(c), (CellRect{6, 18, 2, 5}));
    // Something small keeps a cell each way.
    c.x = 1;
    c.cx = 1;
    c.y = 2;
    c.cy = 2;
    EXPECT_EQ(ControlCells(c), (CellRect{0, 0, 1, 1}));
}

// A template of the tests' own: the client area in whole cells (at least one each way) within a
// frame, and each control where its edges fall, in template order.
TEST(DialogLayout, ATemplateIsLaidOutInCellsWithinItsFrame) {
    DialogTemplate t;
    t.cx = 281;
    t.cy = 167;
    ControlTemplate month;
    month.x = 73;
    month.y = 49;
    month.cx = 18;
    month.cy = 12;
    ControlTemplate bar;
    bar.x = 7;
    bar.y = 7;
    bar.cx = 212;
    bar.cy = 22;
    t.controls = {month, bar};
    WindowLayout w = LayOutDialog(t);
    EXPECT_EQ(w.cols, 72);  // 70 cells of client area and the frame
    EXPECT_EQ(w.rows, 23);
    EXPECT_EQ(w.clientCols, 70);
    EXPECT_EQ(w.clientRows, 21);
    ASSERT_EQ(w.controls.size(), 2u);
    EXPECT_EQ(w.controls[0], (CellRect{6, 18, 2, 5}));
    EXPECT_EQ(w.controls[1], (CellRect{1, 2, 3, 53}));

    DialogTemplate empty;
    WindowLayout e = LayOutDialog(empty);
    EXPECT_EQ(std::make_pair(e.clientCols, e.clientRows), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(e.cols, e.rows), std::make_pair(3, 3));
    EXPECT_TRUE(e.controls.empty());
}

TEST(DialogLayout, WindowsAreCentredAndKeptOnTheScreen) {
    EXPECT_EQ(CentreIn(CellRect{0, 0, 30, 100}, 23, 72), (CellRect{3, 14, 23, 72}));
    EXPECT_EQ(CentreIn(CellRect{0, 0, 20, 60}, 23, 72), (CellRect{0, 0, 23, 72}));
    EXPECT_EQ(CentreIn(CellRect{5, 10, 9, 20}, 3, 10), (CellRect{8, 15, 3, 10}));
}

TEST(DialogLayout, TextsRunOnIntoFreeCellsElseTheWindowWidens) {
    // A window of 20 client columns: label a on row 0, its neighbour b, an edit c below that
    // reaches across, and d right of all of them.
    auto make = [] {
        WindowLayout w;
        w.clientCols = 20;
        w.clientRows = 4;
        w.cols = 22;
        w.rows = 6;
        w.controls = {{0, 0, 1, 4}, {0, 6, 1, 3}, {2, 0, 1, 12}, {2, 14, 1, 3}};
        return w;
    };
    auto text = [](int cells, bool runOn = true, bool forced = true) {
        TextFit f;
        f.rows = 1;
        f.cells = cells;
        f.runOn = runOn;
        f.forced = forced;
        return f;
    };
    struct Case {
        const char* what;
        TextFit a;
        int maxCols;
        std::vector<CellRect> cells;
        int cols, needed;
    } cases[] = {
        {"fits", text(4), 22, {{0, 0, 1, 4}, {0, 6, 1, 3}, {2, 0, 1, 12}, {2, 14, 1, 3}}, 22, 22},
        {"runs on up to its neighbour",
         text(6),
         22,
         {{0, 0, 1, 6}, {0, 6, 1, 3}, {2, 0, 1, 12}, {2, 14, 1, 3}},
         22,
         22},
        {"two columns added at its edge",
         text(8),
         22,
         {{0, 0, 1, 8}, {0, 8, 1, 3}, {2, 0, 1, 14}, {2, 16, 1, 3}},
         24,
         24},
        {"no run-on: added at once",
         text(6, false),
         22,
         {{0, 0, 1, 6}, {0, 8, 1, 3}, {2, 0, 1, 14}, {2, 16, 1, 3}},
         24,
         24},
        {"a program's text widens only to the screen",
         text(9, true, false),
         23,
         {{0, 0, 1, 7}, {0, 7, 1, 3}, {2, 0, 1, 13}, {2, 15, 1, 3}},
         23,
         22},
    };
    for (const Case& c : cases) {
        WindowLayout w = make();
        std::vector<TextFit> fits(4);
        fits[0] = c.a;
        EXPECT_EQ(FitTexts(w, fits, c.maxCols), c.needed) << c.what;
        EXPECT_EQ(w.controls, c.cells) << c.what;
        EXPECT_EQ(w.cols, c.cols) << c.what;
        EXPECT_EQ(w.clientCols, c.cols - 2) << c.what;
    }

    // Inside a group box only its frame is in the way; a hidden control is not.
    WindowLayout g;
    g.clientCols = 20;
    g.cols = 22;
    g.controls = {{0, 0, 5, 10}, {2, 1, 1, 3}, {2, 5, 1, 2}};
    std::vector<TextFit> fits(3);
    fits[0].frameOnly = true;
    fits[1] = text(12);
    fits[1].row = 2;
    fits[2].occupies = false;
    FitTexts(g, fits, 22);
    EXPECT_EQ(g.controls[1], (CellRect{2, 1, 1, 12}));  // 8 cells to the frame, 4 added there
    EXPECT_EQ(g.controls[0], (CellRect{0, 0, 5, 14}));
    EXPECT_EQ(g.cols, 26);
}

}  // namespace
}  // namespace fsx::framework::tty
