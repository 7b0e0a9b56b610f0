// The terminal front end in real terminals (tmux), on the tests' own driver program: what stands
// where, the keys, the boxes, the file-save dialog, the progress window, resizing, Ctrl+C and
// signals, and that the terminal is given back as it was.
#include <signal.h>

#include <fstream>
#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/tty/TextWidth.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/tty/Tmux.h"

namespace fsx::tty_testing {
namespace {

using fsx::testing::TempDir;
using nlohmann::json;

// Path of the driver program that Start() runs in the tmux pane.
const std::string kDriver = fsx::testing::BuildPath("bin/tty_driver");

// Each test gets its own fixture and so its own directory, which is the program's home, its
// working directory and the place of its transcript. The usual course is Start(), keys or clicks
// with a wait after them, ExpectEndedAndRestored(), and then Events() to see what the program
// noted about itself.
class TerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Find() counts cells with Utf8Width in this process, so the locale is set here and not
        // just in the pane.
        ASSERT_TRUE(framework::tty::EnsureUtf8Locale());
        // RunTool answers -1 when the program cannot be started, so a missing tmux fails here,
        // before a test begins.
        ASSERT_EQ(RunTool({"tmux", "-V"}).first, 0)
            << "tmux is missing (scripts/deps.sh installs it)";
    }

    // The fixed options stand before args, so a test may put further options such as --drive in
    // front of the command. The options are taken by value: the work directory is always the
    // fixture's, and HOME is added to what the test asked for.
    std::unique_ptr<Tmux> Start(const std::vector<std::string>& args, Tmux::Options options = {}) {
        options.workDir = dir_.Path();
        options.env.push_back({"HOME", dir_.Path().string()});
        std::vector<std::string> command = {kDriver, "--ui", "tty", "--transcript", Transcript()};
        command.insert(command.end(), args.begin(), args.end());
        auto t = std::make_unique<Tmux>(command, options);
        // An ASSERT macro returns without a value and cannot stand in a function that returns one,
        // hence EXPECT; a session that did not start then fails at the test's first wait.
        EXPECT_TRUE(t->Started());
        return t;
    }
    std::string Transcript() const { return (dir_.Path() / "transcript.jsonl").string(); }
    // Reads the transcript, one JSON object a line, afresh on every call and keeps the events of
    // one kind in file order. A missing file gives an empty list. A line cut short would make
    // json::parse throw, so the tests call this after the program has ended.
    std::vector<json> Events(const std::string& kind) const {
        std::vector<json> events;
        std::ifstream in(Transcript());
        std::string line;
        while (std::getline(in, line)) {
            json j = json::parse(line);
            if (j["event"] == kind) events.push_back(j);
        }
        return events;
    }
    // The program ended with status, the terminal as it was before and its screen back.
    void ExpectEndedAndRestored(const Tmux& t, int status) {
        // This wait comes first: the shell writes the modes after the run before it prints the
        // exit line, so once the status is seen the file compared next is complete.
        EXPECT_EQ(t.WaitExit(), std::optional<int>(status)) << t.Screen();
        EXPECT_EQ(t.ModesAfter(), t.ModesBefore());
        // In order: the alternate screen is left, the cursor is visible, and no mouse reporting is
        // on.
        EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0");
    }

    // Outlives the Tmux object, which is a local of the test body, so the tmux server is gone
    // before the directory is.
    TempDir dir_;
};

