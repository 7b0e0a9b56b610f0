// The program's own templates laid out in the terminal's cells.
#include <gtest/gtest.h>

#include "framework/DialogTemplate.h"
#include "framework/tty/DialogLayout.h"
#include "src/resources/DialogTemplates.h"

namespace fsx::framework::tty {
namespace {

const ControlTemplate& ControlOf(const DialogTemplate& t, int id) {
    for (const ControlTemplate& c : t.controls)
        if (c.id == id) return c;
    ADD_FAILURE() << "no control " << id;
    return t.controls.front();
}

TEST(DialogLayout, ConditionsAndProgressTemplates) {
    resources::RegisterDialogTemplates();
    const DialogTemplate* conditions = FindDialogTemplate(resources::kConditionsDialog);
    ASSERT_NE(conditions, nullptr);
    WindowLayout w = LayOutDialog(*conditions);
    EXPECT_EQ(w.cols, 72);  // 70 cells of client area and the frame
    EXPECT_EQ(w.rows, 23);
    struct Case {
        int id;
        CellRect cells;
    } cases[] = {
        {1005, {1, 2, 1, 9}},    // 事業所名
        {1006, {1, 18, 1, 42}},  // the company
        {1008, {4, 18, 1, 42}},  // the period, 28 units down: 3.5 rounds to 4
        {1016, {6, 18, 2, 5}},   // start month
        {1011, {6, 24, 2, 6}},   // 月度(S) gets 6 cells, so its text is cut
        {1012, {6, 31, 2, 2}},   // ～
        {1000, {6, 34, 2, 5}},   // end month
        {1019, {9, 19, 1, 44}},  {1020, {11, 19, 1, 44}},  // 84 units: 10.5 rounds up
        {1014, {13, 2, 5, 67}},                            // the group box
        {1015, {15, 3, 2, 49}},  {1001, {15, 53, 2, 14}},
        {1002, {18, 39, 2, 14}}, {1003, {18, 54, 2, 15}},
    };
    for (const Case& c : cases) {
        std::size_t i = &ControlOf(*conditions, c.id) - conditions->controls.data();
        EXPECT_EQ(w.controls[i], c.cells) << "control " << c.id;
    }

    const DialogTemplate* progress = FindDialogTemplate(resources::kProgressWindow);
    ASSERT_NE(progress, nullptr);
    WindowLayout p = LayOutDialog(*progress);
    EXPECT_EQ(p.cols, 57);
    EXPECT_EQ(p.rows, 8);
    EXPECT_EQ(p.controls[0], (CellRect{1, 1, 3, 53}));  // the overall bar
    EXPECT_EQ(p.controls[1], (CellRect{4, 1, 1, 53}));  // the detail bar
}

}  // namespace
}  // namespace fsx::framework::tty
