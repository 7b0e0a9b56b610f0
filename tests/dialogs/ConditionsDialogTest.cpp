// The conditions dialog played through the script front end: initialisation, the month rules,
// the introduction month, the output checks with folder creation, the keys and the browse
// dialog, checked in the transcript and on disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/script/ScriptSession.h"
#include "src/dialogs/ConditionsDialog.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace fs = std::filesystem;
using namespace fsx::dialogs::testing;

namespace {

// A refused run leaves the dialog open, and the close box at the script's end then cancels it.
// Tests of a refusal therefore check message 0 or 1 and still expect code 1003, because this text
// follows as the last box.
const char* const kCancelMessage = "｢決算書｣の集計を中止します。";
// The message constants are compared whole with the transcript's text, line breaks included, so a
// changed wording in the dialog has to be changed here too.
const char* const kPeriodError = "集計期間に誤りがあります。\n\n集計期間を設定しなおしてください。";
const char* const kIntroError = "集計期間には、導入開始月より前は指定できません。";
const char* const kEmptyOutput = "データ出力先が指定されていません。\n\n出力先を指定してください。";
const char* const kInvalidChars =
    "データの出力先に不正な文字が含まれています。\n\n出力先を再入力してください。";
const char* const kBadDrive =
    "ドライブ名が有効でありません。\n\n有効なドライブを指定してください。";
const char* const kNoFileName = "ファイル名が指定されていません。";
const char* const kCreateQuestion =
    "指定されたフォルダは存在しません。\n\n作成してもよろしいですか？";
const char* const kCreateFailed = "フォルダの作成に失敗しました。\n\n出力先を再入力してください。";
const char* const kOverwrite = "同名のファイルが存在します。\n\n上書きしてもよろしいですか？";

// The result of one dialog run: the code DoModal returned, the parsed transcript and the session's
// exit status. It stays usable after the session and the dialog are gone.
struct Played {
    INT_PTR code = 0;
    std::vector<Json> events;
    int exitStatus = 0;

    std::vector<std::string> Messages() const { return MessageTexts(events); }
    // The last focus event after message box n (1-based) and before the next one.
    Json FocusAfterMessage(int n) const {
        // Stays null when no focus event lies between the two boxes. With the events box, focus
        // 1016, box, focus 1000, n = 1 gives the 1016 event and n = 2 the 1000 event.
        Json focus;
        int boxes = 0;
        for (const Json& e : events) {
            // The counter rises only on message boxes, since the left operand is tested first. The
            // loop stops at box n + 1, so a focus change caused by the closing cancel message is
            // not taken for the answer to box n.
            if (e["event"] == "messagebox" && ++boxes == n + 1) break;
            // Later matches overwrite earlier ones: the interest is in where the focus rests, not
            // in the steps on the way there.
            if (boxes == n && e["event"] == "focus") focus = e;
        }
        return focus;
    }
    Json FocusAfterFirstMessage() const { return FocusAfterMessage(1); }
    // Null means that the dialog was never shown, which is how the refused data sets are
    // recognised.
    Json Dialog() const {
        const auto shown = EventsOf(events, "dialog");
        return shown.empty() ? Json() : shown.front();
    }
};

class ConditionsDialogTest : public ::testing::Test {
  protected:
    // A new world for each test, but one world for all plays inside a test: files and folders made
    // by one play are still there for the next. That is why the tests with several plays use
    // different paths or count on the earlier state.
    World world;

    // The inputs as the run sequence fills them for the sample data set, April to March.
    static void Fill(ConditionsDialog& d) {
        // The user and the two selection numbers together are the key of a settings record. These
        // values match lines that start with "U001/1/5:".
        d.userId = "U001";
        d.selectionNo1 = 1;
        d.selectionNo2 = 5;
        d.periodStart = 20250401;
        d.periodEnd = 20260331;
        // Zero sets no limit on the months; the tests of the introduction month overwrite it.
        d.introMonth = 0;
        d.pastResultsData = 0;
        // Level 1 is the accepted one; with 0 or 2 the dialog closes before it is shown.
        d.companiesActLevel = 1;
        d.companyText = Sj(" テスト商事");
        d.periodText = Sj(" 2025/04/01～2026/03/31");
    }