TEST_F(TerminalTest, TheDialogIsLaidOutAndTakesTheKeys) {
    auto t = Start({"dialog"});
    ASSERT_TRUE(t->WaitFor("事業所名")) << t->Screen();
    // 100 x 30: the window of 73 x 23 (a column more than its template, for 株主／社員資本) at
    // row 3, column 13, above the hint line.
    EXPECT_EQ(t->Find("決算書 - 集計条件"), std::make_pair(3, 16));
    // Find() gives (row, column) from 0, the column in cells and not bytes. The window's left edge
    // is (100 - 73) / 2 = 13, so column 16 is three cells into it.
    EXPECT_EQ(t->Find("事業所名"), std::make_pair(5, 16));
    EXPECT_EQ(t->Find("株式会社サンプル製作所"), std::make_pair(5, 34));
    EXPECT_EQ(t->Find("2025/04/01～2026/03/31"), std::make_pair(8, 34));
    EXPECT_EQ(t->Find("[  4] 月度(S)～ [  3] 月度(E)"), std::make_pair(10, 33));
    EXPECT_EQ(t->Find("(*) 株主資本等変動計算書の情報を出力する(K)"), std::make_pair(13, 34));
    EXPECT_EQ(t->Find("出力先(O)"), std::make_pair(17, 18));
    EXPECT_EQ(t->Find("実行(F12)"), std::make_pair(22, 56));
    // Cursor() gives (column, row), the other way round from Find(). The field's bracket is at
    // column 33 and its digit at 36, so the caret at 37 stands right behind the digit.
    EXPECT_EQ(t->Cursor(), std::make_pair(37, 10));  // the start month's caret

    // The typed digits replace the 4 that stood in the field; they are not added to it.
    t->Type("12");
    ASSERT_TRUE(t->WaitFor("[ 12] 月度(S"));
    t->Keys({"Tab"});
    // The end month's field opens at column 49 of the same row, so its caret is at 49 + 4 = 53.
    // The screen follows the keys with a delay, so the cursor is polled and not read once.
    ASSERT_TRUE(t->WaitUntil([&](const auto&) { return t->Cursor() == std::make_pair(53, 10); }));
    t->Type("x5");  // digits only
    ASSERT_TRUE(t->WaitFor("～ [  5] 月度(E"));
    t->Keys({"BSpace"});
    ASSERT_TRUE(t->WaitFor("～ [   ] 月度(E"));
    t->Type("9");
    t->Keys({"M-m"});  // Alt+M: the second radio button
    ASSERT_TRUE(t->WaitFor("(*) 社員資本等変動計算書の情報を出力する(M)"));
    t->Keys({"F12"});
    ExpectEndedAndRestored(*t, 0);
    std::vector<json> ends = Events("end");
    ASSERT_EQ(ends.size(), 1u);
    // 1002 belongs to the run button: a click on that button gives the same end code and puts the
    // focus on control 1002.
    EXPECT_EQ(ends[0]["code"], 1002);
    std::vector<json> focus = Events("focus");
    ASSERT_FALSE(focus.empty());
    // 1020 is the second radio button, which Alt+M focused. It is still the last focus event, so
    // F12 runs the dialog without moving the focus, unlike a click on the button.
    EXPECT_EQ(focus.back()["control"], 1020);
}

// Ctrl+C takes the way of a cancel: a box announces it, and the program ends in order with status
// 0.
TEST_F(TerminalTest, CtrlCClosesTheDialogAndTheTerminalIsGivenBack) {
    auto t = Start({"dialog"});
    ASSERT_TRUE(t->WaitFor("事業所名")) << t->Screen();
    t->Keys({"C-c"});
    ASSERT_TRUE(t->WaitFor("｢決算書｣の集計を中止します。")) << t->Screen();
    auto box = t->Find("[i]  ｢決算書｣の集計を中止します。");
    ASSERT_TRUE(box);
    // The dialog covers rows 3 to 25 (3 + 23 = 26 is the first row below it), and the box has to
    // stand within those rows.
    EXPECT_GT(box->first, 3);
    EXPECT_LT(box->first, 26);
    t->Keys({"C-c"});  // Esc in an OK box: OK
    ExpectEndedAndRestored(*t, 0);
    // The check for lines keeps a failed capture from passing: an empty screen would lack the
    // dialog's text as well.
    EXPECT_EQ(t->Lines().size() > 0 && t->Screen().find("事業所名") == std::string::npos, true);
    std::vector<json> boxes = Events("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["answer"], "ok");
    // The same end code as for a click on the dialog's [X].
    EXPECT_EQ(Events("end")[0]["code"], 1003);
    // The posted message tells the causes apart: 1 for Ctrl+C here, 2 for SIGTERM in the signal
    // test.
    EXPECT_EQ(Events("post")[0]["lparam"], 1);
}

// Three boxes follow one another, and the transcript lists their answers in that order. Each box
// is waited for by its own text before a key is sent, so that no key reaches the box before it.
TEST_F(TerminalTest, MessageBoxesAnswerWithArrowsLettersAndEsc) {
    auto t = Start({"boxes"});
    ASSERT_TRUE(t->WaitFor("集計期間に誤りがあります。")) << t->Screen();
    EXPECT_TRUE(t->WaitFor("[!]"));
    auto first = t->Find("集計期間に誤りがあります。"),
         second = t->Find("集計期間を設定しなおしてください。");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->first, first->first + 2);  // the empty line between them stays
    t->Keys({"Enter"});
    ASSERT_TRUE(t->WaitFor("上書きしてもよろしいですか？")) << t->Screen();
    ASSERT_TRUE(t->WaitFor("[ はい(Y) ]"));  // the first button is the default
    t->Keys({"Right"});
    // The brackets move with the choice, so seeing them around the second button shows that Right
    // was taken before Enter is sent.
    ASSERT_TRUE(t->WaitFor("[ いいえ(N) ]"));
    t->Keys({"Enter"});
    ASSERT_TRUE(t->WaitFor("OK or Cancel?")) << t->Screen();
    // Esc gives cancel where the box has such a button; in a box with OK alone it gives ok.
    t->Keys({"Escape"});
    ExpectEndedAndRestored(*t, 0);
    std::vector<json> boxes = Events("messagebox");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0]["answer"], "ok");
    EXPECT_EQ(boxes[1]["answer"], "no");
    EXPECT_EQ(boxes[2]["answer"], "cancel");
}

