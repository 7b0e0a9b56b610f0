// The program's arguments. On Windows they come from the process's command line
// (GetCommandLineA, code page 932), split as the runtime splits it; on POSIX from argv.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fsx::platform {

// A Windows command line split into its words by the runtime's rules, the program's name first:
// blanks and tabs separate words outside quotes; the name ends at the next blank, or at its
// closing quote, and takes no escapes; in the other words 2n backslashes before a quote are n
// backslashes and the quote opens or closes a quoted part, 2n+1 are n backslashes and a quote;
// "" inside a quoted part is a quote; other backslashes stay. A double-byte character's second
// byte (0x5C, 0x22 ...) is never a separator, quote or backslash.
std::vector<std::string> SplitCommandLine(std::string_view cp932);

// The arguments after the program's name, in UTF-8; nothing when the command line cannot be
// read in code page 932. On Windows the process's own argv is read again from the command
// line; any other list (a test's) is taken as given.
std::optional<std::vector<std::string>> ProgramArguments(int argc, char** argv);

}  // namespace fsx::platform
