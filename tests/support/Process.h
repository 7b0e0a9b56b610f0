// Running another program from a test, the same on POSIX and Windows, without a shell between.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fsx::testing {

#ifdef _WIN32
inline constexpr const char* kExecutableSuffix = ".exe";
#else
inline constexpr const char* kExecutableSuffix = "";
#endif

#ifdef _WIN32
namespace detail {
// One argument as the runtime of the program started splits its command line again.
inline std::string Quoted(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// Points descriptor fd at the file named (made anew) while alive, then back.
class Redirect {
  public:
    Redirect(int fd, const std::string& path, bool write) : fd_(fd) {
        if (path.empty()) return;
        const int file =
            ::_open(path.c_str(), write ? _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY : _O_RDONLY,
                    _S_IREAD | _S_IWRITE);
        if (file < 0) return;
        saved_ = ::_dup(fd);
        ::_dup2(file, fd);
        ::_close(file);
    }
    ~Redirect() {
        if (saved_ < 0) return;
        ::_dup2(saved_, fd_);
        ::_close(saved_);
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

  private:
    int fd_;
    int saved_ = -1;
};
}  // namespace detail
#endif

// A program started by StartProgram, running beside the test until Wait.
class StartedProgram {
  public:
    StartedProgram() = default;
#ifdef _WIN32
    explicit StartedProgram(intptr_t handle) : handle_(handle) {}
#else
    explicit StartedProgram(pid_t pid) : pid_(pid) {}
#endif
    StartedProgram(StartedProgram&& other) noexcept { *this = std::move(other); }
    StartedProgram& operator=(StartedProgram&& other) noexcept {
        std::swap(handle_, other.handle_);
        std::swap(pid_, other.pid_);
        return *this;
    }
    ~StartedProgram() { Wait(); }

    bool Started() const { return handle_ != -1 || pid_ > 0; }
    // Waits for its end: its exit status, or -1 when it could not be started or did not end
    // by itself. Once; later calls answer -1.
    int Wait() {
#ifdef _WIN32
        if (handle_ == -1) return -1;
        int status = 0;
        const intptr_t ended = ::_cwait(&status, handle_, 0);
        handle_ = -1;
        return ended == -1 ? -1 : status;
#else
        if (pid_ <= 0) return -1;
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    }

  private:
    intptr_t handle_ = -1;
    int pid_ = 0;
};

// Starts program with arguments and returns at once; its standard output and error go to the
// files named (made anew; empty: this process's), its standard input is empty.
inline StartedProgram StartProgram(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::string& out = {}, const std::string& err = {}) {
#ifdef _WIN32
    std::vector<std::string> quoted{detail::Quoted(program)};
    for (const std::string& a : arguments) quoted.push_back(detail::Quoted(a));
    std::vector<const char*> argv;
    for (const std::string& q : quoted) argv.push_back(q.c_str());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const detail::Redirect in(0, "NUL", false);
    const detail::Redirect o(1, out, true);
    const detail::Redirect e(2, err, true);
    const intptr_t handle = ::_spawnv(_P_NOWAIT, program.c_str(), argv.data());
    return handle == -1 ? StartedProgram() : StartedProgram(handle);
#else
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!out.empty())
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    if (!err.empty())
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int started =
        ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return started != 0 ? StartedProgram() : StartedProgram(child);
#endif
}

// Runs program with arguments; its standard output and error go to the files named (made
// anew; empty: this process's), its standard input is empty. Answers its exit status, or -1
// when it could not be started or did not end by itself.
inline int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& out = {}, const std::string& err = {}) {
    return StartProgram(program, arguments, out, err).Wait();
}

// Arguments written as in a shell, words apart by blanks, 'quoted' words kept whole.
inline std::vector<std::string> SplitArguments(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : text) {
        if (c == '\'') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

}  // namespace fsx::testing
