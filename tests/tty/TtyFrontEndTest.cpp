#include "framework/tty/TtyFrontEnd.h"

#include <gtest/gtest.h>

#include <csignal>

#include "framework/Diagnostics.h"
#include "framework/KeyState.h"
#include "framework/Session.h"
#include "src/resources/DialogTemplates.h"
#include "tests/tty/FakeTerminal.h"
#include "tests/tty/SampleDialogs.h"

namespace fsx::framework::tty {
namespace {

using tty_testing::CtrlC;
using tty_testing::FakeTerminal;
using tty_testing::Key;
using tty_testing::Typed;

class TtyFrontEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(EnsureUtf8Locale());
        resources::RegisterDialogTemplates();
        session_ = std::make_unique<Session>();
        auto terminal = std::make_unique<FakeTerminal>();
        terminal_ = terminal.get();
        // A clock that moves a millisecond each time it is read.
        auto frontEnd = std::make_unique<TtyFrontEnd>(*session_, std::move(terminal), [this] {
            now_ += std::chrono::milliseconds(1);
            return now_;
        });
        frontEnd_ = frontEnd.get();
        session_->SetFrontEnd(std::move(frontEnd));
        session_->AddObserver(frontEnd_);
    }
    void TearDown() override {
        session_.reset();
        ClearPendingSignalForTesting();
    }

    std::unique_ptr<Session> session_;
    FakeTerminal* terminal_ = nullptr;
    TtyFrontEnd* frontEnd_ = nullptr;
    std::chrono::steady_clock::time_point now_ =
        std::chrono::steady_clock::time_point() + std::chrono::hours(1);
};

TEST_F(TtyFrontEndTest, TheConditionsDialogStandsWhereItsTemplatePutsItAndTakesKeys) {
    tty_testing::Conditions dialog;
    bool checked = false;
    terminal_->onRead = [&] {
        if (checked) return;
        checked = true;
        // 100 x 30: the 72 x 23 window stands at row 3, column 14; its client area one further.
        const FakeTerminal& t = *terminal_;
        EXPECT_EQ(t.RowOf("決算書 - 集計条件"), 3);
        EXPECT_EQ(t.ColOf(" 決算書 - 集計条件 "), 16);
        EXPECT_EQ(t.RowOf("事業所名"), 5);
        EXPECT_EQ(t.ColOf("事業所名"), 17);
        EXPECT_EQ(t.ColOf("株式会社サンプル製作所"),
                  34);  // 1006 at cell 18, its text starting with a blank
        EXPECT_EQ(t.RowOf("2025/04/01～2026/03/31"), 8);
        EXPECT_EQ(t.RowOf("月度(S ～"), 10);  // 月度(S) cut to its six cells
        EXPECT_EQ(t.ColOf("[  4]"), 33);
        EXPECT_EQ(t.ColOf("(*) 株主資本等変動計算書の情報を出力する(K)"), 34);
        EXPECT_EQ(t.RowOf("( ) 社員資本等変動計算書の情報を出力する(M)"), 15);
        EXPECT_EQ(t.ColOf("出力先(O)"), 19);
        EXPECT_EQ(t.RowOf("実行(F12)"), 22);
        // The focus: the start month, its text selected, the caret on the border after it.
        ASSERT_TRUE(t.cursor);
        EXPECT_EQ(*t.cursor, (CursorPos{10, 37}));
        EXPECT_EQ(t.screen.At(10, 36).style, Style::Selection);
        EXPECT_TRUE(t.screen.At(10, 44).underline);  // the S of 月度(S
    };
    terminal_->keys = {Typed("1"), Typed("0"), Key(VK_TAB), Typed("6"), Key(VK_F12)};
    EXPECT_EQ(dialog.DoModal(), 1002);
    EXPECT_EQ(dialog.startText, "10");
    EXPECT_EQ(dialog.endText, "6");
    EXPECT_EQ(terminal_->beeps, 0);
}