    // The script's paths (the text after "set 1015 ") are written with the world's drive
    // letters, as World::Here names them on this platform.
    static Played Play(ConditionsDialog& d, std::string_view script) {
        // The session has to exist before DoModal runs, because the dialog takes its input from
        // the script, and has to live until the transcript and the exit status are read.
        fsx::framework::script::ScriptSession session(WorldScript(script));
        Played p;
        p.code = d.DoModal();
        p.events = ParseTranscript(session.TranscriptLines());
        p.exitStatus = session.ExitStatus();
        return p;
    }

    // For tests that look only at the transcript. The dialog object is gone on return, so a test
    // that checks its members afterwards makes its own and calls Play.
    static Played PlayFilled(std::string_view script) {
        ConditionsDialog d;
        Fill(d);
        return Play(d, script);
    }
};

TEST_F(ConditionsDialogTest, RefusedDataSetsCloseWithTheirMessageOnly) {
    struct Case {
        int pastResults;
        int level;
        const char* message;
    };
    // The two rows with past results data show that this check wins over the level: level 0 alone
    // would give the longer message. A null message means that one box must appear but its text is
    // not compared.
    const Case cases[] = {
        {1, 0,
         "過去実績データは、連携の対象として使用できません。\n\nアプリケーションを終了します。"},
        {1, 1,
         "過去実績データは、連携の対象として使用できません。\n\nアプリケーションを終了します。"},
        {0, 0,
         "選択された会計データは会社法(H18.5施行)に対応していないため、\n"
         "連携の対象として使用できません。\n"
         "(カササギを起動し、[事業所・消費税情報設定]にて会社法対応データへ   \n"
         "変換することで、連携ができます。)\n\nアプリケーションを終了します。"},
        {0, 2, nullptr},
    };
    for (const Case& c : cases) {
        ConditionsDialog d;
        Fill(d);
        d.pastResultsData = c.pastResults;
        d.companiesActLevel = static_cast<std::int16_t>(c.level);
        const Played p = Play(d, "");
        // The same code as a cancel, so a caller cannot tell a refused data set from a cancelled
        // dialog by the code alone. The cancel message does not appear here, which the count of
        // one box proves.
        EXPECT_EQ(p.code, 1003);
        EXPECT_TRUE(p.Dialog().is_null()) << "a refused data set never shows the dialog";
        ASSERT_EQ(p.Messages().size(), 1u);
        if (c.message) {
            EXPECT_EQ(p.Messages()[0], c.message);
        }
        const Json box = EventsOf(p.events, "messagebox")[0];
        EXPECT_EQ(box["caption"], "決算書");
        EXPECT_EQ(box["buttons"], "ok");
        EXPECT_EQ(box["icon"], "warning");
    }
}

TEST_F(ConditionsDialogTest, DefaultsWithoutSettingsRecord) {
    const Played p = PlayFilled("");
    const Json dialog = p.Dialog();
    ASSERT_FALSE(dialog.is_null());
    EXPECT_EQ(dialog["window"], 130);
    EXPECT_EQ(dialog["title"], "決算書 - 集計条件");
    EXPECT_EQ(dialog["focus"], 1016);
    const Json& c = dialog["controls"];
    // The months come from the period 20250401 to 20260331: start month 4, end month 3.
    EXPECT_EQ(c["1016"]["text"], "4");
    EXPECT_EQ(c["1000"]["text"], "3");
    EXPECT_EQ(c["1019"]["checked"], true);
    EXPECT_EQ(c["1020"]["checked"], false);
    // The default ends in "*.xml", which the output check refuses. A test that wants the run to
    // pass must therefore set control 1015 first.
    EXPECT_EQ(c["1015"]["text"], W("T:\\out\\*.xml"));
    EXPECT_EQ(c["1015"]["enabled"], true);
    EXPECT_EQ(c["1001"]["enabled"], true);
    EXPECT_EQ(c["1014"]["text"], "出力先(&O)");
    EXPECT_EQ(c["1006"]["text"], " テスト商事");
    EXPECT_EQ(c["1008"]["text"], " 2025/04/01～2026/03/31");

    // With the script at its end the close box cancels.
    EXPECT_EQ(p.code, 1003);
    ASSERT_EQ(p.Messages(), std::vector<std::string>{kCancelMessage});
    EXPECT_EQ(EventsOf(p.events, "messagebox")[0]["icon"], "information");
    const auto ends = EventsOf(p.events, "end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["code"], 1003);
}

TEST(ConditionsDialogWorld, DefaultOutputFallsBackToTheTemporaryFolder) {
    // A plain TEST, because this world is built with arguments of its own, while the fixture's
    // member is always made with the defaults. The inputs are filled by hand for the same reason.
    World world("", "T:\\cfg\\");
    ConditionsDialog d;
    d.userId = "U001";
    d.periodStart = 20250101;
    d.periodEnd = 20251231;
    d.companiesActLevel = 1;
    // With an empty script the dialog opens and is closed at once, so the transcript holds just
    // the initial state that is checked below.
    fsx::framework::script::ScriptSession session("");
    d.DoModal();
    const auto dialog = EventsOf(ParseTranscript(session.TranscriptLines()), "dialog");
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_EQ(dialog[0]["controls"]["1015"]["text"], W("T:\\tmp\\*.xml"));
    EXPECT_EQ(dialog[0]["controls"]["1016"]["text"], "1");
    EXPECT_EQ(dialog[0]["controls"]["1000"]["text"], "12");
}

TEST_F(ConditionsDialogTest, SettingsRecordFillsTheFields) {
    // A record reads user/number/number:start month/end month/variant/path. The U002 line comes
    // first to show that the key is compared and the first line is not simply taken; its months 6
    // and 7 must not appear.
    fs::create_directories(world.Posix("t", "cfg"));
    // Start month 0 takes the period's first month and keeps the record's end month.
    World::WriteFile(world.Posix("t", "cfg/FsExportStd.env"),
                     "U002/1/5:6/7/1/T:\\other.xml\nU001/1/5:0/9/2/T:\\out\\last.xml\n");
    const Played p = PlayFilled("");
    const Json c = p.Dialog()["controls"];
    EXPECT_EQ(c["1016"]["text"], "4");
    EXPECT_EQ(c["1000"]["text"], "9");
    EXPECT_EQ(c["1020"]["checked"], true);
    EXPECT_EQ(c["1019"]["checked"], false);
    // No W() here: the path comes from the record file as written, not through the script, so its
    // drive letter was never translated.
    EXPECT_EQ(c["1015"]["text"], "T:\\out\\last.xml");
}

TEST_F(ConditionsDialogTest, RecordWithEmptyPathOrOverlongPathGetsDefaults) {
    fs::create_directories(world.Posix("t", "cfg"));
    // The path after the last slash is empty. Only the path falls back to its default; start month
    // 5 is still taken from the record.
    World::WriteFile(world.Posix("t", "cfg/FsExportStd.env"), "U001/1/5:5/6/1/\n");
    Played p = PlayFilled("");
    EXPECT_EQ(p.Dialog()["controls"]["1016"]["text"], "5");
    EXPECT_EQ(p.Dialog()["controls"]["1015"]["text"], W("T:\\out\\*.xml"));

    // The path is 3 + 258 = 261 characters long. Here the whole record is dropped, not just its
    // path: the start month is 4 again instead of 5, and variant 1 is checked although the line
    // says 2.
    World::WriteFile(world.Posix("t", "cfg/FsExportStd.env"),
                     "U001/1/5:5/6/2/T:\\" + std::string(258, 'a') + "\n");
    p = PlayFilled("");
    EXPECT_EQ(p.Dialog()["controls"]["1016"]["text"], "4") << "the long line is no record";
    EXPECT_EQ(p.Dialog()["controls"]["1019"]["checked"], true);
    EXPECT_EQ(p.Dialog()["controls"]["1015"]["text"], W("T:\\out\\*.xml"));
}

TEST_F(ConditionsDialogTest, EditLimits) {
    ConditionsDialog d;
    Fill(d);
    // Longer than the field accepts on either platform. The expected text is cut from this same
    // string, because W() may change the length of the folder part.
    const std::string longPath = W("T:\\out\\") + std::string(300, 'a');
    Play(d, "set 1016 123\nset 1000 1\nset 1015 " + longPath + "\nfocus 1000\ntype 12\nkey F12\n");
    // Setting "123" keeps the first two characters. In the end month the existing "1" and the
    // first typed "1" fill the field, so the typed "2" is dropped. The run is then refused, as
    // December is position 9 and November position 8, yet the members hold the texts.
    EXPECT_EQ(d.startMonthText, "12");
    EXPECT_EQ(d.endMonthText, "11") << "typing stops at two characters";
    EXPECT_EQ(d.outputPath, longPath.substr(0, 255));
}

TEST_F(ConditionsDialogTest, MonthRulesWithTheirFocusTargets) {
    struct Case {
        std::int32_t start, end;  // period
        const char* s;
        const char* e;
        int focus;  // 0: passes
    };
    // Months count as positions from the period's first month: in April to March, 10 is position 7
    // and 6 is position 3. When both months belong to the period but stand in the wrong order, the
    // focus goes to the end month if the period crosses the year end and to the start month if it
    // does not. A month outside a shorter period puts it on the start month. With closing day 20,
    // the days from 21 May to 20 June are month 6.
    const Case cases[] = {
        {20250401, 20260331, "13", "0", 1016},  // start wrong wins over end wrong
        {20250401, 20260331, "", "3", 1016},
        {20250401, 20260331, "4", "0", 1000},
        {20250401, 20260331, "10", "6", 1000},  // end before start in the first year
        {20250401, 20260331, "2", "5", 1000},   // start in the second year, end after the period
        {20250401, 20260331, "10", "3", 0},
        {20250101, 20251231, "6", "5", 1016},   // end before start, focus on the start
        {20250401, 20251231, "3", "5", 1016},   // start before the period
        {20250401, 20250930, "5", "10", 1016},  // end after the period, focus on the start
        {20250521, 20260220, "3", "12", 1016},  // closing day 20: months 6..2; start outside
        {20250521, 20260220, "7", "4", 1016},   // end outside the period, focus on the start
        {20250521, 20260220, "6", "2", 0},
    };
    for (const Case& c : cases) {
        ConditionsDialog d;
        Fill(d);
        d.periodStart = c.start;
        d.periodEnd = c.end;
        // The output names a file that does not exist in an existing folder, so nothing but the
        // months can stop the run.
        const std::string script = std::string("set 1016 ") + c.s + "\nset 1000 " + c.e +
                                   "\nset 1015 T:\\out\\new.xml\nkey F12\n";
        const Played p = Play(d, script);
        SCOPED_TRACE(script + " period " + std::to_string(c.start) + ".." + std::to_string(c.end));
        if (c.focus == 0) {
            EXPECT_EQ(p.code, 1002);
            EXPECT_TRUE(p.Messages().empty());
            continue;
        }
        ASSERT_FALSE(p.Messages().empty());
        EXPECT_EQ(p.Messages()[0], kPeriodError);
        const Json focus = p.FocusAfterFirstMessage();
        // The refused month is focused with its whole text selected, so that typing replaces it.
        EXPECT_EQ(focus["control"], c.focus);
        EXPECT_EQ(focus["selected"], "all");
        EXPECT_EQ(p.code, 1003);
        EXPECT_EQ(d.startMonthText, c.s) << "the typed text stays";
    }
}

TEST_F(ConditionsDialogTest, IntroductionMonthLimitsOnlyTheEndMonth) {
    // In a January to December period, position and calendar month are the same number. With
    // introduction month 4, end 3 is refused and end 4 passes, although start month 1 lies before
    // the introduction in both cases.
    for (const auto& [s, e, passes] : {std::tuple{"1", "3", false}, {"1", "4", true}}) {
        ConditionsDialog d;
        Fill(d);
        d.periodStart = 20250101;
        d.periodEnd = 20251231;
        d.introMonth = 4;
        const Played p = Play(d, std::string("set 1016 ") + s + "\nset 1000 " + e +
                                     "\nset 1015 T:\\out\\new.xml\nkey F12\n");
        if (passes) {
            EXPECT_EQ(p.code, 1002);
            EXPECT_TRUE(p.Messages().empty());
        } else {
            ASSERT_FALSE(p.Messages().empty());
            EXPECT_EQ(p.Messages()[0], kIntroError);
            EXPECT_EQ(p.FocusAfterFirstMessage()["control"], 1000);
            EXPECT_EQ(p.code, 1003);
        }
    }
    // April to March with introduction month 7 (October): end 9 is position 6.
    ConditionsDialog d;
    Fill(d);
    // The introduction month is a position in the fiscal year, not a calendar month.
    d.introMonth = 7;
    // The output keeps its default text, which would be refused too. The introduction message
    // still comes first, so the months are checked before the output.
    const Played p = Play(d, "set 1016 4\nset 1000 9\nkey F12\n");
    ASSERT_FALSE(p.Messages().empty());
    EXPECT_EQ(p.Messages()[0], kIntroError);
}

TEST_F(ConditionsDialogTest, VariantIsTakenBeforeTheChecks) {
    ConditionsDialog d;
    Fill(d);
    // Start month 13 makes the run fail, yet the variant of the clicked button has been stored by
    // then: 1020 gives 2, 1019 gives 1.
    const Played p = Play(d, "click 1020\nset 1016 13\nkey F12\n");
    EXPECT_EQ(p.Messages()[0], kPeriodError);
    EXPECT_EQ(p.code, 1003);
    EXPECT_EQ(d.statementVariant, 2);

    ConditionsDialog run;
    Fill(run);
    // The later click wins, and clicking button 1002 runs just as F12 does. The months were not
    // touched, so the defaults 4 and 3 come back as text.
    EXPECT_EQ(Play(run, "click 1020\nclick 1019\nset 1015 T:\\out\\n.xml\nclick 1002\n").code,
              1002);
    EXPECT_EQ(run.statementVariant, 1);
    EXPECT_EQ(run.outputPath, W("T:\\out\\n.xml"));
    EXPECT_EQ(run.startMonthText, "4");
    EXPECT_EQ(run.endMonthText, "3");
}

TEST_F(ConditionsDialogTest, OutputChecksWithTheirMessages) {
    // A folder with a file-like name, for the case that must be refused as naming no file.
    fs::create_directories(world.Posix("t", "out/folder.xml"));
    struct Case {
        std::string output;
        const char* message;  // null: passes
        bool mapped = false;  // needs a drive type, a read-only drive or a share (POSIX only)
    };
    // The order of the checks shows in these rows. The world's C: drive has no folder "dir", yet
    // "C:\dir\" is refused for its missing file name before the question about creating folders
    // could come. The rows that pass name no existing file, so they raise no overwrite question
    // either.
    const Case cases[] = {
        {"T:\\out\\*.xml", kInvalidChars},  // the unchanged default text
        {"C:\\dir\\\\out.xml", kInvalidChars},
        {"C:\\dir\\a*b.xml", kInvalidChars},
        {"T:\\out\\a|b.xml", kInvalidChars},
        {"E:\\out.xml", kBadDrive, true},  // CD-ROM
        {"M:\\out.xml", kBadDrive, true},  // RAM disk
        {"U:\\out.xml", kBadDrive, true},  // unknown type
        {"R:\\out.xml", kBadDrive, true},  // fixed but read-only
        {"\\\\srv\\ro\\out.xml", kBadDrive, true},
        {"\\\\srv\\none\\out.xml", kBadDrive, true},
        {"\\\\srv\\rw", kBadDrive, true},
        {"\\\\srv", kBadDrive, true},
        {"C:\\dir\\", kNoFileName},
        {"T:\\out\\folder.xml", kNoFileName},  // a folder of that name
        {"K:\\out.xml", nullptr, true},        // removable and writable
        {"k:\\out.xml", nullptr, true},
        {"\\\\srv\\rw\\out.xml", nullptr, true},
        {"T:\\out\\new.xml", nullptr},
    };
    for (const Case& c : cases) {
        if (fsx::testing::kWindows && c.mapped) continue;  // Windows drives are real
        SCOPED_TRACE(c.output);
        const Played p = PlayFilled("set 1015 " + c.output + "\nkey F12\n");
        if (!c.message) {
            EXPECT_EQ(p.code, 1002);
            EXPECT_TRUE(p.Messages().empty());
            continue;
        }
        ASSERT_FALSE(p.Messages().empty());
        EXPECT_EQ(p.Messages()[0], c.message);
        const Json box = EventsOf(p.events, "messagebox")[0];
        EXPECT_EQ(box["icon"], "warning");
        // 130 is the window number of the dialog itself, so the box belongs to it and not to the
        // host's window.
        EXPECT_EQ(box["owner"], 130);
        EXPECT_EQ(p.FocusAfterFirstMessage()["control"], 1015);
        EXPECT_EQ(p.FocusAfterFirstMessage()["selected"], "all");
        EXPECT_EQ(p.code, 1003);
    }
}

TEST_F(ConditionsDialogTest, EmptyOutputOpensTheBrowseDialog) {
    // The message is followed by the browse dialog without a click on its button; "nosave" answers
    // that dialog with a cancel.
    const Played p = PlayFilled("set 1015 \nkey F12\nnosave\n");
    ASSERT_FALSE(p.Messages().empty());
    EXPECT_EQ(p.Messages()[0], kEmptyOutput);
    const auto files = EventsOf(p.events, "filedialog");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0]["result"].is_null());
    // The focus goes on to the run button even though no file was chosen. It is the last focus
    // before the cancel message that ends the script.
    EXPECT_EQ(p.FocusAfterFirstMessage()["control"], 1002);
}

