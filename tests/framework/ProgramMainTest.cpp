/*
 * Runs the program's entry routine inside the test process and checks its exit status, diagnostic
 * lines and transcript. A test builds a local application object, which the run finds without
 * being passed it, and hands RunProgram the options. The script answers the message box shown in
 * InitInstance; the box and the message posted in ExitInstance land in the transcript. A script
 * that cannot be read ends the run before InitInstance, whereas a bad line in it lets the run
 * finish; both give status 2.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#include "framework/Diagnostics.h"
#include "framework/File.h"
#include "framework/MessageBox.h"
#include "framework/ProgramMain.h"
#include "framework/WinApp.h"
#include "framework/WindowsChoice.h"
#include "framework/Wnd.h"
#include "framework/script/ScriptFrontEnd.h"
#include "tests/support/Platform.h"
#include "tests/support/TempDir.h"

namespace fsx::framework::testing {

using fsx::testing::TempDir;

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Counts the two calls of the run and leaves a trace in both: a question box that takes its answer
// from the script, then a posted message. The button pressed does not change what InitInstance
// returns; a test sets that through answer.
class RecordingApp : public CWinApp {
  public:
    int inits = 0, exits = 0;
    std::string commandLine;
    BOOL answer = TRUE;  // TRUE: the work was done
    BOOL InitInstance() override {
        ++inits;
        commandLine = m_lpCmdLine;
        MessageBoxA(nullptr, "q", m_pszAppName, MB_YESNO | MB_ICONQUESTION);
        return answer;
    }
    int ExitInstance() override {
        ++exits;
        PostMessageA(HwndFromNumber(2360), 32868, 3, 1);
        return 0;
    }
};

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the host would be handed: the options that a host registers here, as given.
struct HostConfiguration {
    std::optional<std::string> storePath;
    std::optional<std::string> user;
};

// The arguments are taken by value because argv needs writable characters that live until the run
// is over. The static initialiser registers the options once for the process, however many tests
// call this.
int RunProgram(std::vector<std::string> args, HostConfiguration* host = nullptr) {
    static const bool registered = [] {
        script::RegisterScriptFrontEnd();
        RegisterOption({"store", "", "", nullptr, nullptr});
        RegisterOption({"user", "", "", nullptr, nullptr});
        return true;
    }();
    (void)registered;
    std::vector<char*> argv;
    static std::string name = "FsTest";
    argv.push_back(name.data());
    // Where the build has real windows the runs play the window model, as the scenarios do:
    // a test has no one to answer a real box.
    static std::string windows = "--windows=model";
    const bool takesHelp = std::find(args.begin(), args.end(), "--help") != args.end();
    if (platform::HasRealWindows() && !takesHelp) argv.push_back(windows.data());
    for (std::string& a : args) argv.push_back(a.data());
    ProgramInfo info{"FsTest", "P", "1.0"};
    return RunApplication(static_cast<int>(argv.size()), argv.data(), info,
                          [&](const ProgramOptions& o) {
                              if (host != nullptr)
                                  *host = {o.Registered("store"), o.Registered("user")};
                          });
}

TEST(ProgramMain, RunsTheApplicationOnceWithScriptAndTranscript) {
    TempDir dir;
    auto script = dir.Write("s.txt", "answer yes\n");
    auto transcript = dir.Path() / "t.jsonl";
    RecordingApp app;
    HostConfiguration host;
    ScopedDiagnosticsCapture capture;
    int status = RunProgram({"--script", script.string(), "--transcript", transcript.string(),
                             "--store", "/x.db", "--user", "U1", "2360,32868,3,C:\\帳表.xml"},
                            &host);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(app.inits, 1);
    EXPECT_EQ(app.exits, 1);
    // The command line reaches the application in code page 932: 帳 becomes 92 A0 and 表 becomes 95
    // 5C.
    EXPECT_EQ(app.commandLine, "2360,32868,3,C:\\\x92\xa0\x95\x5c.xml");
    EXPECT_EQ(host.storePath, "/x.db");
    EXPECT_EQ(host.user, "U1");
    // The post comes from ExitInstance, so its line also shows that the transcript is still
    // written during shutdown.
    EXPECT_EQ(ReadAll(transcript),
              "{\"event\":\"messagebox\",\"owner\":null,\"caption\":\"FsTest\",\"text\":\"q\","
              "\"buttons\":"
              "\"yesno\",\"icon\":\"question\",\"answer\":\"yes\"}\n"
              "{\"event\":\"post\",\"hwnd\":2360,\"message\":32868,\"wparam\":3,\"lparam\":1}\n");
    EXPECT_TRUE(capture.Lines().empty());
}

// The exit status tells a script what became of the run: 0 done, 1 ended without doing it,
// 2 an error of the options, the script or the front end, whatever the application answered.
TEST(ProgramMain, ExitStatusTellsTheOutcome) {
    TempDir dir;
    struct Case {
        const char* what;
        BOOL answer;
        const char* script;
        int status;
    } cases[] = {
        {"done", TRUE, "answer yes\n", 0},
        {"ended without its work", FALSE, "answer no\n", 1},
        {"a script error after the work", TRUE, "answer perhaps\n", 2},
        {"a script error and no work", FALSE, "answer perhaps\n", 2},
    };
    for (const Case& c : cases) {
        // A fresh object in each pass starts the counters at zero and leaves one application
        // alive.
        RecordingApp app;
        app.answer = c.answer;
        ScopedDiagnosticsCapture capture;
        auto script = dir.Write("s.txt", c.script);
        EXPECT_EQ(RunProgram({"--script", script.string(), "--transcript",
                              (dir.Path() / "t.jsonl").string()}),
                  c.status)
            << c.what;
        // ExitInstance runs even in the cases where InitInstance answered FALSE.
        EXPECT_EQ(app.exits, 1) << c.what;
    }
}

// A script that is a folder, or cannot be read, is one line and status 2; a pipe is a script.
TEST(ProgramMain, ScriptsThatCannotBeReadAndScriptsFromPipes) {
    TempDir dir;
    {
        RecordingApp app;
        ScopedDiagnosticsCapture capture;
        EXPECT_EQ(RunProgram({"--script", dir.Path().string()}), 2);
        EXPECT_EQ(app.inits, 0);
        EXPECT_THAT(capture.Lines(), ElementsAre(HasSubstr("is a folder")));
    }
    FSX_SKIP_ON_WINDOWS("no named pipe can stand in a folder on Windows");
#ifndef _WIN32
    const auto fifo = dir.Path() / "script.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for writing waits until someone opens it for reading. The reader is the run
    // in this process, so the writer has to be another one.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // The stream is a temporary and closes at the end of the statement, which gives the reader
        // its end of file. _exit then ends the child without the rest of the test or the exit
        // handlers.
        std::ofstream(fifo) << "answer yes\n";
        ::_exit(0);
    }
    RecordingApp app;
    ScopedDiagnosticsCapture capture;
    EXPECT_EQ(RunProgram({"--script", fifo.string(), "--transcript", (dir.Path() / "t").string()}),
              0);
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_THAT(ReadAll(dir.Path() / "t"), HasSubstr("\"answer\":\"yes\""));
#endif
}

TEST(ProgramMain, ErrorsEndWithStatusTwoAndOneLine) {
    TempDir dir;
    auto transcript = dir.Path() / "t.jsonl";
    {
        RecordingApp app;
        ScopedDiagnosticsCapture capture;
        auto script = dir.Write("s.txt", "answer perhaps\n");
        EXPECT_EQ(RunProgram({"--script", script.string(), "--transcript", transcript.string()}),
                  2);
        EXPECT_EQ(app.exits, 1);  // a script error does not stop the run
        ASSERT_EQ(capture.Lines().size(), 2u);
        EXPECT_THAT(capture.Lines()[0], HasSubstr("script line 1"));
    }
    {
        // One capture serves three runs, so its lines add up: one after the first run, three at
        // the end.
        RecordingApp app;
        ScopedDiagnosticsCapture capture;
        EXPECT_EQ(RunProgram({"--script", (dir.Path() / "none.txt").string()}), 2);
        EXPECT_EQ(app.inits, 0);
        EXPECT_THAT(capture.Lines(), ElementsAre(HasSubstr("cannot read the script")));
        EXPECT_EQ(RunProgram({"--ui", "tty", "--script", "x"}), 2);  // this build has no terminal
        EXPECT_EQ(RunProgram({"--nonsense"}), 2);
        EXPECT_EQ(capture.Lines().size(), 3u);
    }
    // No application object is alive here, as the blocks above have ended theirs. The script is
    // empty but readable, so the error is about the object.
    ScopedDiagnosticsCapture capture;
    auto script = dir.Write("empty.txt", "");
    EXPECT_EQ(RunProgram({"--script", script.string(), "--transcript", transcript.string()}), 2);
    EXPECT_THAT(capture.Lines(), ElementsAre(HasSubstr("no application object")));
}

// Whatever escapes the run, its shutdown runs after the program has recorded the failure, and
// the program ends with one line that says what happened and status 2.
TEST(ProgramMain, WhatEscapesTheRunStillGetsItsShutdown) {
    // InitInstance, the failure handler and ExitInstance write into one list, so their order can
    // be compared and not just the fact that they ran.
    struct ThrowingApp : CWinApp {
        std::function<void()> thrower;
        std::vector<std::string> steps;
        BOOL InitInstance() override {
            steps.push_back("init");
            thrower();
            return TRUE;
        }
        int ExitInstance() override {
            steps.push_back("exit");
            return 0;
        }
    };
    struct Case {
        std::function<void()> thrower;
        const char* line;
    };
    // A standard exception is reported by its text, a file exception by cause and path (hardIO is
    // 10; the system's 1117 is left out), and a thrown 42 by a general sentence.
    const Case cases[] = {
        {[] { throw std::runtime_error("a reader gave up"); }, "the run stopped: a reader gave up"},
        {[] { throw CFileException(CFileException::hardIO, 1117, "C:\\QuorvinDef.ini"); },
         "the run stopped: a file error (cause 10) on C:\\QuorvinDef.ini"},
        {[] { throw 42; }, "the run stopped: an exception of an unknown kind"},
    };
    TempDir dir;
    auto script = dir.Write("empty.txt", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ThrowingApp app;
        app.thrower = c.thrower;
        // The handler refers to this pass's application and stays set after it; the next pass
        // replaces it before its run.
        SetRunFailureHandler([&] { app.steps.push_back("failed"); });
        ScopedDiagnosticsCapture capture;
        EXPECT_EQ(RunProgram({"--script", script.string(), "--transcript", "-"}), 2);
        EXPECT_EQ(app.steps, (std::vector<std::string>{"init", "failed", "exit"}));
        EXPECT_THAT(capture.Lines(), ElementsAre(c.line));
    }
    // The application that the last handler refers to is gone; a later failing run would write
    // into a dead object if the handler stayed set.
    SetRunFailureHandler(nullptr);
}

// A transcript that cannot be written is an incomplete record: the run goes on to its end and
// its shutdown, then the program says so and ends with status 2.
TEST(ProgramMain, ATranscriptThatCannotBeWrittenEndsWithStatusTwo) {
    TempDir dir;
    auto script = dir.Write("s.txt", "answer yes\n");
    RecordingApp app;
    ScopedDiagnosticsCapture capture;
    // On Linux /dev/full opens like a file and refuses writes with the error for a full disk, so
    // the failure arises while writing and not on opening.
    EXPECT_EQ(RunProgram({"--script", script.string(), "--transcript", "/dev/full"}), 2);
    EXPECT_EQ(app.exits, 1);
    EXPECT_THAT(capture.Lines(),
                ElementsAre("cannot write the transcript /dev/full: No space left on device"));
}

}  // namespace
}  // namespace fsx::framework::testing
