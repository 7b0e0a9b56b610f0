/*
 * Drives a program in a tmux pane by running one short tmux command for each action, each aimed by
 * Base() at the object's own server. The constructor writes the configuration and starts a shell
 * line that leaves its notes as files in the work directory and the exit status on the screen.
 * Screen(), Lines() and Format() ask tmux, while Pid() and the mode readers read the files.
 * WaitFor(), Pid() and WaitExit() all poll through WaitUntil(), because the program runs on its
 * own and the screen follows the keys with a delay.
 */
#include "tests/tty/Tmux.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "framework/tty/TextWidth.h"

// POSIX has the program declare this itself.
extern char** environ;

namespace fsx::tty_testing {

namespace {

// Every poll starts a tmux process to capture the screen, so this pause also limits how many are
// started.
constexpr std::chrono::milliseconds kPoll{40};

// A file that is missing or still empty gives "", which Pid() relies on while it waits.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

// Needs at least the program's name in argv. The status is -1 when the program could not be
// started or was ended by a signal.
std::pair<int, std::string> RunTool(const std::vector<std::string>& argv, bool quiet) {
    int out[2];
    if (::pipe(out) != 0) return {-1, ""};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    } else {
        // The actions run in the order they are added: the pipe becomes standard output before its
        // original descriptors are closed. Standard error stays the test's own.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    }
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    // The tool must not read from the terminal the tests run in.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Not inside the developer's own tmux, whatever runs the tests.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("TMUX", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    // The pointers are taken once env is complete; a growing vector would move its strings and
    // leave them dangling.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent has closed its own write end by now, or read() would never reach the end. The
    // output is read before waitpid(), since a child with more to write than the pipe holds would
    // otherwise block for ever.
    std::string output;
    if (rc == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (rc != 0) return {-1, ""};
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A single quote cannot stand inside single quotes, so each one closes the word, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string ShellWord(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

Tmux::Tmux(const std::vector<std::string>& command, const Options& options) {
    // The process id keeps test programs running side by side apart, the counter the objects
    // within one.
    static std::atomic<int> counter{0};
    socket_ = "fsx-tty-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    dir_ = options.workDir;
    config_ = dir_ / (socket_ + ".conf");
    // The temporary stream closes at the end of the statement, so the file is complete before tmux
    // reads it. Without the status line the program gets all the rows asked for.
    std::ofstream(config_) << "set -g remain-on-exit on\n"
                              "set -g status off\n"
                              "set -g default-terminal screen\n"
                              "set -g history-limit 0\n";
    // The shell notes the modes, runs the program (which notes its pid and becomes the program),
    // notes the modes again and the status, and stays so that the pane can still be asked.
    std::string dir = ShellWord(dir_.string());
    // In the inner sh, $0 is the directory and $@ the command. Because exec keeps the process, the
    // $$ noted there becomes the program's own id. ShellWord() keeps the outer shell from
    // expanding either.
    std::string line = "stty -g > " + dir + "/modes-before; sh -c " +
                       ShellWord("echo $$ > \"$0/pid\"; exec \"$@\"") + " " + dir;
    for (const std::string& word : command) line += " " + ShellWord(word);
    // $? is saved first, since stty would overwrite it. The newline before [exit puts it at the
    // start of a line, where WaitExit() looks, even if the program left the cursor in mid-line.
    line +=
        "; s=$?; stty -g > " + dir + "/modes-after; printf '\\n[exit %d]\\n' $s; exec sleep 3600";
    std::vector<std::string> argv = Base();
    argv.insert(argv.end(), {"new-session", "-d", "-s", "main", "-x", std::to_string(options.cols),
                             "-y", std::to_string(options.rows), "-c", dir_.string()});
    // An empty LC_ALL counts as unset, so LANG decides.
    std::vector<std::pair<std::string, std::string>> env = {{"LANG", "C.UTF-8"}, {"LC_ALL", ""}};
    env.insert(env.end(), options.env.begin(), options.env.end());
    for (const auto& [name, value] : env) argv.insert(argv.end(), {"-e", name + "=" + value});
    argv.push_back(line);
    // True means that the session was made, not that the program in it is running well.
    started_ = RunTool(argv, true).first == 0;
}

Tmux::~Tmux() {
    RunTool([&] {
        std::vector<std::string> a = Base();
        a.push_back("kill-server");
        return a;
    }());
    // With an error code remove() does not throw, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove(config_, ec);
}

std::vector<std::string> Tmux::Base() const {
    return {"tmux", "-u", "-f", config_.string(), "-L", socket_};
}

std::string Tmux::Screen() const {
    std::vector<std::string> a = Base();
    a.insert(a.end(), {"capture-pane", "-p", "-t", "main"});
    return RunTool(a).second;
}

std::string Tmux::ScreenWithAttributes() const {
    std::vector<std::string> a = Base();
    a.insert(a.end(), {"capture-pane", "-e", "-p", "-t", "main"});
    return RunTool(a).second;
}

std::vector<std::string> Tmux::Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(Screen());
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return lines;
}

void Tmux::Keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> a = Base();
    a.insert(a.end(), {"send-keys", "-t", "main"});
    a.insert(a.end(), keys.begin(), keys.end());
    RunTool(a);
}

// With -l the text is sent as it stands: "Tab" is three letters here but one key in Keys().
void Tmux::Type(const std::string& literal) const {
    std::vector<std::string> a = Base();
    a.insert(a.end(), {"send-keys", "-t", "main", "-l", literal});
    RunTool(a);
}

// The encoding sends each coordinate as one character, 33 + value; 93 gives 126, the last
// printable ASCII character.
void Tmux::Click(int col, int row) const {
    if (col < 0 || row < 0 || col > 93 || row > 93)
        throw std::runtime_error("a click outside what the normal mouse encoding holds");
    // A press at column 10, row 5 is ESC [ M followed by a space (32 + 0), + (33 + 10) and & (33 +
    // 5). Button 3 stands for the release.
    auto event = [&](int button) {
        return std::string("\x1b[M") + static_cast<char>(32 + button) +
               static_cast<char>(33 + col) + static_cast<char>(33 + row);
    };
    Type(event(0) + event(3));  // the left button pressed, then released
}

void Tmux::Resize(int cols, int rows) const {
    std::vector<std::string> a = Base();
    a.insert(a.end(), {"resize-window", "-t", "main", "-x", std::to_string(cols), "-y",
                       std::to_string(rows)});
    RunTool(a);
}

// The screen is tested before the clock, so pred runs at least once however short the timeout is.
bool Tmux::WaitUntil(const std::function<bool(const std::vector<std::string>&)>& pred,
                     std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pred(Lines())) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPoll);
    }
}