TEST_F(TerminalTest, TheFileSaveDialogChoosesAFile) {
    // The directories come first, since an ofstream does not create them. The streams below write
    // nothing; opening them is what makes the empty files.
    std::filesystem::create_directories(dir_.Path() / "out" / "2025");
    std::ofstream(dir_.Path() / "out" / "old.xml") << "";
    std::ofstream(dir_.Path() / "out" / "2025" / "kessan.xml") << "";
    // The program sees the directory as drive O:, so the paths on its screen and in its transcript
    // are drive paths, not those of the temporary directory.
    std::string drive = "O=" + (dir_.Path() / "out").string();
    auto t = Start({"--drive", drive, "save", "O:\\", "*.xml"});
    ASSERT_TRUE(t->WaitFor("保存ファイルを指定")) << t->Screen();
    EXPECT_TRUE(t->WaitFor("保存する場所: O:\\"));
    EXPECT_TRUE(t->WaitFor("2025\\"));
    EXPECT_TRUE(t->WaitFor("old.xml"));
    EXPECT_TRUE(t->WaitFor("ファイル名(N): [*.xml"));
    // Into 2025 by the list, then the file there by its name.
    t->Keys({"BTab", "Down", "Enter"});
    ASSERT_TRUE(t->WaitFor("保存する場所: O:\\2025\\")) << t->Screen();
    ASSERT_TRUE(t->WaitFor("kessan.xml"));
    // Alt+N goes from the list back to the name field, where the typed name takes the place of the
    // *.xml pattern.
    t->Keys({"M-n"});
    t->Type("決算2025");
    t->Keys({"Enter"});
    ExpectEndedAndRestored(*t, 0);
    std::vector<json> files = Events("filedialog");
    ASSERT_EQ(files.size(), 1u);
    // The name was typed without an extension: the result has the folder chosen in the list, the
    // name as typed, and .XML added in capitals.
    EXPECT_EQ(files[0]["result"], "O:\\2025\\決算2025.XML");
}

TEST_F(TerminalTest, TheProgressWindowShowsItsCaptionAndBarsAndEndsFull) {
    auto t = Start({"progress", "slow"});
    // Part of the way: the caption has a percentage and the upper bar has its first cells.
    ASSERT_TRUE(t->WaitUntil([](const std::vector<std::string>& lines) {
        // Caption and bar are looked for in one capture, the bar two rows below the caption; two
        // separate waits could match different moments. The bound is written r + 2 < size because
        // size - 2 would wrap round for fewer than two lines.
        for (std::size_t r = 0; r + 2 < lines.size(); ++r)
            if (lines[r].find("集計中 ") != std::string::npos &&
                lines[r + 2].find("█") != std::string::npos)
                return true;
        return false;
    })) << t->Screen();
    auto caption = t->Find("集計中 ");
    ASSERT_TRUE(caption);
    // The 57 x 8 window centred: its upper bar starts at the left of the client area.
    EXPECT_EQ(caption->second, (100 - 57) / 2 + 3);
    // The slow run gets 60 seconds, twice the default deadline.
    ASSERT_TRUE(t->WaitFor("決算書情報の出力が終了しました。", std::chrono::seconds(60)))
        << t->Screen();
    t->Keys({"Enter"});
    ExpectEndedAndRestored(*t, 0);
    std::vector<json> ends = Events("end");
    ASSERT_EQ(ends.size(), 1u);
    // The end event carries the bars' values by control number; the bar 1016 stands at 1000 when
    // the caption says 100％.
    EXPECT_EQ(ends[0]["bars"]["1016"], 1000);
    // The percent sign is the full-width one; an ASCII % would not compare equal.
    EXPECT_EQ(Events("caption").back()["text"], "集計中 100％");
}

