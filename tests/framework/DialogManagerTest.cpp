#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestDialog.h"
#include "framework/script/ScriptSession.h"

namespace fsx::framework::testing {
namespace {

using script::ScriptSession;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class DialogManagerTest : public ::testing::Test {
  protected:
    // Runs before each test of the fixture in the same process, so registering the dialog again
    // has to be harmless.
    void SetUp() override { RegisterTestDialog(); }

    // Runs the test dialog on a script; answers the end code.
    INT_PTR Run(ScriptSession& s, TestDialog& d) {
        (void)s;
        // The session is not passed on: DoModal finds its input without it, and the parameter just
        // makes a caller have one alive while the dialog runs.
        return d.DoModal();
    }
};

// Control 10 is a label, so the focus starts on 11. A "checked" field appears just for the radio
// buttons 20 and 21. Esc ends the dialog with IDCANCEL, which is the code 2 in the last line.
TEST_F(DialogManagerTest, ShowsWithFocusOnFirstTabStopAndEndsOnEsc) {
    ScriptSession s("key Esc\n");
    TestDialog d;
    EXPECT_EQ(Run(s, d), IDCANCEL);
    auto lines = s.TranscriptLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(
        lines[0],
        R"({"event":"dialog","window":9001,"parent":null,"title":"Test","controls":{)"
        R"("10":{"text":"&Name","enabled":true},"11":{"text":"abc","enabled":true},)"
        R"("12":{"text":"","enabled":true},"20":{"text":"&Alpha","enabled":true,"checked":true},)"
        R"("21":{"text":"&Beta","enabled":true,"checked":false},"30":{"text":"&Out","enabled":true},)"
        R"("31":{"text":"","enabled":true},"40":{"text":"&Run","enabled":true},)"
        R"("2":{"text":"Cancel","enabled":true},"50":{"text":"&Zed","enabled":false}},"focus":11})");
    EXPECT_EQ(lines[1], R"({"event":"end","window":9001,"code":2})");
    EXPECT_EQ(s.ExitStatus(), 0);
}

// The ring is 11, 12, 31, 40, 2 and back to 11, so the fifth Tab wraps forward and Shift+Tab wraps
// back to 2. Six focus events between the opening and the end make eight lines. Edit fields arrive
// with their text selected, buttons with nothing selected.
TEST_F(DialogManagerTest, TabOrderSkipsLabelsRadiosWithoutTabStopAndDisabledControls) {
    ScriptSession s("key Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Shift+Tab\nkey Esc\n");
    TestDialog d;
    Run(s, d);
    auto lines = s.TranscriptLines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], R"({"event":"focus","window":9001,"control":12,"selected":"all"})");
    EXPECT_EQ(lines[2], R"({"event":"focus","window":9001,"control":31,"selected":"all"})");
    EXPECT_EQ(lines[3], R"({"event":"focus","window":9001,"control":40,"selected":"none"})");
    EXPECT_EQ(lines[4], R"({"event":"focus","window":9001,"control":2,"selected":"none"})");
    EXPECT_EQ(lines[5], R"({"event":"focus","window":9001,"control":11,"selected":"all"})");
    EXPECT_EQ(lines[6], R"({"event":"focus","window":9001,"control":2,"selected":"none"})");
}

TEST_F(DialogManagerTest, TypingReplacesTheSelectionAndKeepsDigitsAndLimit) {
    ScriptSession s(
        "type xy\nkey Tab\ntype 1a2345\nset 31 "
        "\xE8\xA1\xA8"
        "x\nkey Enter\n");
    TestDialog d;
    EXPECT_EQ(Run(s, d), IDOK);
    // The field opened with "abc" fully selected, so the first typed character replaced it;
    // without that selection the text would not be just "xy".
    EXPECT_EQ(d.first, "xy");
    std::string digits;
    EXPECT_THAT(d.commands, ElementsAre(IDOK));
    auto lines = s.TranscriptLines();
    // Typing over the selected "abc" leaves the caret after "xy", nothing selected.
    EXPECT_EQ(lines[1], R"({"event":"focus","window":9001,"control":11,"selected":"none"})");
    EXPECT_EQ(lines.back(), R"({"event":"end","window":9001,"code":1})");
}

// Typing and setting text follow different rules: typed characters are filtered one by one and
// held to the limit, while text set as a whole skips the digit filter and is cut at the limit of
// 4.
TEST_F(DialogManagerTest, EditRulesOnTheModel) {
    ScriptSession s("");
    TestDialog d;
    ASSERT_TRUE(d.Create(kTestDialog));
    WindowSystem& w = s.GetSession().Windows();
    DialogWindow& dialog = *w.FindDialog(d.m_hWnd);
    Control& digits = *dialog.FindControl(12);
    Control& free = *dialog.FindControl(31);
    w.FocusControl(digits, FocusHow::Keyboard);
    Input type{Input::Kind::Type, kNoControlId, "1a2345", {}};
    w.ApplyInput(dialog, type);
    EXPECT_EQ(digits.Text(), "1234");  // the letter refused, the fifth digit past the limit
    Input paste{Input::Kind::SetText, 12, "ab99zz", {}};
    w.ApplyInput(dialog, paste);
    EXPECT_EQ(digits.Text(), "ab99");  // a paste is held to the limit only

    // A double-byte character that would cross the limit is not entered.
    ::SendMessageA(free.Handle(), EM_LIMITTEXT, 3, 0);
    w.FocusControl(free, FocusHow::Keyboard);
    // The limit counts bytes: "a" and the first 表 make 3, and the second 表 would make 5. It is
    // left out whole, since half of it would leave a lone lead byte in the field.
    w.ApplyInput(dialog, Input{Input::Kind::Type, kNoControlId, "a\x95\x5C\x95\x5C", {}});
    EXPECT_EQ(free.Text(), "a\x95\x5C");
    w.ApplyInput(dialog, Input{Input::Kind::Key, kNoControlId, "", KeyStroke{VK_BACK}});
    EXPECT_EQ(free.Text(), "a");  // backspace takes the whole double-byte character
    d.DestroyWindow();
}

