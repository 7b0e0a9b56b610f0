// The program's arguments on Windows: the process's command line in code page 932, split by
// the runtime's rules and read into UTF-8 (argv is not used: it is the same line, split by the
// runtime before the program could say how).
#include "framework/CommandLine.h"
#include "framework/Cp932.h"
#include "framework/win32/Api.h"

namespace fsx::platform {

std::optional<std::vector<std::string>> ProgramArguments(int, char**) {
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