TEST_F(TerminalTest, ATerminalTooSmallSaysSoUntilItGrows) {
    auto t = Start({"dialog"});
    ASSERT_TRUE(t->WaitFor("事業所名")) << t->Screen();
    // Smaller than the 73 x 23 window in both directions.
    t->Resize(60, 20);
    ASSERT_TRUE(t->WaitFor("端末が小さすぎます")) << t->Screen();
    EXPECT_TRUE(t->WaitFor("73x23"));
    t->Resize(100, 30);
    // The dialog comes back from the resize alone, without a key. The notice was waited for first,
    // so that text left from before the shrinking cannot satisfy this wait.
    ASSERT_TRUE(t->WaitFor("事業所名")) << t->Screen();
    t->Keys({"Escape"});
    ExpectEndedAndRestored(*t, 0);
}

TEST_F(TerminalTest, ASignalRestoresTheTerminalAndStillRunsTheShutdown) {
    auto t = Start({"dialog"});
    ASSERT_TRUE(t->WaitFor("事業所名")) << t->Screen();
    int pid = t->Pid();
    ASSERT_GT(pid, 1);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    // Status 2 is the program's own. Had the signal simply killed it, the shell would report 128 +
    // 15 = 143.
    ExpectEndedAndRestored(*t, 2);
    EXPECT_TRUE(t->WaitFor("TtyDriver: the run was ended by SIGTERM")) << t->Screen();
    std::vector<json> enables = Events("enable");
    ASSERT_FALSE(enables.empty());
    // The last enable event has to turn its window on again, so the shutdown does not leave it
    // disabled.
    EXPECT_EQ(enables.back()["enabled"], true);
    std::vector<json> posts = Events("post");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["lparam"], 2);
}

TEST_F(TerminalTest, ACrashStillGivesTheTerminalBack) {
    auto t = Start({"dialog"});
    ASSERT_TRUE(t->WaitFor("事業所名")) << t->Screen();
    // Only the terminal's state and a failing status are asked for here, with no transcript and no
    // fixed number, so the checks of ExpectEndedAndRestored() are written out without its exact
    // status.
    ASSERT_EQ(::kill(t->Pid(), SIGSEGV), 0);
    std::optional<int> status = t->WaitExit();
    ASSERT_TRUE(status) << t->Screen();
    EXPECT_NE(*status, 0);
    EXPECT_EQ(t->ModesAfter(), t->ModesBefore());
    EXPECT_EQ(t->Format("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0");
}

TEST_F(TerminalTest, TheLoadingLineStandsUntilTheDialogAndKeysTypedMeanwhileWait) {
    auto t = Start({"dialog", "slow"});
    ASSERT_TRUE(t->WaitFor("会社データを読み込んでいます…")) << t->Screen();
    EXPECT_EQ(t->Format("#{alternate_on}"), "1");  // the terminal is taken already
    // Typed while nothing can take them: not echoed, and kept for the dialog.
    t->Type("12");
    t->Keys({"F9"});
    // A terminal that echoes shows the escape byte of a function key as ^[, so this text on the
    // screen would betray an echoed F9.
    EXPECT_EQ(t->Screen().find("^["), std::string::npos) << t->Screen();
    // The line should be standing now, so a short deadline is enough.
    EXPECT_TRUE(t->WaitFor("会社データを読み込んでいます…", std::chrono::milliseconds(100)));
    // The 12 typed during loading arrives in the start month's field, as if typed into the open
    // dialog.
    ASSERT_TRUE(t->WaitFor("[ 12] 月度(S)")) << t->Screen();
    EXPECT_EQ(t->Screen().find("会社データを読み込んでいます"), std::string::npos);
    EXPECT_EQ(t->Screen().find("^["), std::string::npos) << t->Screen();
    t->Keys({"F12"});
    ExpectEndedAndRestored(*t, 0);
    EXPECT_EQ(Events("end")[0]["code"], 1002);
}

TEST_F(TerminalTest, ClicksChooseARadioButtonAndPressTheRunButton) {
    auto t = Start({"dialog"});
    ASSERT_TRUE(t->WaitFor("事業所名")) << t->Screen();
    EXPECT_EQ(t->Format("#{mouse_any_flag}"), "1");
    auto radio = t->Find("社員資本等変動計算書の情報を出力する(M)");
    ASSERT_TRUE(radio);
    // Find() gives (row, column) but Click() takes (column, row), hence second before first. Six
    // cells on is inside the label, so the text answers the click and not just the mark before it.
    t->Click(radio->second + 6, radio->first);
    ASSERT_TRUE(t->WaitFor("(*) 社員資本等変動計算書の情報を出力する(M)")) << t->Screen();
    // Choosing one button has to clear the other of the pair.
    EXPECT_TRUE(t->WaitFor("( ) 株主資本等変動計算書の情報を出力する(K)"));
    auto run = t->Find("実行(F12)");
    ASSERT_TRUE(run);
    t->Click(run->second + 2, run->first);
    ExpectEndedAndRestored(*t, 0);
    std::vector<json> ends = Events("end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["code"], 1002);
    // As a script's clicks: each control takes the focus first.
    std::vector<json> focus = Events("focus");
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0]["control"], 1020);
    EXPECT_EQ(focus[1]["control"], 1002);
}

