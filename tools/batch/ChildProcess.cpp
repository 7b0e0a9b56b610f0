/*
 * Starts one program with posix_spawn, waits for it in two steps and says how it ended. RunChild
 * carries one error code through its preparation calls, so the first failure skips the others and
 * comes back as text in the result. Once the child runs, it hands the pid to the caller, waits
 * without reaping, calls the caller again and only then reaps. ChildEnvironment builds a
 * NAME=VALUE list from this process's own variables, and DescribeEnd puts a result into words.
 */
#include "tools/batch/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace fsx::batch {

namespace {

// Frees what posix_spawn was given on every way out.
struct SpawnParts {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnParts() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnParts() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    // A copy would destroy the same spawn objects a second time.
    SpawnParts(const SpawnParts&) = delete;
    SpawnParts& operator=(const SpawnParts&) = delete;
};

// Builds the null-terminated array that posix_spawn expects. The pointers lead into the strings of
// texts, so texts must outlive the array and stay unchanged while it is in use.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> p;
    p.reserve(texts.size() + 1);
    for (std::string& t : texts) p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

ChildResult RunChild(const ChildCommand& command, const std::function<void(pid_t)>& started,
                     const std::function<void(pid_t)>& ended) {
    ChildResult result;
    SpawnParts parts;
    // The child carries out these actions in the order they are added: with the folder change
    // first, a relative outputFile is opened inside command.directory.
    int rc = posix_spawn_file_actions_addchdir_np(&parts.actions, command.directory.c_str());
    if (rc == 0) rc = posix_spawn_file_actions_addopen(&parts.actions, 0, "/dev/null", O_RDONLY, 0);
    if (rc == 0)
        rc = posix_spawn_file_actions_addopen(&parts.actions, 1, command.outputFile.c_str(),
                                              O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error becomes a duplicate of standard output rather than a second open of the file,
    // so both share one write position and neither overwrites the other.
    if (rc == 0) rc = posix_spawn_file_actions_adddup2(&parts.actions, 1, 2);
    // A group of its own, so that the terminal's Ctrl+C reaches the batch alone. A Ctrl+C in
    // the moment between the child's start and its move into that group would still reach it:
    // SIGINT stays blocked in the child, which the batch ends with SIGTERM when it must. The
    // signals that the batch handles are the default ones again.
    sigset_t defaults, blocked;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    if (rc == 0) rc = posix_spawnattr_setpgroup(&parts.attributes, 0);
    if (rc == 0) rc = posix_spawnattr_setsigdefault(&parts.attributes, &defaults);
    if (rc == 0) rc = posix_spawnattr_setsigmask(&parts.attributes, &blocked);
    // posix_spawn ignores the group, the default signals and the mask set above unless their flags
    // are set here.
    if (rc == 0)
        rc = posix_spawnattr_setflags(&parts.attributes, POSIX_SPAWN_SETPGROUP |
                                                             POSIX_SPAWN_SETSIGDEF |
                                                             POSIX_SPAWN_SETSIGMASK);
    if (rc != 0) {
        result.error = std::string("cannot prepare ") + command.program + ": " + std::strerror(rc);
        return result;
    }
    std::vector<std::string> argv{command.program};
    argv.insert(argv.end(), command.arguments.begin(), command.arguments.end());
    std::vector<std::string> envp = command.environment;
    std::vector<char*> argp = Pointers(argv), envpp = Pointers(envp);
    pid_t pid = 0;
    rc = posix_spawn(&pid, command.program.c_str(), &parts.actions, &parts.attributes, argp.data(),
                     envpp.data());
    if (rc != 0) {
        result.error = "cannot start " + command.program + ": " + std::strerror(rc);
        return result;
    }
    result.started = true;
    if (started) started(pid);
    // WNOWAIT leaves the ended child unreaped, so the system cannot give its pid to another
    // process until the waitpid below. That is why ended is called between the two waits.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    if (ended) ended(pid);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            result.error =
                std::string("lost the run of ") + command.program + ": " + std::strerror(errno);
            return result;
        }
    }
    // Only one of the two fields is set; the other keeps its default, exitStatus -1 or signal 0.
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& drop,
                                          const std::vector<std::string>& add) {
    std::vector<std::string> env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool dropped = false;
        for (const std::string& d : drop) dropped = dropped || d == name;
        // An inherited variable that add also sets is left out, so the child does not get it
        // twice. The "=" belongs to the comparison: HOME=/a gives way to HOME=/b, but not to
        // HOMEDIR=/b.
        for (const std::string& a : add)
            dropped = dropped || a.compare(0, name.size() + 1, name + "=") == 0;
        if (!dropped) env.push_back(entry);
    }
    env.insert(env.end(), add.begin(), add.end());
    return env;
}

// The order matters: a child that was lost while waiting has started and has no signal, so its
// error must be reported before the exit status, which is still -1.
std::string DescribeEnd(const ChildResult& result) {
    if (!result.started) return result.error;
    if (result.signal != 0) {
        const char* name = sigdescr_np(result.signal);
        return "signal " + std::to_string(result.signal) +
               (name != nullptr ? std::string(" (") + name + ")" : "");
    }
    if (!result.error.empty()) return result.error;
    return "exit status " + std::to_string(result.exitStatus);
}

}  // namespace fsx::batch
