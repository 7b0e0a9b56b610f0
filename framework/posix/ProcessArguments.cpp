// The program's arguments on POSIX: argv, in UTF-8 as given.
#include "framework/CommandLine.h"

namespace fsx::platform {

std::optional<std::vector<std::string>> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

}  // namespace fsx::platform
