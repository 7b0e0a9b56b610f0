/*
 * Drives the terminal front end through a real session with a fake terminal and a virtual clock,
 * and compares what it draws, where it draws it and what the dialogs return. A test queues keys or
 * clicks in the fake terminal and hangs its checks on onRead, which runs when the front end asks
 * for input, so the n-th read sees the screen as the previous input left it. The expected
 * positions come from the layout of templates 130 and 131 plus the window's place on the screen.
 * The session has to be destroyed before the rest of the fixture, because it owns the front end,
 * which in turn owns the terminal and reads the fixture's clock.
 */
#include "framework/tty/TtyFrontEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <tuple>

#include "framework/Diagnostics.h"
#include "framework/KeyState.h"
#include "framework/Session.h"
#include "framework/cp932/Cp932.h"
#include "src/resources/DialogTemplates.h"
#include "tests/tty/FakeTerminal.h"
#include "tests/tty/program/SampleDialogs.h"

namespace fsx::framework::tty {
namespace {

using tty_testing::CtrlC;
using tty_testing::FakeTerminal;
using tty_testing::Key;
using tty_testing::Typed;

class TtyFrontEndTest : public ::testing::Test {
  protected:
    // The session ends up owning the front end and the front end the terminal. The fixture keeps
    // raw pointers to both, taken before the moves, so neither may be used once session_ has been
    // reset.
    void SetUp() override {
        ASSERT_TRUE(EnsureUtf8Locale());
        resources::RegisterDialogTemplates();
        session_ = std::make_unique<Session>();
        auto terminal = std::make_unique<FakeTerminal>();
        terminal_ = terminal.get();
        // A clock that moves a millisecond each time it is read.
        auto frontEnd = std::make_unique<TtyFrontEnd>(*session_, std::move(terminal), [this] {
            // Time passes by reading the clock and not by waiting, which makes the rate of
            // repaints depend on the number of reads and not on the speed of the machine.
            now_ += std::chrono::milliseconds(1);
            return now_;
        });
        frontEnd_ = frontEnd.get();
        session_->SetFrontEnd(std::move(frontEnd));
        // The front end is registered a second time, as an observer, through the raw pointer;
        // SetFrontEnd has already taken the ownership.
        session_->AddObserver(frontEnd_);
    }
    // The session goes first because its front end's clock refers to now_ in this fixture. The
    // pending signal outlives a session, so it is cleared here; otherwise the SIGTERM raised by
    // one test could reach the next.
    void TearDown() override {
        session_.reset();
        ClearPendingSignalForTesting();
    }

