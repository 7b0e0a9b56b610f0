// A real terminal for tests: a program in a detached tmux session on a private server.
//
// The session's shell notes the terminal's modes, runs the program, notes the modes again and
// prints "[exit N]", and then stays, so that the program's last screen, its status and the
// state of the terminal after it can be read. Tests never sleep for a fixed time: they poll the
// screen until what they wait for stands there or a generous deadline passes. The server is killed
// when the object goes.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fsx::tty_testing {

// Runs a program (no shell) and answers its exit status and standard output. A program that
// leaves a daemon behind (the tmux server) is run with quiet: its output goes nowhere, so that
// nothing waits for the daemon to close it.
std::pair<int, std::string> RunTool(const std::vector<std::string>& argv, bool quiet = false);

// A word for sh: in single quotes.
std::string ShellWord(const std::string& word);

class Tmux {
  public:
    struct Options {
        int cols = 100, rows = 30;
        std::vector<std::pair<std::string, std::string>> env;  // added to the program's
        std::filesystem::path workDir;                         // where it runs (and notes go)
    };
    Tmux(const std::vector<std::string>& command, const Options& options);
    ~Tmux();
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    bool Started() const { return started_; }

    // The screen, one string a row (UTF-8, trailing blanks cut).
    std::vector<std::string> Lines() const;
    std::string Screen() const;
    // The screen with its attributes as escape sequences (capture-pane -e).
    std::string ScreenWithAttributes() const;
    // Keys by tmux's names ("Tab", "Enter", "M-m", "C-c", "F12", "BTab", "Left") or literal text.
    void Keys(const std::vector<std::string>& keys) const;
    void Type(const std::string& literal) const;
    // A click of the left mouse button on the cell (col, row), counted from 0: a press and a
    // release as the terminal (TERM=screen) reports them, in the normal encoding (so both are
    // below 94).
    void Click(int col, int row) const;
    void Resize(int cols, int rows) const;

    // Waits until the screen shows text (or pred holds); false when the deadline passes.
    bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = kTimeout) const;
    bool WaitUntil(const std::function<bool(const std::vector<std::string>&)>& pred,
                   std::chrono::milliseconds timeout = kTimeout) const;
    // The row of the first line that contains text, and the cell where text starts in it.
    std::optional<std::pair<int, int>> Find(const std::string& text) const;

    // The cursor (column, row), and tmux's flags of the pane.
    std::pair<int, int> Cursor() const;
    std::string Format(const std::string& format) const;
    // The program's process id (the shell execs it); throws (failing the test) when it does not
    // appear by the deadline, so that a signal never goes to a process group by mistake.
    int Pid() const;
    // Waits for the program to end; its exit status, or nothing at the deadline.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout = kTimeout) const;
    // The terminal's modes (stty -g) before the program started and after it ended.
    std::string ModesBefore() const;
    std::string ModesAfter() const;

    static constexpr std::chrono::milliseconds kTimeout{30000};

  private:
    std::vector<std::string> Base() const;

    std::string socket_;
    std::filesystem::path dir_;
    std::filesystem::path config_;
    bool started_ = false;
};

}  // namespace fsx::tty_testing
