// The editions in real terminals (tmux) on the sample store: the conditions dialog with the
// sample company, the keys of the dialog, a period error, the overwrite question, the file-save
// dialog, the progress window, the completion message, cancelling, Ctrl+C and a signal.
#include <signal.h>

#include <fstream>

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

const std::string kProgram = fsx::testing::BuildPath("bin/FsExportStd");
const std::string kStore = fsx::testing::BuildPath("sample/company.db");

class SampleRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(framework::tty::EnsureUtf8Locale());
        ASSERT_EQ(RunTool({"tmux", "-V"}).first, 0)
            << "tmux is missing (scripts/deps.sh installs it)";
        ASSERT_TRUE(std::filesystem::exists(kStore)) << kStore;
        std::filesystem::create_directories(Out());
    }
    std::filesystem::path Out() const { return dir_.Path() / "out"; }
    std::string Transcript() const { return (dir_.Path() / "transcript.jsonl").string(); }

    // The program in the terminal on the sample store; O: is out/, which is also the folder
    // that the dialog offers, and the settings stay in the test's folder.
    std::unique_ptr<Tmux> Start(const std::vector<std::string>& args = {}, int cols = 100,
                                int rows = 30) {
        Tmux::Options options;
        options.cols = cols;
        options.rows = rows;
        options.workDir = dir_.Path();
        options.env = {{"HOME", dir_.Path().string()},
                       {"XDG_CONFIG_HOME", (dir_.Path() / "config").string()},
                       {"XDG_DOCUMENTS_DIR", Out().string()}};
        std::vector<std::string> command = {
            kProgram,       "--store",   kStore, "--drive", "O=" + Out().string(),
            "--transcript", Transcript()};
        command.insert(command.end(), args.begin(), args.end());
        auto t = std::make_unique<Tmux>(command, options);
        EXPECT_TRUE(t->Started());
        EXPECT_TRUE(t->WaitFor("事業所名")) << t->Screen();
        return t;
    }
    std::vector<json> Events(const std::string& kind) const {
        std::vector<json> events;
        std::ifstream in(Transcript());
        std::string line;
        while (std::getline(in, line))
            if (json j = json::parse(line); j["event"] == kind) events.push_back(j);
        return events;
    }
    void ExpectEndedAndRestored(const Tmux& t, int status) {
        EXPECT_EQ(t.WaitExit(), std::optional<int>(status)) << t.Screen();
        EXPECT_EQ(t.ModesAfter(), t.ModesBefore());
        EXPECT_EQ(t.Format("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0");
    }
    static bool CursorAt(const Tmux& t, int x, int y) {
        return t.WaitUntil([&](const auto&) { return t.Cursor() == std::make_pair(x, y); });
    }

    TempDir dir_;
};

