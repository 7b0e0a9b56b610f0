// Running another program: an argument vector handed to posix_spawn, never a shell.
//
// The child starts in a folder of its choosing, with standard input from /dev/null and standard
// output and error into one file, in a process group of its own and with SIGINT blocked: the
// terminal's Ctrl+C reaches only the batch, which decides what the runs hear of it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace fsx::batch {

struct ChildResult {
    bool started = false;
    std::string error;    // why it did not start
    int exitStatus = -1;  // when it exited
    int signal = 0;       // when a signal ended it
};

struct ChildCommand {
    std::string program;                   // absolute path
    std::vector<std::string> arguments;    // without the program's name
    std::vector<std::string> environment;  // NAME=VALUE each
    std::string directory;                 // where it starts
    std::string outputFile;                // standard output and error (created or truncated)
};

// Runs the child to its end. started(pid) is called once it runs and ended(pid) once it has
// ended but before it is reaped, so that a caller who signals the pid between the two never
// reaches another process that got the number since.
ChildResult RunChild(const ChildCommand& command, const std::function<void(pid_t)>& started,
                     const std::function<void(pid_t)>& ended);

// The environment of this process, without the variables named in drop, plus add.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& drop,
                                          const std::vector<std::string>& add);

// "exit status 2", "signal 9 (Killed)"
std::string DescribeEnd(const ChildResult& result);

}  // namespace fsx::batch