TEST_F(ConditionsDialogTest, ExistingFileAsksBeforeOverwriting) {
    World::WriteFile(world.Posix("t", "out/old.xml"), "old");
    // "No" leaves the dialog open, so a cancel message follows and only the first message is
    // compared. With "yes" below the whole list is compared, as nothing may come after the
    // question.
    Played p = PlayFilled("set 1015 T:\\out\\old.xml\nkey F12\nanswer no\n");
    ASSERT_FALSE(p.Messages().empty());
    EXPECT_EQ(p.Messages()[0], kOverwrite);
    const Json box = EventsOf(p.events, "messagebox")[0];
    EXPECT_EQ(box["buttons"], "yesno");
    EXPECT_EQ(box["icon"], "question");
    EXPECT_EQ(p.FocusAfterFirstMessage()["control"], 1015);
    EXPECT_EQ(p.code, 1003);

    p = PlayFilled("set 1015 T:\\out\\old.xml\nkey F12\nanswer yes\n");
    EXPECT_EQ(p.Messages(), std::vector<std::string>{kOverwrite});
    EXPECT_EQ(p.code, 1002);
    // Agreeing only ends the dialog. The old file must keep its content, since writing is not the
    // dialog's work.
    EXPECT_EQ(World::ReadFile(world.Posix("t", "out/old.xml")), "old");
}