    std::unique_ptr<Session> session_;
    FakeTerminal* terminal_ = nullptr;
    TtyFrontEnd* frontEnd_ = nullptr;
    // Starts an hour past the zero time, so that a default-constructed time point is clearly in
    // the past.
    std::chrono::steady_clock::time_point now_ =
        std::chrono::steady_clock::time_point() + std::chrono::hours(1);
};

TEST_F(TtyFrontEndTest, TheConditionsDialogStandsWhereItsTemplatePutsItAndTakesKeys) {
    tty_testing::Conditions dialog;
    bool checked = false;
    // The layout is checked at the first read, before a key has changed anything; the later reads
    // return at once.
    terminal_->onRead = [&] {
        if (checked) return;
        checked = true;
        // 100 x 30: the window, a column wider than its template so that 株主／社員資本 fits,
        // stands at row 3, column 13, above the hint line; its client area one further.
        const FakeTerminal& t = *terminal_;
        EXPECT_EQ(t.RowOf("決算書 - 集計条件"), 3);
        EXPECT_EQ(t.ColOf(" 決算書 - 集計条件 "), 15);
        // Client cell (1, 2) of the template, with the client area starting at row 4, column 14: 4
        // + 1 = 5 and 14 + 2 = 16.
        EXPECT_EQ(t.RowOf("事業所名"), 5);
        EXPECT_EQ(t.ColOf("事業所名"), 16);
        // The added column lies to the left of this field: 14 + 18 + 1 gives column 33, and the
        // text's leading blank moves the first character to 34.
        EXPECT_EQ(t.ColOf("株式会社サンプル製作所"),
                  34);  // 1006 at cell 18, its text starting with a blank
        EXPECT_EQ(t.RowOf("2025/04/01～2026/03/31"), 8);
        EXPECT_EQ(t.RowOf("月度(S)～"), 10);  // 月度(S) runs on into the cell before ～
        EXPECT_EQ(t.ColOf("[  4]"), 33);
        EXPECT_EQ(t.ColOf("(*) 株主資本等変動計算書の情報を出力する(K)"), 34);
        EXPECT_EQ(t.RowOf("( ) 社員資本等変動計算書の情報を出力する(M)"), 15);
        EXPECT_EQ(t.ColOf("出力先(O)"), 18);
        // The hint takes the last of the 30 rows, counted from 0.
        EXPECT_EQ(
            t.RowOf("Tab/Shift+Tab 移動  ←→ 選択  Alt+K/M 変動計算書  F12 実行  Esc キャンセル"),
            29);
        EXPECT_EQ(t.screen.At(29, 1).style, Style::Hint);
        EXPECT_EQ(t.RowOf("実行(F12)"), 22);
        // The focus: the start month, its text selected, the caret on the border after it.
        ASSERT_TRUE(t.cursor);
        // The field "[  4]" begins at column 33, so its right-aligned digit stands at 36 and the
        // closing bracket, where the caret waits, at 37.
        EXPECT_EQ(*t.cursor, (CursorPos{10, 37}));
        EXPECT_EQ(t.screen.At(10, 36).style, Style::Selection);
        EXPECT_TRUE(t.screen.At(10, 44).underline);  // the S of 月度(S
    };
    // The first digit replaces the selected "4" and the second is appended, giving "10". Tab
    // selects the whole end month, so "6" replaces the "3" there.
    terminal_->keys = {Typed("1"), Typed("0"), Key(VK_TAB), Typed("6"), Key(VK_F12)};
    EXPECT_EQ(dialog.DoModal(), 1002);
    EXPECT_EQ(dialog.startText, "10");
    EXPECT_EQ(dialog.endText, "6");
    EXPECT_EQ(terminal_->beeps, 0);
}

TEST_F(TtyFrontEndTest, MnemonicsRadioButtonsAndTheMarkOfTheFocus) {
    tty_testing::Conditions dialog;
    int step = 0;
    // Step 0 is the untouched dialog; step n shows the result of the n-th key, because the
    // callback runs before the next key is taken.
    terminal_->onRead = [&] {
        const FakeTerminal& t = *terminal_;
        if (step == 1) {
            // Alt+M checked the second radio button and gave it the focus.
            EXPECT_NE(t.RowOf("(*) 社員資本"), -1);
            EXPECT_NE(t.RowOf("( ) 株主資本"), -1);
            ASSERT_TRUE(t.cursor);
            // The radio button's text starts at column 34, so the caret is on the mark between the
            // parentheses.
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
    // Alt+M had chosen 1020 and Up went back to 1019. The dialog reads the choice as it ends, also
    // when it is cancelled.
    EXPECT_EQ(dialog.variant, 1019);
}

TEST_F(TtyFrontEndTest, CtrlCIsTheCloseBoxAndInABoxItIsEsc) {
    tty_testing::Conditions dialog;
    int step = 0;
    terminal_->onRead = [&] {
        // The first read belongs to the dialog and the second to the message box, which is the one
        // of interest.
        if (step++ != 1) return;
        // The cancel message, centred over the dialog, the dialog without its focus behind it.
        const FakeTerminal& t = *terminal_;
        int row = t.RowOf("｢決算書｣の集計を中止します。");
        ASSERT_NE(row, -1);
        EXPECT_NE(t.screen.RowText(row).find("[i]"), std::string::npos);
        int top = t.RowOf("┌─ 決算書 ─");
        ASSERT_NE(top, -1);
        // The box is 7 rows high and the dialog, 23 rows high, starts at row 3: 3 + 8 = 11.
        EXPECT_EQ(top, 3 + (23 - 7) / 2);
        std::string line = t.screen.RowText(top);
        // The dialog behind shows on both sides of the box in this row, so the box is cut out
        // between its own corners before it is measured. The cutting works on bytes, while
        // Utf8Width counts cells.
        std::string box = line.substr(line.find("┌─ 決算書 ─"));
        box = box.substr(0, box.find("┐") + std::string("┐").size());
        int left = t.ColOf("┌─ 決算書 ─"), width = Utf8Width(box);
        EXPECT_EQ(left, 14 + (72 - width) / 2);
        EXPECT_NE(t.RowOf("[  OK  ]"), -1);
    };
    // The first Ctrl+C runs the dialog's OnClose, which opens the cancel message; the second
    // answers that message, and OnClose then ends the dialog with 1003.
    terminal_->keys = {CtrlC(), CtrlC()};
    EXPECT_EQ(dialog.DoModal(), 1003);
    EXPECT_EQ(step, 2);
}

TEST_F(TtyFrontEndTest, TheProgressWindowIsRepaintedAtARateAndEndsExact) {
    tty_testing::Progress p;
    ASSERT_TRUE(p.Create(131));
    p.ShowWindow(SW_SHOW);
    // The loop runs 1007 times and asks for 7 repaints each time, six in the sweep and one after
    // it, which makes the 7049 of the upper limit below.
    tty_testing::RunProgress(p);
    p.EndDialog(1);
    // About 7000 repaints asked for over about 7 virtual seconds: a repaint every 33 ms at most.
    EXPECT_GE(terminal_->shows, 2);
    // 7049 / 33 is 213 in whole numbers; the 10 leaves room for paints outside the rate, such as
    // the first and the last.
    EXPECT_LE(terminal_->shows, 7049 / 33 + 10);
    // What the person saw last is the end: the caption at 100 and both bars full.
    const FakeTerminal& t = *terminal_;
    int top = t.RowOf("集計中 100％");
    ASSERT_NE(top, -1);
    // The overall bar takes client rows 1 to 3 and the detail bar row 4. With the frame's row
    // added they are the four rows from top + 2 to top + 5.
    for (int row = top + 2; row <= top + 5; ++row) {
        // The caption follows the corner, one line character and a blank, hence 3 cells back to
        // the frame. The bars begin one cell inside the client area and are 53 cells wide.
        int frameCol = t.ColOf("集計中 100％") - 3;
        for (int col = frameCol + 2; col < frameCol + 2 + 53; ++col)
            EXPECT_EQ(t.screen.At(row, col).line, LineKind::Block) << row << "," << col;
    }
}

TEST_F(TtyFrontEndTest, ASignalEndsTheRunAsIfNobodyWereThere) {
    tty_testing::Conditions dialog;
    int boxes = 0;
    // Raised inside the read, so the signal arrives while the dialog is waiting for a key. The
    // queued digits are there so that the read has input to return as well.
    terminal_->onRead = [&] { std::raise(SIGTERM); };
    terminal_->keys = {Typed("1"), Typed("1"), Typed("1")};
    // Closed (the cancel message gets its OK without a key), then ended.
    EXPECT_EQ(dialog.DoModal(), 1003);
    (void)boxes;
    EXPECT_TRUE(session_->Interrupted());
    EXPECT_EQ(session_->Interruption(), "SIGTERM");
    // The terminal has been given back by the time DoModal returns, not first when the session is
    // destroyed.
    EXPECT_EQ(terminal_->stops, 1);
    // Nothing is shown any more; boxes get what nobody's answer is.
    int shows = terminal_->shows;
    MessageBoxRequest r;
    r.type = MB_YESNO;
    // No key is queued for this box. A Yes/No box is answered with No, and the unchanged count of
    // shows proves that it was not painted.
    EXPECT_EQ(session_->Windows().ShowMessageBox(r), IDNO);
    EXPECT_EQ(terminal_->shows, shows);
}

// While the program works nothing waits for a key: the keys typed meanwhile are taken when the
// program asks whether to stop, and kept for the next window; a Ctrl+C among them ends the run.
TEST_F(TtyFrontEndTest, CtrlCWhileTheProgramWorksEndsTheRun) {
    tty_testing::Progress p;
    ASSERT_TRUE(p.Create(131));
    p.ShowWindow(SW_SHOW);
    // The terminal need not be started by ShowWindow itself, so repaints are asked for until it
    // is. The limit of 1000 turns a front end that never starts into a failed assertion instead of
    // a hang.
    for (int i = 0; i < 1000 && terminal_->starts == 0; ++i) p.UpdateWindow();
    ASSERT_EQ(terminal_->starts, 1);
    terminal_->keysPending = true;
    terminal_->keys = {Typed("y")};
    // Asking whether to stop empties the keyboard queue. A plain "y" does not stop the run, but it
    // is kept and answers the box further down.
    EXPECT_FALSE(session_->StopRequested());
    EXPECT_TRUE(terminal_->keys.empty());
    MessageBoxRequest box;
    box.type = MB_YESNO;
    EXPECT_EQ(session_->Windows().ShowMessageBox(box), IDYES);  // the key typed ahead

    terminal_->keys = {Typed("n"), CtrlC()};
    bool stopped = false;
    // The stop may take several calls to appear, up to 100. The "n" in front of the Ctrl+C must
    // not keep it from being noticed.
    for (int i = 0; i < 100 && !stopped; ++i) stopped = session_->StopRequested();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(session_->Interruption(), "Ctrl+C");
    EXPECT_EQ(terminal_->stops, 1);
    p.EndDialog(1);
}

TEST_F(TtyFrontEndTest, ATerminalTooSmallSaysSoAndTakesOnlyCtrlC) {
    // Smaller than the dialog in both directions, which needs 73 columns and 23 rows.
    terminal_->rows = 20;
    terminal_->cols = 60;
    tty_testing::Conditions dialog;
    bool seen = false;
    terminal_->onRead = [&] {
        if (seen) return;
        seen = true;
        EXPECT_NE(terminal_->RowOf("端末が小さすぎます（73x23 以上が必要、今は 60x20）。"), -1);
        EXPECT_EQ(terminal_->RowOf("事業所名"), -1);
        // The English line is too long for 60 columns: it goes on in the next row.
        int row = terminal_->RowOf("The terminal is too small: the window needs 73x23, the");
        // This part is 54 cells long; " terminal" would bring it to 63, over the 60 columns, so
        // the line breaks before that word.
        EXPECT_NE(row, -1);
        EXPECT_EQ(terminal_->RowOf("terminal has 60x20."), row + 1);
    };
    // "x" and Esc are refused with a beep each, which makes the two beeps expected below. The two
    // Ctrl+C then close the dialog and answer its cancel message.
    terminal_->keys = {Typed("x"), Key(VK_ESCAPE), CtrlC(), CtrlC()};
    EXPECT_EQ(dialog.DoModal(), 1003);
    EXPECT_EQ(terminal_->beeps, 2);
}

TEST_F(TtyFrontEndTest, DiagnosticsWaitUntilTheScreenIsGivenBack) {
    // Declared in the test body so that it is still capturing when session_.reset() below releases
    // what was held back.
    ScopedDiagnosticsCapture outer;
    tty_testing::Conditions dialog;
    terminal_->onRead = [&] {
        // Said once, during the first read; the expectation after it then checks that the line has
        // not come through.
        if (outer.Lines().empty() && terminal_->reads == 1)
            Diagnose("said while the dialog was shown");
        EXPECT_TRUE(outer.Lines().empty());
    };
    terminal_->keys = {Key(VK_ESCAPE)};
    EXPECT_EQ(dialog.DoModal(), 1003);
    // The end of a dialog does not release the lines, because the terminal stays with the front
    // end for the next window.
    EXPECT_TRUE(outer.Lines().empty());
    // Destroying the session destroys the front end, which gives the terminal back and lets the
    // held line through. TearDown's second reset finds an empty pointer and does nothing.
    session_.reset();
    EXPECT_EQ(outer.Lines(), std::vector<std::string>{"said while the dialog was shown"});
}

// The screen's text without frames and blanks, rows joined: a text wrapped over rows is found
// in it as a whole.
std::string Squeezed(const Canvas& screen) {
    // Whole rows are joined, so a wrapped text is found only where nothing else stands beside it.
    // That holds for a box shown without a dialog behind it.
    std::string all;
    for (int r = 0; r < screen.Rows(); ++r)
        for (const TextChar& c : CharsOfUtf8(screen.RowText(r)))
            if (c.utf8 != " " && c.utf8 != "│") all += c.utf8;
    return all;
}

// Brings an expected line into the form Squeezed gives the screen, since wrapping and padding may
// change the blanks. Full-width spaces are kept by both.
std::string WithoutBlanks(std::string_view utf8) {
    std::string out;
    for (const TextChar& c : CharsOfUtf8(utf8))
        if (c.utf8 != " ") out += c.utf8;
    return out;
}

// Rows come first in each pair, the reverse of the order in the test names and trace texts.
constexpr std::pair<int, int> kSizes[] = {{24, 80}, {40, 120}};

TEST_F(TtyFrontEndTest, EveryTextOfTheDialogsIsShownWholeAt80x24And120x40) {
    for (auto [rows, cols] : kSizes) {
        SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
        terminal_->rows = rows;
        terminal_->cols = cols;
        tty_testing::Conditions dialog;
        bool checked = false;
        terminal_->onRead = [&] {
            if (checked) return;
            checked = true;
            const FakeTerminal& t = *terminal_;
            // The expected texts are taken from the live dialog and not from a list, so a control
            // added to the template is checked too.
            const DialogWindow* d = session_->Windows().WaitingDialog();
            ASSERT_NE(d, nullptr);
            EXPECT_NE(t.RowOf(cp932::ToUtf8Lossy(d->Title())), -1);
            for (const auto& c : d->Controls()) {
                if (c->Text().empty() || c->Kind() == ControlKind::ProgressBar) continue;
                std::string label;
                // MakeLabel yields the characters as they are drawn, which can differ from the
                // stored text where a mnemonic is marked.
                for (const TextChar& ch : MakeLabel(c->Text()).chars) label += ch.utf8;
                EXPECT_NE(t.RowOf(label), -1) << label;
            }
            // The hint line stands below the window, in its own style.
            EXPECT_EQ(
                t.RowOf(
                    "Tab/Shift+Tab 移動  ←→ 選択  Alt+K/M 変動計算書  F12 実行  Esc キャンセル"),
                rows - 1);
            // At 24 rows this is exact: the 23-row window fills rows 0 to 22 and leaves row 23 to
            // the hint.
            EXPECT_LT(t.RowOf("└"), rows - 1);
        };
        terminal_->keys = {Key(VK_F12)};
        EXPECT_EQ(dialog.DoModal(), 1002);
        // Without this the test would pass even if the dialog had never read a key and nothing had
        // been compared.
        EXPECT_TRUE(checked);

        tty_testing::Progress p;
        ASSERT_TRUE(p.Create(131));
        p.ShowWindow(SW_SHOW);
        tty_testing::RunProgress(p);
        p.EndDialog(1);
        // The window has ended, but the fake terminal still holds the last picture painted, which
        // has to be the final one.
        EXPECT_NE(terminal_->RowOf("集計中 100％"), -1);
    }
}

TEST_F(TtyFrontEndTest, EveryMessageBoxIsShownWholeAt80x24And120x40) {
    // Between them the texts have LF and CRLF line ends, tabs, empty lines, half-width kana and
    // lines too long for one row.
    struct Case {
        const char* text;
        UINT type;
    } cases[] = {
        {"過去実績データは、連携の対象として使用できません。\n\nアプリケーションを終了します。",
         MB_OK | MB_ICONWARNING},
        {"選択された会計データは会社法(H18.5施行)"
         "に対応していないため、\n連携の対象として使用できません。\n"
         "(カササギを起動し、[事業所・消費税情報設定]にて会社法対応データへ   "
         "\n変換することで、連携が"
         "できます。)\n\nアプリケーションを終了します。",
         MB_OK | MB_ICONWARNING},
        {"集計期間に誤りがあります。\n\n集計期間を設定しなおしてください。",
         MB_OK | MB_ICONWARNING},
        {"集計期間には、導入開始月より前は指定できません。", MB_OK | MB_ICONWARNING},
        {"データ出力先が指定されていません。\n\n出力先を指定してください。",
         MB_OK | MB_ICONWARNING},
        {"データの出力先に不正な文字が含まれています。\n\n出力先を再入力してください。",
         MB_OK | MB_ICONWARNING},
        {"ドライブ名が有効でありません。\n\n有効なドライブを指定してください。",
         MB_OK | MB_ICONWARNING},
        {"ファイル名が指定されていません。", MB_OK | MB_ICONWARNING},
        {"指定されたフォルダは存在しません。\n\n作成してもよろしいですか？",
         MB_YESNO | MB_ICONQUESTION},
        {"フォルダの作成に失敗しました。\n\n出力先を再入力してください。", MB_OK | MB_ICONWARNING},
        {"同名のファイルが存在します。\n\n上書きしてもよろしいですか？",
         MB_YESNO | MB_ICONQUESTION},
        {"｢決算書｣の集計を中止します。", MB_OK | MB_ICONINFORMATION},
        {"決算書情報の出力が終了しました。\n\nアプリケーションを終了します。",
         MB_OK | MB_ICONINFORMATION},
        {"XMLファイルの出力に失敗しました。\n\nアプリケーションを終了します。",
         MB_OK | MB_ICONWARNING},
        {"決算書情報の集計に失敗しました。\n\nアプリケーションを終了します。",
         MB_OK | MB_ICONWARNING},
        {"ﾒﾓﾘが不足しています。", MB_OK},
        {"以下の科目は、正しい分類に出力することができません。\r\n科目性格を見直す必要があります。"
         "\r\n\r\n"
         "科目コード\t： 1234\r\n正式名称\t： "
         "建設仮勘定（長い名前の科目を含む）\r\n\r\nカササギの勘定科目設定"
         "画面にて、科目性格を\r\n [有形固定資産] [無形固定資産] "
         "[投資その他の資産]\r\nのいずれかに設定し、"
         "もう一度処理を行ってください。\r\n",
         MB_OK | MB_ICONWARNING},
        {"ご利用の連動コンポーネントは、インストールされているES_"
         "APRPACKAGENAMEでは使用できません。\n"
         "ES_APRPACKAGENAMEの最新版を入手してインストールしてからご利用ください。",
         MB_OK | MB_ICONWARNING},
        {"動作環境が不正です。\nES_"
         "APRPACKAGENAMEが正しくインストールされているか確認してください。",
         MB_OK | MB_ICONWARNING},
    };
    for (auto [rows, cols] : kSizes) {
        terminal_->rows = rows;
        terminal_->cols = cols;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows) + " " + c.text);
            std::string shown;
            // The screen is copied while the box waits. The callback refers to a variable of this
            // turn of the loop, so it has to be set anew before each box.
            terminal_->onRead = [&] { shown = Squeezed(terminal_->screen); };
            terminal_->keys = {Key(VK_RETURN)};
            MessageBoxRequest r;
            // The request carries CP932 text, while the cases and the screen are UTF-8.
            r.text = cp932::FromUtf8(c.text);
            r.caption = FSX_SJ("決算書");
            r.type = c.type;
            session_->Windows().ShowMessageBox(r);
            EXPECT_EQ(shown.find("端末が小さすぎます"), std::string::npos);
            // Each line of the text, wrapped or not, with nothing of it cut.
            std::string text = c.text;
            // Splits at LF: "a\n\nb" gives "a", an empty line, which is found anywhere, and "b".
            // After the last line start lies past the end and the loop stops.
            for (std::size_t start = 0; start < text.size();) {
                std::size_t end = text.find('\n', start);
                if (end == std::string::npos) end = text.size();
                std::string line = text.substr(start, end - start);
                // Carriage returns and tabs do not appear as characters on the screen, so they are
                // taken out of the expected line.
                line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
                line.erase(std::remove(line.begin(), line.end(), '\t'), line.end());
                EXPECT_NE(shown.find(WithoutBlanks(line)), std::string::npos) << line;
                start = end + 1;
            }
            EXPECT_NE(shown.find("決算書"), std::string::npos);
        }
    }
}

TEST_F(TtyFrontEndTest, HintsNameTheKeysOfWhatWaits) {
    MessageBoxRequest r;
    r.caption = FSX_SJ("決算書");
    struct Case {
        UINT type;
        const char* hint;
    } cases[] = {
        {MB_OK | MB_ICONINFORMATION, "Enter/Esc OK"},
        {MB_YESNO | MB_ICONQUESTION, "Y はい  N いいえ  ←→/Tab 移動  Enter 決定"},
        {MB_OKCANCEL, "←→/Tab 移動  Enter 決定  Esc キャンセル"},
    };
    terminal_->cols = 80;
    terminal_->rows = 24;
    for (const Case& c : cases) {
        r.type = c.type;
        std::string last;
        // Copied during the read, since the hint belongs to the box that is waiting.
        terminal_->onRead = [&] { last = terminal_->screen.RowText(terminal_->rows - 1); };
        terminal_->keys = {Key(VK_RETURN)};
        session_->Windows().ShowMessageBox(r);
        // The hint begins after one blank, which is why its style is looked up in column 1 and not
        // 0.
        EXPECT_NE(last.find(std::string(" ") + c.hint), std::string::npos) << last;
        EXPECT_EQ(terminal_->screen.At(terminal_->rows - 1, 1).style, Style::Hint);
    }

    // The file-save dialog's keys, whole at 80 columns; on 50 only the keys that fit whole.
    FileDialogRequest save;
    save.title = FSX_SJ("保存ファイルを指定");
    save.filter = "Xml Files (*.xml)|*.xml||";
    const std::string keys = " Tab 移動  ↑↓ 選択  Enter 開く/保存  Backspace 上へ  Esc キャンセル";
    // The first three entries take about 35 cells and the Backspace entry with its gap 16 more,
    // past 50. It is left out as a whole, together with what follows it.
    for (auto [cols, shown] :
         {std::pair{80, keys}, std::pair{50, keys.substr(0, keys.find("  Backspace"))}}) {
        terminal_->cols = cols;
        std::string last;
        terminal_->onRead = [&] { last = terminal_->screen.RowText(terminal_->rows - 1); };
        terminal_->keys = {Key(VK_ESCAPE)};
        session_->Windows().ShowFileDialog(save);
        while (!last.empty() && last.back() == ' ') last.pop_back();
        EXPECT_EQ(last, shown) << cols;
    }
}

TEST_F(TtyFrontEndTest, TheInformationIconIsBlueAndTheWarningIconRed) {
    for (auto [type, icon, style] : {std::tuple{MB_ICONINFORMATION, "[i]", Style::InfoIcon},
                                     std::tuple{MB_ICONQUESTION, "[?]", Style::InfoIcon},
                                     std::tuple{MB_ICONEXCLAMATION, "[!]", Style::Icon},
                                     std::tuple{MB_ICONHAND, "[x]", Style::Icon}}) {
        MessageBoxRequest r;
        r.text = "x";
        // The question icon is paired with Yes/No and the others with OK; Enter answers either
        // kind.
        r.type = static_cast<UINT>(type) | (type == MB_ICONQUESTION ? MB_YESNO : MB_OK);
        // Stays empty if the icon is never found, so a missing icon fails the comparison instead
        // of passing with a default style.
        std::optional<Style> seen;
        // The icon is copied into the lambda as a string, because C++17 does not let a lambda
        // capture a structured binding by name or by default.
        terminal_->onRead = [&, icon = std::string(icon)] {
            int row = terminal_->RowOf(icon), col = terminal_->ColOf(icon);
            if (row >= 0) seen = terminal_->screen.At(row, col).style;
        };
        terminal_->keys = {Key(VK_RETURN)};
        session_->Windows().ShowMessageBox(r);
        EXPECT_EQ(seen, std::optional<Style>(style)) << icon;
    }
}

// A click on the cell where text stands on the screen (its offset-th cell).
KeyEvent ClickOn(const FakeTerminal& t, const std::string& text, int offset = 0, int clicks = 1) {
    // The position is looked up on the screen as it is now, so this has to be called from onRead,
    // after the window has been painted. The offset counts cells, two for each wide character.
    KeyEvent e;
    e.kind = KeyEvent::Kind::Click;
    e.row = t.RowOf(text);
    e.col = t.ColOf(text) + offset;
    e.clicks = clicks;
    // Missing text fails the test without ending it, since ASSERT macros cannot be used in a
    // function that returns a value.
    EXPECT_GE(e.row, 0) << text;
    return e;
}

TEST_F(TtyFrontEndTest, ClicksChooseARadioButtonPutTheCaretAndPressButtons) {
    tty_testing::Conditions dialog;
    int step = 0;
    // Each read sees what the action before it did, and gives the next one.
    terminal_->onRead = [&] {
        FakeTerminal& t = *terminal_;
        switch (step++) {
            case 0:  // on the text of the second radio button
                t.keys.push_back(ClickOn(t, "社員資本等変動計算書の情報を出力する(M)", 4));
                break;
            case 1:  // into the output path, between "Z:\" and "tmp"
                EXPECT_NE(t.RowOf("(*) 社員資本"), -1);
                // "Z:\" takes three cells, so offset 3 is the cell of the "t" and the caret goes
                // in front of it.
                t.keys.push_back(ClickOn(t, "Z:\\tmp\\*.xml", 3));
                break;
            case 2:  // typed where the caret is
                t.keys.push_back(Typed("x"));
                break;
            case 3:
                EXPECT_NE(t.RowOf("Z:\\xtmp\\*.xml"), -1);
                t.keys.push_back(ClickOn(t, "実行(F12)", 1));
                break;
            default:
                break;
        }
    };
    EXPECT_EQ(dialog.DoModal(), 1002);
    // Four reads for four inputs: the click on the button ends the dialog without a further read.
    EXPECT_EQ(step, 4);
    EXPECT_EQ(dialog.variant, 1020);
    EXPECT_EQ(terminal_->beeps, 0);
}

TEST_F(TtyFrontEndTest, TheCloseBoxAndTheButtonsOfABoxTakeClicks) {
    tty_testing::Conditions dialog;
    int step = 0;
    terminal_->onRead = [&] {
        FakeTerminal& t = *terminal_;
        if (step == 0) {
            // Offset 1 is the X between the brackets. The close box leads to OnClose and so to the
            // cancel message.
            t.keys.push_back(ClickOn(t, "[X]", 1));
        } else if (step == 1) {
            EXPECT_NE(t.RowOf("｢決算書｣の集計を中止します。"), -1);
            t.keys.push_back(ClickOn(t, "｢決算書｣", 0));  // the text: nothing
            // Both clicks are queued in one read. The box ignores the first, reads again and takes
            // the second, which makes three reads in all.
            t.keys.push_back(ClickOn(t, "OK", 0));
        }
        ++step;
    };
    EXPECT_EQ(dialog.DoModal(), 1003);
    EXPECT_EQ(step, 3);
}

}  // namespace
}  // namespace fsx::framework::tty