TEST_F(TtyFrontEndTest, MnemonicsRadioButtonsAndTheMarkOfTheFocus) {
    tty_testing::Conditions dialog;
    int step = 0;
    terminal_->onRead = [&] {
        const FakeTerminal& t = *terminal_;
        if (step == 1) {
            // Alt+M checked the second radio button and gave it the focus.
            EXPECT_NE(t.RowOf("(*) 社員資本"), -1);
            EXPECT_NE(t.RowOf("( ) 株主資本"), -1);
            ASSERT_TRUE(t.cursor);
            EXPECT_EQ(*t.cursor, (CursorPos{15, 35}));
            EXPECT_EQ(t.screen.At(15, 38).style, Style::ButtonFocus);
        } else if (step == 2) {
            // Up moves within the group.
            EXPECT_NE(t.RowOf("(*) 株主資本"), -1);
        } else if (step == 3) {
            // Tab from the radio group to the output edit, its whole text selected.
            ASSERT_TRUE(t.cursor);
            EXPECT_EQ(t.cursor->row, 19);
            EXPECT_EQ(t.screen.At(19, 19).style, Style::Selection);
        }
        ++step;
    };
    terminal_->keys = {Key('M', false, false, true), Key(VK_UP), Key(VK_TAB), Key(VK_ESCAPE)};
    EXPECT_EQ(dialog.DoModal(), 1003);
    EXPECT_EQ(dialog.variant, 1019);
}

TEST_F(TtyFrontEndTest, CtrlCIsTheCloseBoxAndInABoxItIsEsc) {
    tty_testing::Conditions dialog;
    int step = 0;
    terminal_->onRead = [&] {
        if (step++ != 1) return;
        // The cancel message, centred over the dialog, the dialog without its focus behind it.
        const FakeTerminal& t = *terminal_;
        int row = t.RowOf("｢決算書｣の集計を中止します。");
        ASSERT_NE(row, -1);
        EXPECT_NE(t.screen.RowText(row).find("[i]"), std::string::npos);
        int top = t.RowOf("┌─ 決算書 ─");
        ASSERT_NE(top, -1);
        EXPECT_EQ(top, 3 + (23 - 7) / 2);
        std::string line = t.screen.RowText(top);
        std::string box = line.substr(line.find("┌─ 決算書 ─"));
        box = box.substr(0, box.find("┐") + std::string("┐").size());
        int left = t.ColOf("┌─ 決算書 ─"), width = Utf8Width(box);
        EXPECT_EQ(left, 14 + (72 - width) / 2);
        EXPECT_NE(t.RowOf("[  OK  ]"), -1);
    };
    terminal_->keys = {CtrlC(), CtrlC()};
    EXPECT_EQ(dialog.DoModal(), 1003);
    EXPECT_EQ(step, 2);
}

TEST_F(TtyFrontEndTest, TheProgressWindowIsRepaintedAtARateAndEndsExact) {
    tty_testing::Progress p;
    ASSERT_TRUE(p.Create(131));
    p.ShowWindow(SW_SHOW);
    tty_testing::RunProgress(p);
    p.EndDialog(1);
    // About 7000 repaints asked for over about 7 virtual seconds: a repaint every 33 ms at most.
    EXPECT_GE(terminal_->shows, 2);
    EXPECT_LE(terminal_->shows, 7049 / 33 + 10);
    // What the person saw last is the end: the caption at 100 and both bars full.
    const FakeTerminal& t = *terminal_;
    int top = t.RowOf("集計中 100％");
    ASSERT_NE(top, -1);
    for (int row = top + 2; row <= top + 5; ++row) {
        int frameCol = t.ColOf("集計中 100％") - 3;
        for (int col = frameCol + 2; col < frameCol + 2 + 53; ++col)
            EXPECT_EQ(t.screen.At(row, col).line, LineKind::Block) << row << "," << col;
    }
}