TEST_F(ConditionsDialogTest, MissingFoldersAreCreatedAfterTheQuestion) {
    // 表 ends with 0x5C: exactly one folder named 帳表 is made.
    Played p = PlayFilled("set 1015 C:\\帳表\\out.xml\nkey F12\nanswer yes\n");
    EXPECT_EQ(p.Messages(), std::vector<std::string>{kCreateQuestion});
    EXPECT_EQ(p.code, 1002);
    std::vector<std::string> made;
    // The world keeps each drive as a folder named by its lower-case letter. Listing all of drive
    // C: also catches a wrongly split name, which a mere test for the right folder would miss.
    for (const auto& entry : fs::directory_iterator(world.Root() / "c")) {
        const std::u8string name = entry.path().filename().u8string();
        // The name is copied byte by byte because u8string gives char8_t characters, while the
        // expected literal is a plain char string in UTF-8.
        made.emplace_back(name.begin(), name.end());
    }
    EXPECT_EQ(made, std::vector<std::string>{"帳表"});
    EXPECT_TRUE(fs::is_directory(world.Posix("c", "帳表")));

    // Two levels, one question.
    p = PlayFilled("set 1015 T:\\新規\\年度\\out.xml\nkey F12\nanswer yes\n");
    // The question is asked once for the whole path, not once for each missing level.
    EXPECT_EQ(p.Messages(), std::vector<std::string>{kCreateQuestion});
    EXPECT_EQ(p.code, 1002);
    EXPECT_TRUE(fs::is_directory(world.Posix("t", "新規/年度")));

    // No: nothing is made, the output field gets the focus.
    p = PlayFilled("set 1015 T:\\not\\made\\out.xml\nkey F12\nanswer no\n");
    EXPECT_EQ(p.Messages()[0], kCreateQuestion);
    EXPECT_EQ(p.FocusAfterFirstMessage()["control"], 1015);
    // Not even the first level may exist after "no".
    EXPECT_FALSE(fs::exists(world.Posix("t", "not")));
}