TEST_F(SampleRunTest, TheDialogShowsTheSampleCompanyAndEnterMovesOn) {
    auto t = Start();
    // 100 x 30: the window at row 3, column 13 (its client area at row 4, column 14).
    EXPECT_EQ(t->Find("決算書 - 集計条件"), std::make_pair(3, 16));
    EXPECT_EQ(t->Find("事業所名      ：  株式会社サンプル製作所"), std::make_pair(5, 16));
    EXPECT_EQ(t->Find("会計期間      ：  2025/04/01～2026/03/31"), std::make_pair(8, 16));
    // The months of the whole fiscal year, the first statement, the offered output folder.
    EXPECT_EQ(t->Find("[  4] 月度(S)～ [  3] 月度(E)"), std::make_pair(10, 33));
    EXPECT_EQ(t->Find("(*) 株主資本等変動計算書の情報を出力する(K)"), std::make_pair(13, 34));
    EXPECT_EQ(t->Find("( ) 社員資本等変動計算書の情報を出力する(M)"), std::make_pair(15, 34));
    EXPECT_EQ(t->Find("[O:\\*.xml"), std::make_pair(19, 17));
    EXPECT_EQ(t->Find("参照(D)..."), std::make_pair(19, 70));
    EXPECT_EQ(t->Cursor(), std::make_pair(37, 10));

    // Typed months; Enter goes from the start month to the end month, to the output field and
    // to the browse button.
    t->Type("10");
    ASSERT_TRUE(t->WaitFor("[ 10] 月度(S"));
    t->Keys({"Enter"});
    ASSERT_TRUE(CursorAt(*t, 53, 10));
    t->Type("3");
    t->Keys({"Enter"});
    ASSERT_TRUE(CursorAt(*t, 26, 19));  // after "O:\*.xml", all of it selected
    t->Keys({"Enter"});
    ASSERT_TRUE(CursorAt(*t, 70, 19));
    ASSERT_TRUE(t->WaitFor("[参照(D)...]"));
    t->Keys({"Escape"});
    ASSERT_TRUE(t->WaitFor("｢決算書｣の集計を中止します。")) << t->Screen();
    t->Keys({"Enter"});
    ExpectEndedAndRestored(*t, 1);  // no report
    std::vector<json> focus = Events("focus");
    ASSERT_GE(focus.size(), 3u);
    EXPECT_EQ(focus[0]["control"], 1016);  // typing into the start month
    bool endSelected = false, outputSelected = false;
    for (const json& f : focus) {
        endSelected = endSelected || (f["control"] == 1000 && f["selected"] == "all");
        outputSelected = outputSelected || (f["control"] == 1015 && f["selected"] == "all");
    }
    EXPECT_TRUE(endSelected);
    EXPECT_TRUE(outputSelected);
}

TEST_F(SampleRunTest, APeriodErrorPutsTheFocusBackOnTheStartMonth) {
    auto t = Start();
    t->Type("13");
    t->Keys({"F12"});
    ASSERT_TRUE(t->WaitFor("集計期間に誤りがあります。")) << t->Screen();
    EXPECT_TRUE(t->WaitFor("[!]"));
    t->Keys({"Enter"});
    ASSERT_TRUE(t->WaitUntil([](const std::vector<std::string>& lines) {
        for (const std::string& l : lines)
            if (l.find("集計期間に誤りがあります。") != std::string::npos) return false;
        return true;
    }));
    ASSERT_TRUE(CursorAt(*t, 37, 10));
    t->Keys({"C-c"});
    ASSERT_TRUE(t->WaitFor("｢決算書｣の集計を中止します。"));
    t->Keys({"C-c"});
    ExpectEndedAndRestored(*t, 1);  // no report
    std::vector<json> boxes = Events("messagebox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]["icon"], "warning");
    json back = Events("focus").back();
    EXPECT_EQ(back["control"], 1016);
    EXPECT_EQ(back["selected"], "all");
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "config" / "fsexport" / "FsExportStd.env"));
}

TEST_F(SampleRunTest, OverwriteNoThenYesRunsToTheCompletionMessage) {
    std::ofstream(Out() / "kessan.xml") << "old";
    auto t = Start({"2360,32868,3,"});  // started by a host, which hears the result
    t->Keys({"Tab", "Tab"});
    ASSERT_TRUE(CursorAt(*t, 26, 19));
    t->Type("O:\\kessan.xml");
    t->Keys({"F12"});
    ASSERT_TRUE(t->WaitFor("上書きしてもよろしいですか？")) << t->Screen();
    ASSERT_TRUE(t->WaitFor("[ はい(Y) ]"));
    t->Keys({"n"});
    ASSERT_TRUE(CursorAt(*t, 31, 19));  // back in the output field, its text selected
    t->Keys({"F12"});
    ASSERT_TRUE(t->WaitFor("上書きしてもよろしいですか？")) << t->Screen();
    t->Keys({"y"});
    ASSERT_TRUE(t->WaitFor("決算書情報の出力が終了しました。")) << t->Screen();
    EXPECT_TRUE(t->WaitFor("アプリケーションを終了します。"));
    t->Keys({"Enter"});
    ExpectEndedAndRestored(*t, 0);

    std::ifstream report(Out() / "kessan.xml", std::ios::binary);
    std::string head(64, '\0');
    report.read(head.data(), 64);
    EXPECT_EQ(head.rfind("<?xml", 0), 0u) << head;
    std::vector<json> boxes = Events("messagebox");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0]["answer"], "no");
    EXPECT_EQ(boxes[1]["answer"], "yes");
    // The progress window ran to its end and was shown with its captions.
    std::vector<json> ends = Events("end");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1]["window"], 131);
    EXPECT_EQ(ends[1]["bars"]["1016"], 1000);
    EXPECT_EQ(Events("caption").back()["text"], "集計中 100％");
    std::vector<json> posts = Events("post");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["lparam"], 0);
}

