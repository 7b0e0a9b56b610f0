// RunApplication when a front end ends the run from outside: the program hears of it between
// InitInstance and ExitInstance, and the run ends with one line on stderr and status 2.
#include <gtest/gtest.h>

#include "framework/Diagnostics.h"
#include "framework/ProgramMain.h"
#include "framework/Session.h"
#include "framework/WinApp.h"

namespace fsx::framework {
namespace {

struct Trace {
    bool interruptInRun = false;
    BOOL completes = FALSE;  // what InitInstance answers
    std::vector<std::string> steps;
};
Trace g_trace;

class InterruptedApp : public CWinApp {
  public:
    BOOL InitInstance() override {
        g_trace.steps.push_back("init");
        if (g_trace.interruptInRun) Session::Current().Interrupt("SIGHUP");
        return g_trace.completes;
    }
    int ExitInstance() override {
        g_trace.steps.push_back("exit");
        return CWinApp::ExitInstance();
    }
};
InterruptedApp theTestApp;

int RunProgram() {
    static bool registered = false;
    if (!registered) {
        RegisterFrontEnd("tty", [](const ProgramOptions&, Session&, std::string&) {
            return std::unique_ptr<FrontEnd>(std::make_unique<AbsentPerson>());
        });
        SetRunFailureHandler([] { g_trace.steps.push_back("interrupted"); });
        registered = true;
    }
    std::vector<std::string> args = {"prog", "--ui", "tty"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return RunApplication(static_cast<int>(argv.size()), argv.data(), ProgramInfo{"prog", "P", "1"},
                          nullptr);
}

TEST(Interruption, TheProgramHearsOfItBeforeItsShutdown) {
    ScopedDiagnosticsCapture capture;
    g_trace = Trace{};
    g_trace.interruptInRun = true;
    EXPECT_EQ(RunProgram(), 2);
    EXPECT_EQ(g_trace.steps, (std::vector<std::string>{"init", "interrupted", "exit"}));
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"the run was ended by SIGHUP"});

    g_trace = Trace{};
    EXPECT_EQ(RunProgram(), 1);  // InitInstance answered FALSE: ended without its work
    EXPECT_EQ(g_trace.steps, (std::vector<std::string>{"init", "exit"}));
}

// A run that had completed when the signal came (its report in place) did not fail: the
// program is not told otherwise, though the signal still ends it with status 2.
TEST(Interruption, ARunThatHadCompletedStandsAsItIs) {
    ScopedDiagnosticsCapture capture;
    g_trace = Trace{};
    g_trace.interruptInRun = true;
    g_trace.completes = TRUE;
    EXPECT_EQ(RunProgram(), 2);
    EXPECT_EQ(g_trace.steps, (std::vector<std::string>{"init", "exit"}));
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"the run was ended by SIGHUP"});
}

}  // namespace
}  // namespace fsx::framework
