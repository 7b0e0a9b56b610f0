// A run's outcome read from its transcript and the end of its process.
#include <gtest/gtest.h>

#include "tools/batch/RunOutcome.h"

namespace fsx::batch {
namespace {

// The signal keeps its default, so the outcome has to come from the status and the transcript.
ChildResult Exited(int status) {
    ChildResult r;
    r.started = true;
    r.exitStatus = status;
    return r;
}

// The exit status is left unset here; the signal alone describes the end.
ChildResult Killed(int signal) {
    ChildResult r;
    r.started = true;
    r.signal = signal;
    return r;
}

// In these raw strings \n stays a backslash and a letter, a JSON escape, so an event keeps to one
// transcript line. Its two line breaks come out as one blank in the expected message.
const std::string kDone =
    R"({"event":"messagebox","owner":131,"text":"決算書情報の出力が終了しました。\n\nアプリケーションを終了します。","icon":"information","buttons":"ok","answer":"ok"})";
// This box has no owner window, unlike the others, and its event must be read all the same.
const std::string kPast =
    R"({"event":"messagebox","owner":null,"text":"過去実績データは、連携の対象として使用できません。\n\nアプリケーションを終了します。","icon":"warning","buttons":"ok","answer":"ok"})";
const std::string kPeriod =
    R"({"event":"messagebox","owner":130,"text":"集計期間に誤りがあります。\n\n集計期間を設定しなおしてください。","icon":"warning","buttons":"ok","answer":"ok"})";
// Same icon as the completion message, so the icon cannot tell a finished run from a cancelled
// one.
const std::string kCancel =
    R"({"event":"messagebox","owner":130,"text":"｢決算書｣の集計を中止します。","icon":"information","buttons":"ok","answer":"ok"})";
// Same icon as the refusals; the result posted after it, 2 instead of 1, goes with failed instead
// of refused.
const std::string kFailed =
    R"({"event":"messagebox","owner":131,"text":"XMLファイルの出力に失敗しました。\n\nアプリケーションを終了します。","icon":"warning","buttons":"ok","answer":"ok"})";
// The result travels in lparam: in the cases below 0 goes with written, 1 with refused and 2 with
// a failed write.
std::string Post(int result) {
    return R"({"event":"post","hwnd":1,"message":32769,"wparam":3,"lparam":)" +
           std::to_string(result) + "}";
}

TEST(RunOutcome, TheTranscriptTellsTheOutcomeAndTheMessage) {
    struct Case {
        const char* what;
        // Kept in the order they were shown, since a later message need not be the one that
        // counts: kCancel after kPeriod is passed over.
        std::vector<std::string> events;
        ChildResult end;
        std::string stderrText;
        std::string outcome;
        std::string message;
    };
    // Result and exit status have to agree: 0 with status 0 is written, 1 with status 1 is
    // refused. A mismatch such as kDone, result 0 and status 1 fails and quotes both sides. Status
    // 2 or a signal fails whatever was shown, with a script error or the stderr line as the reason
    // where there is one.
    const std::vector<Case> cases = {
        {"written",
         {kDone, Post(0)},
         Exited(0),
         "",
         "written",
         "決算書情報の出力が終了しました。 アプリケーションを終了します。"},
        {"written, yet status 1",
         {kDone, Post(0)},
         Exited(1),
         "",
         "failed",
         "the program ended with exit status 1, but its transcript says written: "
         "決算書情報の出力が終了しました。 アプリケーションを終了します。"},
        {"refused, yet status 0",
         {kPast, Post(1)},
         Exited(0),
         "",
         "failed",
         "the program ended with exit status 0, but its transcript says refused: "
         "過去実績データは、連携の対象として使用できません。 アプリケーションを終了します。"},
        {"refused data set",
         {kPast, Post(1)},
         Exited(1),
         "",
         "refused",
         "過去実績データは、連携の対象として使用できません。 アプリケーションを終了します。"},
        {"refused months: the warning, not the cancel notice after it",
         {kPeriod, kCancel, Post(1)},
         Exited(1),
         "",
         "refused",
         "集計期間に誤りがあります。 集計期間を設定しなおしてください。"},
        {"cancelled without a warning",
         {kCancel, Post(1)},
         Exited(1),
         "",
         "refused",
         "｢決算書｣の集計を中止します。"},
        {"ended without a word",
         {Post(1)},
         Exited(1),
         "",
         "refused",
         "ended without a message (result 1)"},
        {"write failure",
         {kFailed, Post(2)},
         Exited(1),
         "",
         "failed",
         "XMLファイルの出力に失敗しました。 アプリケーションを終了します。"},
        {"result 0 without the completion message",
         {Post(0)},
         Exited(1),
         "",
         "failed",
         "result 0 posted without the completion message"},
        {"store that cannot be opened: no result, the stderr line",
         {},
         Exited(1),
         "FsExportStd: cannot open the company store /x.db: no such file\n",
         "failed",
         "FsExportStd: cannot open the company store /x.db: no such file"},
        {"script error",
         {R"({"event":"error","text":"line 3: no control 1099"})", kDone, Post(0)},
         Exited(2),
         "",
         "failed",
         "the program ended with exit status 2: script error: line 3: no control 1099"},
        {"status 2 outweighs what was shown",
         {kDone, Post(0)},
         Exited(2),
         "FsExportStd: the run stopped: boom\n",
         "failed",
         "the program ended with exit status 2: FsExportStd: the run stopped: boom"},
        {"a crash",
         {kDone},
         Killed(11),
         "",
         "failed",
         "the program ended with signal 11 (Segmentation fault)"},
        {"a torn transcript",
         {kDone, Post(0), R"({"event":"mess)"},
         Exited(0),
         "",
         "failed",
         "the transcript cannot be read"},
    };
    for (const Case& c : cases) {
        std::string transcript;
        // The torn event gets its line end too, so that case tests broken JSON, not a missing last
        // line break.
        for (const std::string& e : c.events) transcript += e + "\n";
        const RunOutcome o = ClassifyRun(transcript, c.end, c.stderrText);
        EXPECT_EQ(o.outcome, c.outcome) << c.what;
        EXPECT_EQ(o.message, c.message) << c.what;
    }
    // Nothing is set but the error, so started keeps its default and the error text takes the
    // place of an exit status in the message.
    ChildResult notStarted;
    notStarted.error = "cannot start /bin/FsExportStd: No such file or directory";
    EXPECT_EQ(ClassifyRun("", notStarted, "").message,
              "the program ended with cannot start /bin/FsExportStd: No such file or directory");
}

}  // namespace
}  // namespace fsx::batch