TEST_F(SampleRunTest, TheFileSaveDialogChoosesAFile) {
    std::ofstream(Out() / "old.xml") << "old";
    auto t = Start();
    t->Keys({"M-d"});
    ASSERT_TRUE(t->WaitFor("保存ファイルを指定")) << t->Screen();
    EXPECT_TRUE(t->WaitFor("保存する場所: O:\\"));
    EXPECT_TRUE(t->WaitFor("ファイル名(N): [*.xml"));
    ASSERT_TRUE(t->WaitFor("old.xml"));
    t->Keys({"BTab", "End", "Enter"});  // the list, its last entry, chosen
    ASSERT_TRUE(t->WaitFor("[O:\\old.xml")) << t->Screen();
    ASSERT_TRUE(t->WaitFor("[実行(F12)]"));  // the focus on the run button
    t->Keys({"Escape"});
    ASSERT_TRUE(t->WaitFor("｢決算書｣の集計を中止します。"));
    t->Keys({"Enter"});
    ExpectEndedAndRestored(*t, 1);  // no report
    std::vector<json> files = Events("filedialog");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]["result"], "O:\\old.xml");
    EXPECT_EQ(files[0]["folder"], "O:\\");
}

TEST_F(SampleRunTest, AnOutputPathFromTheHostIsShownDimmedAndSkipped) {
    std::ofstream(Out() / "host.xml") << "old";
    auto t = Start({"2360,32868,3,O:\\host.xml"});
    // The output field and the browse button are disabled: dimmed (SGR 2).
    std::string screen = t->ScreenWithAttributes();
    EXPECT_NE(screen.find("\x1b[2m[O:\\host.xml"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\x1b[2m  参照("), std::string::npos) << screen;
    // Enter in the end month goes to the run button; the file there is replaced unasked.
    t->Keys({"Tab", "Enter"});
    ASSERT_TRUE(CursorAt(*t, 56, 22));
    t->Keys({"Enter"});
    ASSERT_TRUE(t->WaitFor("決算書情報の出力が終了しました。")) << t->Screen();
    t->Keys({"Enter"});
    ExpectEndedAndRestored(*t, 0);
    EXPECT_EQ(Events("messagebox").size(), 1u);
    EXPECT_EQ(Events("post")[0]["lparam"], 0);
}

TEST_F(SampleRunTest, CancellingEndsTheRunAndTheHostHearsSo) {
    auto t = Start({"2360,32868,3,"});
    t->Keys({"Tab", "Tab", "Tab", "Tab", "Tab"});                 // to キャンセル(Esc)
    ASSERT_TRUE(t->WaitFor("[キャンセル(Esc)]")) << t->Screen();  // brackets beside it
    t->Keys({"Enter"});
    ASSERT_TRUE(t->WaitFor("｢決算書｣の集計を中止します。")) << t->Screen();
    t->Keys({"Enter"});
    ExpectEndedAndRestored(*t, 1);  // no report
    EXPECT_EQ(Events("end")[0]["code"], 1003);
    EXPECT_EQ(Events("post")[0]["lparam"], 1);
}

TEST_F(SampleRunTest, ASignalEndsTheRunAndTheHostHearsOfTheFailure) {
    auto t = Start({"2360,32868,3,"});
    ASSERT_EQ(::kill(t->Pid(), SIGHUP), 0);
    ExpectEndedAndRestored(*t, 2);
    EXPECT_TRUE(t->WaitFor("FsExportStd: the run was ended by SIGHUP")) << t->Screen();
    std::vector<json> enables = Events("enable");
    ASSERT_EQ(enables.size(), 2u);
    EXPECT_EQ(enables.back()["enabled"], true);
    std::vector<json> posts = Events("post");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["lparam"], 2);
}

TEST_F(SampleRunTest, At80x24And120x40EveryLabelIsWholeAndTheKeysAreNamedBelow) {
    const std::string hint =
        " Tab/Shift+Tab 移動  ←→ 選択  Alt+K/M 変動計算書  F12 実行  Esc キャンセル";
    for (auto [cols, rows] : {std::pair{80, 24}, std::pair{120, 40}}) {
        SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
        auto t = Start({}, cols, rows);
        for (const char* label :
             {"決算書 - 集計条件", "事業所名", "株式会社サンプル製作所", "会計期間", "集計期間",
              "2025/04/01～2026/03/31", "月度(S)", "～", "月度(E)", "株主／社員資本",
              "等変動計算書の", "選択", "(*) 株主資本等変動計算書の情報を出力する(K)",
              "( ) 社員資本等変動計算書の情報を出力する(M)", "出力先(O)", "参照(D)...", "実行(F12)",
              "キャンセル(Esc)"})
            EXPECT_TRUE(t->Find(label)) << label << "\n" << t->Screen();
        // The hint line on the bottom row, dim (SGR 2).
        std::vector<std::string> lines = t->Lines();
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(rows));
        EXPECT_EQ(lines.back(), hint);
        EXPECT_NE(t->ScreenWithAttributes().find("\x1b[2mTab/Shift+Tab"), std::string::npos);
        t->Keys({"Escape"});
        ASSERT_TRUE(t->WaitFor("｢決算書｣の集計を中止します。")) << t->Screen();
        EXPECT_TRUE(t->WaitFor("[i]"));
        t->Keys({"Enter"});
        ExpectEndedAndRestored(*t, 1);  // no report
    }
}

TEST_F(SampleRunTest, ClicksOnARadioButtonAndOnTheRunButtonRunTheExport) {
    auto t = Start();
    auto radio = t->Find("社員資本等変動計算書の情報を出力する(M)");
    ASSERT_TRUE(radio);
    t->Click(radio->second, radio->first);
    ASSERT_TRUE(t->WaitFor("(*) 社員資本等変動計算書の情報を出力する(M)")) << t->Screen();
    // Into the output field, on its "*": the caret before it, so "O:\*.xml" becomes "O:\m.xml".
    auto field = t->Find("[O:\\*.xml");
    ASSERT_TRUE(field);
    t->Click(field->second + 4, field->first);
    ASSERT_TRUE(CursorAt(*t, field->second + 4, field->first));
    t->Keys({"DC"});
    t->Type("m");
    ASSERT_TRUE(t->WaitFor("[O:\\m.xml")) << t->Screen();
    auto run = t->Find("実行(F12)");
    ASSERT_TRUE(run);
    t->Click(run->second + 1, run->first);
    ASSERT_TRUE(t->WaitFor("決算書情報の出力が終了しました。")) << t->Screen();
    auto ok = t->Find("[  OK  ]");
    ASSERT_TRUE(ok);
    t->Click(ok->second + 2, ok->first);
    ExpectEndedAndRestored(*t, 0);
    EXPECT_TRUE(std::filesystem::exists(Out() / "m.xml"));
    std::vector<json> boxes = Events("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["answer"], "ok");
    EXPECT_EQ(Events("focus").front()["control"], 1020);
}

}  // namespace
}  // namespace fsx::tty_testing