// Looks at each row by itself, so text that runs over into the next row is not found.
bool Tmux::WaitFor(const std::string& text, std::chrono::milliseconds timeout) const {
    return WaitUntil(
        [&](const std::vector<std::string>& lines) {
            for (const std::string& l : lines)
                if (l.find(text) != std::string::npos) return true;
            return false;
        },
        timeout);
}

// The match is at a byte offset; the width of what stands before it turns that into cells. 事業所名
// before the text is 12 bytes but 8 cells.
std::optional<std::pair<int, int>> Tmux::Find(const std::string& text) const {
    std::vector<std::string> lines = Lines();
    for (std::size_t r = 0; r < lines.size(); ++r) {
        std::size_t at = lines[r].find(text);
        if (at != std::string::npos)
            return std::make_pair(static_cast<int>(r),
                                  framework::tty::Utf8Width(lines[r].substr(0, at)));
    }
    return std::nullopt;
}

std::string Tmux::Format(const std::string& format) const {
    std::vector<std::string> a = Base();
    a.insert(a.end(), {"display-message", "-p", "-t", "main", format});
    return Trimmed(RunTool(a).second);
}

std::pair<int, int> Tmux::Cursor() const {
    std::istringstream in(Format("#{cursor_x} #{cursor_y}"));
    // If tmux answers nothing, both stay -1, a place where no cursor can be.
    int x = -1, y = -1;
    in >> x >> y;
    return {x, y};
}

int Tmux::Pid() const {
    int pid = 0;
    // The shell creates the file before echo fills it; an empty file reads as 0 and the wait goes
    // on. The id is noted just before the exec, so wait for the program's first screen before
    // sending it a signal.
    WaitUntil([&](const std::vector<std::string>&) {
        pid = std::atoi(ReadFile(dir_ / "pid").c_str());
        return pid > 1;
    });
    // 0 or -1 given to kill() would signal the whole process group or every process: the test
    // fails instead (gtest reports the exception).
    if (pid <= 1)
        throw std::runtime_error("the program's process id never appeared in " +
                                 (dir_ / "pid").string());
    return pid;
}

std::optional<int> Tmux::WaitExit(std::chrono::milliseconds timeout) const {
    std::optional<int> status;
    WaitUntil(
        [&](const std::vector<std::string>& lines) {
            for (const std::string& l : lines)
                if (l.rfind("[exit ", 0) == 0) status = std::atoi(l.c_str() + 6);
            return status.has_value();
        },
        timeout);
    return status;
}

// Both are empty while their file is missing; the modes after the run are there once WaitExit()
// has given a status.
std::string Tmux::ModesBefore() const { return Trimmed(ReadFile(dir_ / "modes-before")); }
std::string Tmux::ModesAfter() const { return Trimmed(ReadFile(dir_ / "modes-after")); }

}  // namespace fsx::tty_testing
