/*
 * Drives message boxes with single key events and checks how they are placed and painted. Each
 * test builds a request from MB_* flags and hands it to a view; Press takes one key and returns
 * the ID of the chosen button, or std::nullopt when the key answers nothing. Place works out the
 * frame from the owner and the screen, and Paint draws into that frame and returns the cursor
 * position.
 */
#include "framework/tty/MessageBoxView.h"

#include <gtest/gtest.h>

#include "framework/KeyState.h"
#include "framework/cp932/Cp932.h"

namespace fsx::framework::tty {
namespace {

KeyEvent Key(int vk, bool shift = false, bool ctrl = false, bool alt = false) {
    KeyEvent e;
    e.kind = KeyEvent::Kind::Key;
    e.key = KeyStroke{vk, shift, ctrl, alt};
    return e;
}

MessageBoxRequest Box(UINT type, std::string text = "text") {
    MessageBoxRequest r;
    r.text = std::move(text);
    r.caption = FSX_SJ("決算書");
    r.type = type;
    return r;
}

class MessageBoxViewTest : public ::testing::Test {
  protected:
    // Japanese text takes two columns a character only when it is measured in a UTF-8 locale, so
    // without one the test body does not run.
    void SetUp() override { ASSERT_TRUE(EnsureUtf8Locale()); }
};

TEST_F(MessageBoxViewTest, ButtonsAndTheirKeys) {
    MessageBoxView yesNo(Box(MB_YESNO | MB_ICONQUESTION));
    ASSERT_EQ(yesNo.Buttons().size(), 2u);
    EXPECT_EQ(yesNo.FocusedButton(), 0);  // the first button is the default
    EXPECT_EQ(yesNo.Press(Key(VK_RETURN)), IDYES);
    EXPECT_EQ(yesNo.Press(Key(VK_RIGHT)), std::nullopt);
    // An answer does not end the view, so one object takes the whole series and the focus carries
    // over: Right moved it from button 0 to button 1, and Enter now gives No.
    EXPECT_EQ(yesNo.Press(Key(VK_RETURN)), IDNO);
    EXPECT_EQ(yesNo.Press(Key(VK_TAB)), std::nullopt);  // wraps to Yes
    EXPECT_EQ(yesNo.Press(Key(VK_SPACE)), IDYES);
    // A letter answers at once, whatever the focus: it is on Yes here, yet N gives IDNO.
    EXPECT_EQ(yesNo.Press(Key('N')), IDNO);
    EXPECT_EQ(yesNo.Press(Key('Y', false, false, true)), IDYES);
    // Esc (and Ctrl+C) do nothing where there is neither Cancel nor only OK.
    EXPECT_EQ(yesNo.Press(Key(VK_ESCAPE)), std::nullopt);
    EXPECT_EQ(yesNo.Press(Key('C', false, true)), std::nullopt);

    MessageBoxView ok(Box(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(ok.Press(Key('C', false, true)), IDOK);
    EXPECT_EQ(ok.Press(Key('Y')), std::nullopt);
    MessageBoxView okCancel(Box(MB_OKCANCEL));
    EXPECT_EQ(okCancel.Press(Key(VK_ESCAPE)), IDCANCEL);
    EXPECT_EQ(okCancel.Press(Key('C', false, true)), IDCANCEL);
    MessageBoxView second(Box(MB_YESNO | 0x100));  // MB_DEFBUTTON2
    EXPECT_EQ(second.Press(Key(VK_RETURN)), IDNO);
}

TEST_F(MessageBoxViewTest, CentredOverItsOwnerWithItsLinesAndIcon) {
    MessageBoxView view(
        Box(MB_OK | MB_ICONEXCLAMATION,
            FSX_SJ("集計期間に誤りがあります。\n\n集計期間を設定しなおしてください。")));
    CellRect screen{0, 0, 30, 100};
    CellRect owner{3, 14, 23, 72};
    std::optional<CellRect> at = view.Place(owner, screen);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->rows, 8);  // frame, blank, three lines, blank, buttons, frame
    // The owner starts at row 3 and is 23 rows high: (23 - 8) / 2 drops the half and gives 7, so
    // the box starts at row 10.
    EXPECT_EQ(at->row, 3 + (23 - 8) / 2);
    EXPECT_EQ(at->col, 14 + (72 - at->cols) / 2);
    Canvas canvas(30, 100);
    CursorPos cursor = view.Paint(canvas, *at);
    EXPECT_NE(canvas.RowText(at->row).find("決算書"), std::string::npos);
    std::string first = canvas.RowText(at->row + 2);
    EXPECT_NE(first.find("[!]  集計期間に誤りがあります。"), std::string::npos);
    EXPECT_EQ(canvas.RowText(at->row + 3).find("集計"), std::string::npos);  // the empty line
    EXPECT_NE(canvas.RowText(at->row + 4).find("集計期間を設定しなおしてください。"),
              std::string::npos);
    EXPECT_NE(canvas.RowText(at->row + 6).find("[  OK  ]"), std::string::npos);
    EXPECT_EQ(cursor.row, at->row + 6);
}

TEST_F(MessageBoxViewTest, LongLinesWrapAndABoxTooBigDoesNotPlace) {
    MessageBoxView view(Box(MB_OK, std::string(150, 'x')));
    std::optional<CellRect> at = view.Place(std::nullopt, CellRect{0, 0, 24, 80});
    ASSERT_TRUE(at);
    EXPECT_LE(at->cols, 80);
    // 74 + 74 + 2 characters make three lines; the other five rows are two of frame, two blanks
    // and the buttons. These eight rows cannot fit the six-row screen below, so Place returns
    // nothing there.
    EXPECT_EQ(at->rows, 5 + 3);  // 150 characters on lines of at most 74
    EXPECT_FALSE(view.Place(std::nullopt, CellRect{0, 0, 6, 80}));
}

}  // namespace
}  // namespace fsx::framework::tty