TEST_F(ConditionsDialogTest, FailedFolderCreationRemovesWhatItMade) {
    // The second level's name is one that the file system refuses, while the path stays short.
    const std::string uncreatable = Utf8(UncreatableFolderName());
    Played p = PlayFilled("set 1015 T:\\新規\\" + uncreatable + "\\out.xml\nkey F12\nanswer yes\n");
    EXPECT_EQ(p.Messages(),
              (std::vector<std::string>{kCreateQuestion, kCreateFailed, kCancelMessage}));
    // Box 1 is the question and box 2 the failure, so the focus of interest is the one after box
    // 2.
    EXPECT_EQ(p.FocusAfterMessage(2)["control"], 1015);
    EXPECT_EQ(p.FocusAfterMessage(2)["selected"], "all");
    EXPECT_FALSE(fs::exists(world.Posix("t", "新規"))) << "the first level was removed again";

    // A regular file where a folder should be: nothing made, the file untouched.
    World::WriteFile(world.Posix("t", "afile"), "keep");
    p = PlayFilled("set 1015 T:\\afile\\b\\out.xml\nkey F12\nanswer yes\n");
    EXPECT_EQ(p.Messages()[1], kCreateFailed);
    // The undo may remove only folders that this attempt made; a file that was already in the way
    // has to survive with its content.
    EXPECT_EQ(World::ReadFile(world.Posix("t", "afile")), "keep");

    // A drive letter that names no drive passes the drive check; the creation then fails.
    p = PlayFilled("set 1015 Q:\\x\\out.xml\nkey F12\nanswer yes\n");
    EXPECT_EQ(p.Messages()[0], kCreateQuestion);
    EXPECT_EQ(p.Messages()[1], kCreateFailed);
}

