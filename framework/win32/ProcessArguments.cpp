// The program's arguments on Windows: the process's command line in code page 932, split by
// the runtime's rules and read into UTF-8, in place of the runtime's own argv (the same line,
// split before the program could say how). An argument list that a caller made itself (a
// test) is taken as given.
#include <stdlib.h>

#include <cstring>

#include "framework/CommandLine.h"
#include "framework/cp932/Cp932.h"
#include "framework/win32/Api.h"

namespace fsx::platform {

std::optional<std::vector<std::string>> ProgramArguments(int argc, char** argv) {
    // The runtime hands main a copy of its argv: the same words are the process's own.
    bool own = argc == __argc && __argv != nullptr;
    for (int i = 0; own && i < argc; ++i)
        own = argv[i] != nullptr && std::strcmp(argv[i], __argv[i]) == 0;
    if (!own) {
        std::vector<std::string> given;
        for (int i = 1; i < argc; ++i) given.emplace_back(argv[i]);
        return given;
    }
    const char* line = win32::CommandLine();
    std::vector<std::string> words = SplitCommandLine(line != nullptr ? line : "");
    std::vector<std::string> args;
    try {
        for (std::size_t i = 1; i < words.size(); ++i) args.push_back(cp932::ToUtf8(words[i]));
    } catch (const cp932::ConversionError&) {
        return std::nullopt;
    }
    return args;
}

}  // namespace fsx::platform
