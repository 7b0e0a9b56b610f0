// The program options of both editions, from the command line and the environment: the
// framework's own, and those their owners register before the run (the host's --store, --user
// and --select, RegisterOption).
//
//   --ui MODE          FSEXPORT_UI          auto, tty or script
//   --script FILE      FSEXPORT_SCRIPT      the script ("-": standard input)
//   --transcript FILE  FSEXPORT_TRANSCRIPT  where the transcript goes
//   --drive L=DIR[,TYPE][,ro]        FSEXPORT_DRIVES (entries separated by ';')
//   --share \\SERVER\SHARE=DIR[,ro]  FSEXPORT_SHARES (likewise)
//   --no-mouse         FSEXPORT_NO_MOUSE    the terminal front end leaves the mouse alone
//   --windows MODE     FSEXPORT_WINDOWS     real or model (Windows builds only; default real)
//   --help, --version; "--" ends the options; "--name=value" is taken as "--name value".
//
// A registered option comes before the framework's own ones: its environment variable is read
// first, and it is listed first in --help.
// Everything that is not an option is the command-line text, joined with single blanks.
// Command-line drives and shares come after the environment's, and so win for the same letter
// or share.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/PathMapping.h"

namespace fsx::framework {

struct ProgramOptions {
    std::string ui = "auto";
    std::optional<std::string> script;      // "-" standard input; none: standard input
    std::optional<std::string> transcript;  // POSIX path
    std::vector<platform::DriveMapping> drives;
    std::vector<platform::ShareMapping> shares;
    std::vector<std::string> arguments;  // UTF-8
    bool help = false;
    bool version = false;
    bool noMouse = false;  // set and not "0" in the environment, or the option
    std::map<std::string, std::string> registered;  // registered options given, by name: the value

    // The value given for a registered option (the command line's, else a non-empty one of the
    // environment), or nothing.
    std::optional<std::string> Registered(const std::string& name) const;
    // "real" or "model" where the build has real windows (platform::HasRealWindows), else empty.
    std::string windows;

    // The arguments joined with single blanks (UTF-8).
    std::string CommandLineText() const;
};

// The environment as the options read it: the value of a variable, or nothing.
using Environment = std::function<std::optional<std::string>(const char* name)>;
Environment ProcessEnvironment();

// An option that its owner registers: "--NAME VALUE" or "--NAME=VALUE" on the command line, or
// its environment variable (an empty value there counts as not given); the command line wins.
// The framework keeps the value as given; the owner reads it from ProgramOptions::Registered.
struct OptionRegistration {
    std::string name;      // "store" for --store
    std::string variable;  // "FSEXPORT_STORE"
    std::string usage;     // its lines of --help, each ending in '\n'
    // A value as it is read, and where from ("--select", "FSEXPORT_SELECT"): why it cannot be
    // taken, or empty. None: every value is taken.
    std::function<std::string(const std::string& value, const std::string& from)> check;
    // Once every option is read, the value taken: why the options cannot run, or empty.
    std::function<std::string(const std::optional<std::string>& value)> finish;
};

// Registers an option for ParseProgramOptions and UsageText (in the order of registration); a
// later registration of the same name replaces the earlier one.
void RegisterOption(OptionRegistration option);
const std::vector<OptionRegistration>& RegisteredOptions();

struct OptionsResult {
    std::optional<ProgramOptions> options;
    std::string error;  // UTF-8, when options is empty
};

// args without the program's name.
OptionsResult ParseProgramOptions(
    const std::vector<std::string>& args, const Environment& env,
    const std::vector<OptionRegistration>& registered = RegisteredOptions());

// The usage text of --help; frontEnds are the front ends this build has ("script", "tty"), so
// that the text offers only those.
std::string UsageText(const std::string& programName, const std::vector<std::string>& frontEnds,
                      const std::vector<OptionRegistration>& registered = RegisteredOptions());

}  // namespace fsx::framework