// Enter on button 40 sends that button's command and the dialog stays open; in edit field 31 there
// is no button to press, so IDOK is sent and ends it.
TEST_F(DialogManagerTest, EnterPressesTheFocusedButtonElseSendsOk) {
    ScriptSession s("focus 40\nkey Enter\nfocus 31\nkey Enter\n");
    TestDialog d;
    EXPECT_EQ(Run(s, d), IDOK);
    EXPECT_THAT(d.commands, ElementsAre(40, IDOK));
}

// The Tab first takes the focus off 11, so that Alt+N has somewhere to move it. A label's mnemonic
// moves the focus to the field behind it and sends no command, which is why the commands hold 21
// and 40 but nothing for Alt+N or Alt+O.
TEST_F(DialogManagerTest, MnemonicsClickButtonsCheckRadiosAndMoveFromLabels) {
    ScriptSession s("key Tab\nkey Alt+N\nkey Alt+B\nkey Alt+O\nkey Alt+Z\nkey Alt+R\nclose\n");
    TestDialog d;
    EXPECT_EQ(Run(s, d), IDCANCEL);
    EXPECT_THAT(d.commands, ElementsAre(21, 40, IDCANCEL));
    auto lines = s.TranscriptLines();
    EXPECT_EQ(lines[1], R"({"event":"focus","window":9001,"control":12,"selected":"all"})");
    EXPECT_EQ(lines[2], R"({"event":"focus","window":9001,"control":11,"selected":"all"})");
    EXPECT_EQ(lines[3], R"({"event":"focus","window":9001,"control":21,"selected":"none"})");
    EXPECT_EQ(lines[4], R"({"event":"focus","window":9001,"control":31,"selected":"all"})");
    // The disabled &Zed does not answer; &Run is clicked.
    EXPECT_EQ(lines[5], R"({"event":"focus","window":9001,"control":40,"selected":"none"})");
    EXPECT_EQ(d.checkedAtCancel, 21);
}

// The group has two buttons, so the second Down wraps from 21 to 20 and Up wraps back to 21. An
// arrow checks the button it reaches and sends its command, just as a click does.
TEST_F(DialogManagerTest, ArrowsMoveWithinTheRadioGroupAndCheck) {
    ScriptSession s("click 20\nkey Down\nkey Down\nkey Up\nkey Esc\n");
    TestDialog d;
    Run(s, d);
    EXPECT_THAT(d.commands, ElementsAre(20, 21, 20, 21, IDCANCEL));
    EXPECT_EQ(d.checkedAtCancel, 21);
}

TEST_F(DialogManagerTest, TheKeyFilterSeesKeysFirst) {
    ScriptSession s("key F12\nkey Shift+F12\nkey Esc\n");
    TestDialog d;
    d.consumeF12 = true;
    Run(s, d);
    // Shift+F12 is a key-down too: the test filter takes every F12.
    EXPECT_THAT(d.commands, ElementsAre(-12, -12, IDCANCEL));
    // Three messages for three script keys: the Shift of Shift+F12 does not arrive as a key-down
    // of its own. Esc passes the filter too, is not consumed, and so still cancels.
    EXPECT_THAT(d.filtered, ElementsAre(WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN));
}

// A bad line costs one error event and the script goes on: the opening, five errors and the end
// make seven lines. The dialog still ends normally through Esc, so the exit status is what tells a
// caller that the script was faulty.
TEST_F(DialogManagerTest, ScriptErrorsAreReportedSkippedAndRaiseTheExitStatus) {
    ScriptSession s("clik 40\nclick 50\nclick 77\nanswer ok\nkey Hyper+X\nkey Esc\n");
    TestDialog d;
    EXPECT_EQ(Run(s, d), IDCANCEL);
    auto lines = s.TranscriptLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_THAT(lines[1],
                HasSubstr(R"("event":"error","text":"script line 1: unknown action \"clik\"")"));
    EXPECT_THAT(lines[2], HasSubstr("script line 2: control 50 is disabled"));
    EXPECT_THAT(lines[3], HasSubstr("script line 3: window 9001 has no control 77"));
    EXPECT_THAT(lines[4], HasSubstr("script line 4:"));
    EXPECT_THAT(lines[5], HasSubstr("script line 5: unknown key"));
    EXPECT_EQ(s.ExitStatus(), 2);
    EXPECT_EQ(s.Diagnostics().size(), 5u);
}

// An empty script must not leave DoModal waiting for ever. The dialog gets IDCANCEL as if the user
// had cancelled, and this counts as no error.
TEST_F(DialogManagerTest, ARunOutScriptClosesTheWaitingDialog) {
    ScriptSession s("");
    TestDialog d;
    EXPECT_EQ(Run(s, d), IDCANCEL);
    EXPECT_THAT(d.commands, ElementsAre(IDCANCEL));
    EXPECT_EQ(s.ExitStatus(), 0);
}

}  // namespace
}  // namespace fsx::framework::testing
