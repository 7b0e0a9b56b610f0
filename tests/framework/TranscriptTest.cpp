/*
 * Runs dialogs, message boxes, host window calls and file dialogs under a ScriptSession and checks
 * the transcript it writes, one JSON object per line. The session must exist before the code under
 * test runs, since it supplies the answers and records the events. The dialogs consume the script
 * in order, a nested box taking its answer from the same lines as the dialog that opened it.
 * Errors in the script do not stop a run: they show up as events and in ExitStatus, and the
 * waiting box or dialog gets a fallback answer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestDialog.h"
#include "framework/FileDialog.h"
#include "framework/HostWindow.h"
#include "framework/MessageBox.h"
#include "framework/PathMapping.h"
#include "framework/WinApp.h"
#include "framework/script/ScriptSession.h"
#include "tests/support/Platform.h"
#include "tests/support/TempDir.h"

namespace fsx::framework::testing {

using fsx::testing::TempDir;

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::json;
using script::ScriptSession;

// Parsed objects compare without regard to the order of their fields; tests that care about the
// order compare the raw line instead.
std::vector<Json> Events(const ScriptSession& s) {
    std::vector<Json> events;
    for (const std::string& line : s.TranscriptLines()) events.push_back(Json::parse(line));
    return events;
}

// A dialog that shows one box from a button, as the program's dialogs do.
class BoxDialog : public TestDialog {
  public:
    UINT type = MB_YESNO | MB_ICONQUESTION;
    std::vector<int> answers;
    // The box runs inside the command handler, so the dialog is still busy with the click while
    // the script answers. Button 40 returns before the base class and therefore does not appear in
    // commands.
    BOOL OnCommand(int id) override {
        if (id == 40) {
            answers.push_back(
                MessageBoxA(m_hWnd, "\x8c\x88\x8e\x5a\x8f\x91", "Box", type));  // 決算書
            return TRUE;
        }
        return TestDialog::OnCommand(id);
    }
};

TEST(Transcript, MessageBoxRecordsItsFieldsAndTheFocusComesBack) {
    RegisterTestDialog();
    // The second and third lines belong together: the click opens the box, the box takes "answer
    // yes", and Esc then goes to the dialog and ends DoModal.
    ScriptSession s("focus 31\nclick 40\nanswer yes\nkey Esc\n");
    BoxDialog d;
    d.DoModal();
    EXPECT_THAT(d.answers, ElementsAre(IDYES));
    auto e = Events(s);
    // The order is an opening event, focus on 31, focus on 40, the box, focus on 40 again, and a
    // closing event.
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[1],
              Json::parse(R"({"event":"focus","window":9001,"control":31,"selected":"all"})"));
    EXPECT_EQ(e[2],
              Json::parse(R"({"event":"focus","window":9001,"control":40,"selected":"none"})"));
    // The raw line pins the field order, and shows the code page 932 text of the box written as
    // UTF-8.
    EXPECT_EQ(
        s.TranscriptLines()[3],
        R"({"event":"messagebox","owner":9001,"caption":"Box","text":"決算書","buttons":"yesno",)"
        R"("icon":"question","answer":"yes"})");
    // The focus returns to the button once the box is gone.
    EXPECT_EQ(e[4], e[2]);
}

TEST(Transcript, BoxesWithoutAnswerLines) {
    RegisterTestDialog();
    // An OK box needs no answer line and costs nothing. A yes/no box without a fitting answer
    // falls back to No and raises the exit status to 2.
    struct Case {
        UINT type;
        const char* script;
        int answer;
        int exitStatus;
    } cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, "click 40\nkey Esc\n", IDOK, 0},  // OK box: the line stays
        {MB_YESNO | MB_ICONQUESTION, "click 40\nkey Esc\n", IDNO, 2},  // error, No, line stays
        {MB_YESNO | MB_ICONQUESTION, "click 40\nanswer ok\nkey Esc\n", IDNO, 2},  // does not fit
        {MB_OK | MB_ICONINFORMATION, "click 40\n", IDOK, 0},                      // ran out: OK
        {MB_YESNO | MB_ICONQUESTION, "click 40\n", IDNO, 2},                      // ran out: error
    };
    for (const Case& c : cases) {
        // A new session for each case starts with a clean exit status, so one case's error cannot
        // show in the next.
        ScriptSession s(c.script);
        BoxDialog d;
        d.type = c.type;
        // The dialog ends as cancelled even in the last two cases, where the script has run out
        // and no Esc is left.
        EXPECT_EQ(d.DoModal(), IDCANCEL) << c.script;
        EXPECT_THAT(d.answers, ElementsAre(c.answer)) << c.script;
        EXPECT_EQ(s.ExitStatus(), c.exitStatus) << c.script;
    }
}

TEST(Transcript, HostBoxesAndTheHostWindow) {
    ScriptSession s("");
    HWND host = HwndFromNumber(2360);
    // This call differs from a plain MessageBoxA in the "via":"host" field of its event.
    EXPECT_EQ(HostMessageBox(host, "m", "c", MB_OK | MB_ICONEXCLAMATION), IDOK);
    EnableWindow(host, FALSE);
    EnableWindow(host, FALSE);  // no change, no event
    SetForegroundWindow(host);
    EnableWindow(host, TRUE);
    // WPARAM is unsigned, so -5 goes through intptr_t to fill the full width; the transcript reads
    // it back as signed and shows -5 instead of a huge number.
    PostMessageA(host, 32868, static_cast<WPARAM>(static_cast<std::intptr_t>(-5)), 2);
    EnableWindow(host, TRUE);
    // A box without an owner is recorded with null, not with "host".
    MessageBoxA(nullptr, "x", "c", MB_OK);
    EXPECT_THAT(
        s.TranscriptLines(),
        ElementsAre(
            R"({"event":"messagebox","owner":"host","caption":"c","text":"m","buttons":"ok","icon":"warning","via":"host","answer":"ok"})",
            R"({"event":"enable","window":"host","enabled":false})",
            R"({"event":"foreground","window":"host"})",
            R"({"event":"enable","window":"host","enabled":true})",
            R"({"event":"post","hwnd":2360,"message":32868,"wparam":-5,"lparam":2})",
            R"({"event":"messagebox","owner":null,"caption":"c","text":"x","buttons":"ok","icon":"none","answer":"ok"})"));
}

// What a platform with a real host window is asked to do, in the program's order.
class RecordedHostCalls : public HostWindowCalls {
  public:
    std::vector<std::string> calls;
    // What Post returns, so that a test can play a window that refuses a message.
    bool postAnswer = true;
    void Enable(HWND h, bool enable) override {
        Note("enable " + Number(h) + (enable ? " on" : " off"));
    }
    void SetForeground(HWND h) override { Note("foreground " + Number(h)); }
    // The child is noted just as present or null, because its handle is not a number the test
    // could know beforehand; the parent is noted by number, with 0 for none.
    void SetParent(HWND child, HWND parent) override {
        Note("parent " + std::string(child != nullptr ? "child" : "null") + " " + Number(parent));
    }
    bool Post(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override {
        Note("post " + Number(h) + " " + std::to_string(message) + " " +
             std::to_string(static_cast<std::intptr_t>(wParam)) + " " + std::to_string(lParam));
        return postAnswer;
    }
    void Note(std::string call) { calls.push_back(std::move(call)); }
    static std::string Number(HWND h) { return std::to_string(NumberFromHwnd(h)); }
};

TEST(Transcript, HostWindowCallsFollowTheEventsAndLeaveTheProgramsWindowsAlone) {
    RegisterTestDialog();
    RecordedHostCalls recorded;
    SetHostWindowCalls(&recorded);
    // Takes the recorder out again even when an ASSERT leaves the test early. It is declared after
    // the recorder and so is destroyed first, which keeps the framework from holding a pointer to
    // a dead object.
    struct Reset {
        ~Reset() { SetHostWindowCalls(nullptr); }
    } reset;
    ScriptSession s("");
    HWND host = HwndFromNumber(2360);
    EnableWindow(host, FALSE);
    EnableWindow(host, FALSE);  // the platform hears every call, the transcript only changes
    TestDialog d;
    ASSERT_TRUE(d.Create(kTestDialog));
    d.EnableWindow(FALSE);  // the program's own windows are never the host's
    d.SetForegroundWindow();
    // Moving the dialog under the host's window concerns the host, and so does moving it back: the
    // second call is recorded as "parent child 0".
    CWnd* hostObject = CWnd::FromHandle(host);
    d.SetParent(hostObject);
    d.SetParent(nullptr);             // back from the host's window
    ::SetParent(d.m_hWnd, d.m_hWnd);  // neither window the host's: no call
    SetForegroundWindow(host);
    EnableWindow(host, TRUE);
    EXPECT_TRUE(PostMessageA(host, 32868, 3, 0));
    recorded.postAnswer = false;  // a real window that refused the message
    // The caller gets the platform's refusal, yet the event is still written: the transcript tells
    // what was posted, not what arrived.
    EXPECT_FALSE(PostMessageA(host, 32868, 3, 1));
    d.DestroyWindow();
    EXPECT_THAT(recorded.calls,
                ElementsAre("enable 2360 off", "enable 2360 off", "parent child 2360",
                            "parent child 0", "foreground 2360", "enable 2360 on",
                            "post 2360 32868 3 0", "post 2360 32868 3 1"));
    // The dialog writes events of its own, so the host's lines are picked by text. Posts need
    // their own test because they carry the window's number and not the word "host".
    std::vector<std::string> hostEvents;
    for (const std::string& line : s.TranscriptLines())
        if (line.find("\"host\"") != std::string::npos ||
            line.find("\"post\"") != std::string::npos)
            hostEvents.push_back(line);
    EXPECT_THAT(
        hostEvents,
        ElementsAre(R"({"event":"enable","window":"host","enabled":false})",
                    R"({"event":"parent","window":9001,"parent":"host"})",
                    R"({"event":"foreground","window":"host"})",
                    R"({"event":"enable","window":"host","enabled":true})",
                    R"({"event":"post","hwnd":2360,"message":32868,"wparam":3,"lparam":0})",
                    R"({"event":"post","hwnd":2360,"message":32868,"wparam":3,"lparam":1})"));
}

TEST(Transcript, AfxMessageBoxUsesTheTitleAndAddsTheIcon) {
    ScriptSession s("answer no\n");
    // The name given to the application becomes the caption of the boxes below, which pass none
    // themselves.
    CWinApp app("FsTitle");
    EXPECT_EQ(AfxMessageBox("a"), IDOK);  // "answer no" does not fit an OK box: not taken
    EXPECT_EQ(AfxMessageBox("b", MB_YESNO), IDNO);
    // The line that did not fit the OK box is no error, since such a box needs no answer; it waits
    // and answers the yes/no box.
    EXPECT_EQ(s.ExitStatus(), 0);
    auto e = Events(s);
    EXPECT_EQ(e[0]["caption"], "FsTitle");
    // Neither call passes an icon: the OK box gets the warning and the yes/no box the question
    // mark.
    EXPECT_EQ(e[0]["icon"], "warning");
    EXPECT_EQ(e[1]["icon"], "question");
}

// The folder is declared before the mapping and so outlives it; drive C: never points at a folder
// already removed.
class FileDialogTest : public ::testing::Test {
  protected:
    TempDir dir;
    platform::ScopedPathMapping mapping{platform::PathMapping()};
    void SetUp() override {
        mapping.Get().MapDrive({'C', dir.Path(), 3, false});
        // Gives the tests an existing C:\out, while C:\missing stays absent for the failing case.
        std::filesystem::create_directories(dir.Path() / "out");
    }
    // FALSE as the first argument asks for a save dialog. The title and folder go straight into
    // m_ofn, which has to happen before DoModal reads them. A cancelled dialog gives nullopt.
    static std::optional<std::string> Browse(const char* file, const char* folder) {
        CFileDialog f(FALSE, "XML", file,
                      OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                      "Xml Files (*.xml)|*.xml||", nullptr);
        f.m_ofn.lpstrTitle = "T";
        f.m_ofn.lpstrInitialDir = folder;
        if (f.DoModal() != IDOK) return std::nullopt;
        return f.GetPathName();
    }
};

TEST_F(FileDialogTest, SaveTakesRelativePathsFromTheFolderAndAddsTheExtension) {
    FSX_SKIP_ON_WINDOWS(
        "the script and the transcript name drive C:, mapped onto the test's folder");
    // Five dialogs meet these five lines in order; the last line stays untaken.
    ScriptSession s("save r\nsave C:\\out\\a.xml\nnosave\nsave C:\\missing\\a.xml\nkey Esc\n");
    // The bare "r" is joined to the folder and gets the default extension as spelled, giving
    // "r.XML". The next name already has an extension and keeps it.
    EXPECT_EQ(Browse("x.xml", "C:\\out\\"), "C:\\out\\r.XML");
    EXPECT_EQ(Browse("", "C:\\out"), "C:\\out\\a.xml");
    EXPECT_EQ(Browse("", ""), std::nullopt);
    EXPECT_EQ(Browse("", ""), std::nullopt);  // a folder that does not exist: error, cancelled
    EXPECT_EQ(Browse("", ""), std::nullopt);  // a line that is no answer is not taken
    EXPECT_EQ(s.ExitStatus(), 2);
    auto e = Events(s);
    EXPECT_EQ(
        s.TranscriptLines()[0],
        R"({"event":"filedialog","owner":null,"title":"T","filter":"Xml Files (*.xml)|*.xml||",)"
        R"("defext":"XML","file":"x.xml","folder":"C:\\out\\","flags":["OFN_HIDEREADONLY",)"
        R"("OFN_NOCHANGEDIR","OFN_PATHMUSTEXIST","OFN_FILEMUSTEXIST"],"result":"C:\\out\\r.XML"})");
    // The first three dialogs leave events 0 to 2; the error about the missing folder comes next,
    // and the cancelled dialog with its null result follows it.
    EXPECT_EQ(e[3]["event"], "error");
    EXPECT_THAT(e[3]["text"].get<std::string>(), HasSubstr("script line 4"));
    EXPECT_TRUE(e[4]["result"].is_null());
}

}  // namespace
}  // namespace fsx::framework::testing