TEST_F(TtyFrontEndTest, ASignalEndsTheRunAsIfNobodyWereThere) {
    tty_testing::Conditions dialog;
    int boxes = 0;
    terminal_->onRead = [&] { std::raise(SIGTERM); };
    terminal_->keys = {Typed("1"), Typed("1"), Typed("1")};
    // Closed (the cancel message gets its OK without a key), then ended.
    EXPECT_EQ(dialog.DoModal(), 1003);
    (void)boxes;
    EXPECT_TRUE(session_->Interrupted());
    EXPECT_EQ(session_->Interruption(), "SIGTERM");
    EXPECT_EQ(terminal_->stops, 1);
    // Nothing is shown any more; boxes get what nobody's answer is.
    int shows = terminal_->shows;
    MessageBoxRequest r;
    r.type = MB_YESNO;
    EXPECT_EQ(session_->Windows().ShowMessageBox(r), IDNO);
    EXPECT_EQ(terminal_->shows, shows);
}

// While the program works nothing waits for a key: the keys typed meanwhile are taken when the
// program asks whether to stop, and kept for the next window; a Ctrl+C among them ends the run.
TEST_F(TtyFrontEndTest, CtrlCWhileTheProgramWorksEndsTheRun) {
    tty_testing::Progress p;
    ASSERT_TRUE(p.Create(131));
    p.ShowWindow(SW_SHOW);
    for (int i = 0; i < 1000 && terminal_->starts == 0; ++i) p.UpdateWindow();
    ASSERT_EQ(terminal_->starts, 1);
    terminal_->keysPending = true;
    terminal_->keys = {Typed("y")};
    EXPECT_FALSE(session_->StopRequested());
    EXPECT_TRUE(terminal_->keys.empty());
    MessageBoxRequest box;
    box.type = MB_YESNO;
    EXPECT_EQ(session_->Windows().ShowMessageBox(box), IDYES);  // the key typed ahead

    terminal_->keys = {Typed("n"), CtrlC()};
    bool stopped = false;
    for (int i = 0; i < 100 && !stopped; ++i) stopped = session_->StopRequested();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(session_->Interruption(), "Ctrl+C");
    EXPECT_EQ(terminal_->stops, 1);
    p.EndDialog(1);
}

TEST_F(TtyFrontEndTest, ATerminalTooSmallSaysSoAndTakesOnlyCtrlC) {
    terminal_->rows = 20;
    terminal_->cols = 60;
    tty_testing::Conditions dialog;
    bool seen = false;
    terminal_->onRead = [&] {
        if (seen) return;
        seen = true;
        EXPECT_NE(terminal_->RowOf("端末が小さすぎます（72x23 以上が必要、今は 60x20）。"), -1);
        EXPECT_EQ(terminal_->RowOf("事業所名"), -1);
    };
    terminal_->keys = {Typed("x"), Key(VK_ESCAPE), CtrlC(), CtrlC()};
    EXPECT_EQ(dialog.DoModal(), 1003);
    EXPECT_EQ(terminal_->beeps, 2);
}

TEST_F(TtyFrontEndTest, DiagnosticsWaitUntilTheScreenIsGivenBack) {
    ScopedDiagnosticsCapture outer;
    tty_testing::Conditions dialog;
    terminal_->onRead = [&] {
        if (outer.Lines().empty() && terminal_->reads == 1)
            Diagnose("said while the dialog was shown");
        EXPECT_TRUE(outer.Lines().empty());
    };
    terminal_->keys = {Key(VK_ESCAPE)};
    EXPECT_EQ(dialog.DoModal(), 1003);
    EXPECT_TRUE(outer.Lines().empty());
    session_.reset();
    EXPECT_EQ(outer.Lines(), std::vector<std::string>{"said while the dialog was shown"});
}

}  // namespace
}  // namespace fsx::framework::tty