TEST_F(ConditionsDialogTest, HostFixedOutputSkipsTheFileChecks) {
    // The file exists on purpose: a path typed by the user would raise the overwrite question
    // here.
    World::WriteFile(world.Posix("t", "out/host.xml"), "exists");
    ConditionsDialog d;
    Fill(d);
    d.hostOutputPath = W("T:\\out\\host.xml");
    // Enter from the start month: end month, then the run button (browse is disabled), then Run.
    const Played p = Play(d, "key Enter\nkey Enter\nkey Enter\n");
    const Json c = p.Dialog()["controls"];
    EXPECT_EQ(c["1015"]["text"], W("T:\\out\\host.xml"));
    // With a path from the host, the field and the browse button are disabled, and the label loses
    // its "(&O)" access key, which would lead to a field that cannot take the focus.
    EXPECT_EQ(c["1015"]["enabled"], false);
    EXPECT_EQ(c["1001"]["enabled"], false);
    EXPECT_EQ(c["1014"]["text"], "出力先");
    const auto focus = EventsOf(p.events, "focus");
    ASSERT_GE(focus.size(), 2u);
    EXPECT_EQ(focus.back()["control"], 1002);
    EXPECT_EQ(p.code, 1002);
    EXPECT_TRUE(p.Messages().empty()) << "no overwrite question for the host's path";
    EXPECT_EQ(d.outputFixed, 1);
    // The host's path ends up in the same member as a typed one, so code after the dialog reads
    // one place; outputFixed tells the two cases apart.
    EXPECT_EQ(d.outputPath, W("T:\\out\\host.xml"));
}