TEST_F(TerminalTest, ClicksAnswerAMessageBoxAndTheInformationIconIsBlue) {
    auto t = Start({"dialog"});
    ASSERT_TRUE(t->WaitFor("事業所名")) << t->Screen();
    auto close = t->Find("[X]");
    ASSERT_TRUE(close);
    // One cell on from the bracket is the X itself.
    t->Click(close->second + 1, close->first);
    ASSERT_TRUE(t->WaitFor("｢決算書｣の集計を中止します。")) << t->Screen();
    ASSERT_TRUE(t->WaitFor("Enter/Esc OK"));  // the box's keys on the hint line
    // The icon in blue (SGR 34), bold, on the box's white; never red (31).
    std::string screen = t->ScreenWithAttributes();
    std::size_t icon = screen.find("[i]");
    ASSERT_NE(icon, std::string::npos) << screen;
    // The run of SGR sequences right before it.
    std::string before = screen.substr(icon >= 40 ? icon - 40 : 0, icon >= 40 ? 40 : icon);
    std::smatch m;
    // The $ ties the match to the end of the text, so only sequences directly before the icon
    // count. With ESC[1m ESC[34m ESC[47m there, all three are taken as one run.
    ASSERT_TRUE(std::regex_search(before, m, std::regex("(\x1b\\[[0-9;]*m)+$"))) << before;
    std::string attributes = m.str();
    EXPECT_NE(attributes.find("34"), std::string::npos) << attributes;
    EXPECT_EQ(attributes.find("31"), std::string::npos) << attributes;
    auto ok = t->Find("[  OK  ]");
    ASSERT_TRUE(ok);
    // Three cells on is the O of OK.
    t->Click(ok->second + 3, ok->first);
    ExpectEndedAndRestored(*t, 0);
    EXPECT_EQ(Events("messagebox")[0]["answer"], "ok");
    EXPECT_EQ(Events("end")[0]["code"], 1003);
}

TEST_F(TerminalTest, TheMouseIsLeftAloneWhenAsked) {
    // Both ways of turning the mouse off are tried, each with its own program and tmux server.
    // They share the directory, but the second shell writes the mode files again before its exit
    // line appears, so the first run's notes are not what gets compared.
    for (bool byOption : {true, false}) {
        Tmux::Options options;
        std::vector<std::string> args = {"dialog"};
        // The option goes in front of the command word, as --drive does in the file-save test.
        if (byOption)
            args.insert(args.begin(), "--no-mouse");
        else
            options.env.push_back({"FSEXPORT_NO_MOUSE", "1"});
        auto t = Start(args, options);
        ASSERT_TRUE(t->WaitFor("事業所名")) << t->Screen();
        // Read once the dialog stands, when the run with the mouse would already show 1; the value
        // of byOption tells which way failed.
        EXPECT_EQ(t->Format("#{mouse_any_flag}"), "0") << byOption;
        t->Keys({"Escape"});
        ExpectEndedAndRestored(*t, 0);
    }
}

}  // namespace
}  // namespace fsx::tty_testing
