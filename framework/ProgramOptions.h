// The program options of both editions, from the command line and the environment.
//
//   --store FILE       FSEXPORT_STORE       the company store
//   --user ID          FSEXPORT_USER        the host user logged in
//   --select DATA_NO   FSEXPORT_SELECT      the data set that user has selected (its number)
//   --ui MODE          FSEXPORT_UI          auto, tty or script
//   --script FILE      FSEXPORT_SCRIPT      the script ("-": standard input)
//   --transcript FILE  FSEXPORT_TRANSCRIPT  where the transcript goes
//   --drive L=DIR[,TYPE][,ro]        FSEXPORT_DRIVES (entries separated by ';')
//   --share \\SERVER\SHARE=DIR[,ro]  FSEXPORT_SHARES (likewise)
//   --no-mouse         FSEXPORT_NO_MOUSE    the terminal front end leaves the mouse alone
//   --windows MODE     FSEXPORT_WINDOWS     real or model (Windows builds only; default real)
//   --help, --version; "--" ends the options; "--name=value" is taken as "--name value".
//
// Everything that is not an option is the command-line text, joined with single blanks.
// Command-line drives and shares come after the environment's, and so win for the same letter
// or share.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/PathMapping.h"

namespace fsx::framework {

struct ProgramOptions {
    std::string storePath;            // POSIX path
    std::optional<std::string> user;  // UTF-8 as given
    std::optional<std::int32_t> select;
    std::string ui = "auto";
    std::optional<std::string> script;      // "-" standard input; none: standard input
    std::optional<std::string> transcript;  // POSIX path
    std::vector<platform::DriveMapping> drives;
    std::vector<platform::ShareMapping> shares;
    std::vector<std::string> arguments;  // UTF-8
    bool help = false;
    bool version = false;
    bool noMouse = false;  // set and not "0" in the environment, or the option
    // "real" or "model" where the build has real windows (platform::HasRealWindows), else empty.
    std::string windows;

    // The arguments joined with single blanks (UTF-8).
    std::string CommandLineText() const;
};

// The environment as the options read it: the value of a variable, or nothing.
using Environment = std::function<std::optional<std::string>(const char* name)>;
Environment ProcessEnvironment();

struct OptionsResult {
    std::optional<ProgramOptions> options;
    std::string error;  // UTF-8, when options is empty
};

// args without the program's name.
OptionsResult ParseProgramOptions(const std::vector<std::string>& args, const Environment& env);

// The usage text of --help; frontEnds are the front ends this build has ("script", "tty"), so
// that the text offers only those.
std::string UsageText(const std::string& programName, const std::vector<std::string>& frontEnds);

}  // namespace fsx::framework