TEST_F(ConditionsDialogTest, HostFixedOutputStillGetsThePathChecks) {
    FSX_SKIP_ON_WINDOWS("a CD-ROM drive (drive types are mapped on POSIX only)");
    ConditionsDialog d;
    Fill(d);
    // The path rules hold for the host's path as well: only the questions about files on disk are
    // left out, not the drive check.
    d.hostOutputPath = "E:\\out.xml";
    const Played p = Play(d, "key F12\n");
    EXPECT_EQ(p.Messages()[0], kBadDrive);
    EXPECT_EQ(p.code, 1003);
}

TEST_F(ConditionsDialogTest, EnterChainWithTheBrowseButton) {
    // Enter moves from 1016 to 1000, to 1015 and to 1001. On the browse button it opens the file
    // dialog, after whose cancel the focus is on 1002, where the last Enter runs. The path is set
    // on the way because the default text would be refused.
    const Played p = PlayFilled(
        "key Enter\nkey Enter\nset 1015 T:\\out\\a.xml\nkey Enter\nkey Enter\nnosave\nkey Enter\n");
    std::vector<int> controls;
    for (const Json& f : EventsOf(p.events, "focus")) {
        // Repeated focus events on one control count once, so the list shows the path of the
        // focus. It starts with 1000 because the initial focus on 1016 is reported in the dialog
        // event and not as a focus event.
        if (controls.empty() || controls.back() != f["control"].get<int>()) {
            controls.push_back(f["control"]);
        }
    }
    EXPECT_EQ(controls, (std::vector<int>{1000, 1015, 1001, 1002}));
    const auto files = EventsOf(p.events, "filedialog");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(p.code, 1002);
    EXPECT_TRUE(p.Messages().empty());
}

TEST_F(ConditionsDialogTest, KeysThatRunCancelOrDoNothing) {
    struct Case {
        const char* script;
        INT_PTR code;
        std::vector<std::string> messages;
    };
    // Plain F12 runs from whichever of these controls has the focus. Where a key is ignored, the
    // cancel comes from the close box at the script's end, so code 1003 with the cancel message as
    // the only box shows that no run was tried.
    const Case cases[] = {
        {"set 1015 T:\\out\\n.xml\nclick 1019\nkey F12\n", 1002, {}},  // F12 on a radio button
        {"set 1015 T:\\out\\n.xml\nfocus 1015\nkey F12\n", 1002, {}},
        {"set 1015 T:\\out\\n.xml\nkey Shift+F12\nkey Ctrl+F12\n", 1003, {kCancelMessage}},
        {"set 1015 T:\\out\\n.xml\nclick 1020\nkey Enter\n", 1003, {kCancelMessage}},  // OK ignored
        {"set 1015 T:\\out\\n.xml\nfocus 1016\nkey Shift+Enter\n", 1003, {kCancelMessage}},
        {"key Esc\n", 1003, {kCancelMessage}},
        {"close\n", 1003, {kCancelMessage}},
        {"click 1003\n", 1003, {kCancelMessage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Played p = PlayFilled(c.script);
        EXPECT_EQ(p.code, c.code);
        EXPECT_EQ(p.Messages(), c.messages);
        // Exactly one end event: the dialog must not close twice, whichever way it was left.
        EXPECT_EQ(EventsOf(p.events, "end").size(), 1u);
        EXPECT_EQ(p.exitStatus, 0);
    }
}

TEST_F(ConditionsDialogTest, BrowseDialogAndItsAnswer) {
    Played p = PlayFilled("set 1015 T:\\out\\a.xml\nclick 1001\nsave chosen\n");
    const auto files = EventsOf(p.events, "filedialog");
    ASSERT_EQ(files.size(), 1u);
    const Json& f = files[0];
    EXPECT_EQ(f["owner"], 130);
    EXPECT_EQ(f["title"], "保存ファイルを指定");
    EXPECT_EQ(f["filter"], "Xml Files (*.xml)|*.xml||");
    EXPECT_EQ(f["defext"], "XML");
    // The text is split after its last backslash: the name goes into the file field, and the
    // folder keeps its trailing backslash.
    EXPECT_EQ(f["file"], "a.xml");
    EXPECT_EQ(f["folder"], W("T:\\out\\"));
    // A JSON array compares in order, so the flags must be listed in the order in which the
    // transcript writes them. The outer parentheses keep the macro from splitting the list at its
    // commas.
    EXPECT_EQ(f["flags"], (Json{"OFN_HIDEREADONLY", "OFN_NOCHANGEDIR", "OFN_PATHMUSTEXIST",
                                "OFN_FILEMUSTEXIST"}));
    // The script's "chosen" has no extension, so the default one is added as given, in capitals.
    EXPECT_EQ(f["result"], W("T:\\out\\chosen.XML"));
    EXPECT_EQ(LastFocus(p.events)["control"], 1002);

    // A path without a backslash splits at its colon; cancelling keeps the text.
    ConditionsDialog d;
    Fill(d);
    p = Play(d, "set 1015 C:b.xml\nclick 1001\nnosave\n");
    const auto cancelled = EventsOf(p.events, "filedialog");
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0]["file"], "b.xml");
    // The colon stays with the folder part: "C:b.xml" becomes "C:" and "b.xml".
    EXPECT_EQ(cancelled[0]["folder"], "C:");
    EXPECT_EQ(d.outputPath, "C:b.xml");
    // Cancelling moves the focus to the run button just as choosing a file does.
    EXPECT_EQ(LastFocus(p.events)["control"], 1002);
}

}  // namespace
