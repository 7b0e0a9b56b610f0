#include "framework/ProgramOptions.h"

#include <algorithm>
#include <cstdlib>

#include "framework/WindowsChoice.h"

namespace fsx::framework {

namespace {

// Empty entries are dropped. For "C=/a;;D=/b" the first find gives end 4 and the entry "C=/a"; at
// start 5 end is 5 too, so nothing is added; the last entry runs to size 10, and start 11 ends the
// loop.
std::vector<std::string> SplitEntries(const std::string& value) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string::npos) end = value.size();
        if (end > start) entries.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

std::vector<OptionRegistration>& Registrations() {
    static std::vector<OptionRegistration> options;
    return options;
}

}  // namespace

// Replacing happens in place, so the new registration keeps the old one's position in the reading
// order and in --help. Callbacks must not register options during a parse of this same vector,
// since push_back may move the elements being walked.
void RegisterOption(OptionRegistration option) {
    for (OptionRegistration& o : Registrations())
        if (o.name == option.name) {
            o = std::move(option);
            return;
        }
    Registrations().push_back(std::move(option));
}

const std::vector<OptionRegistration>& RegisteredOptions() { return Registrations(); }

// Tells an option that was not given from one given an empty value: "--NAME=" on the command line
// stores an empty string if the check accepts it.
std::optional<std::string> ProgramOptions::Registered(const std::string& name) const {
    auto it = registered.find(name);
    if (it == registered.end()) return std::nullopt;
    return it->second;
}

// No quoting is added, so an argument's own blanks look like separators afterwards. An empty
// argument still gets its blank: "a", "", "b" become "a", two blanks and "b".
std::string ProgramOptions::CommandLineText() const {
    std::string text;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) text += ' ';
        text += arguments[i];
    }
    return text;
}

Environment ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (v == nullptr) return std::nullopt;
        // Copied at once, because the buffer getenv points to may change when the environment
        // does.
        return std::string(v);
    };
}

OptionsResult ParseProgramOptions(const std::vector<std::string>& args, const Environment& env,
                                  const std::vector<OptionRegistration>& registered) {
    OptionsResult result;
    ProgramOptions o;
    auto fail = [&](std::string why) {
        result.error = std::move(why);
        return result;
    };
    auto fromEnv = [&](const char* name) -> std::optional<std::string> {
        auto v = env(name);
        if (v && v->empty()) return std::nullopt;
        return v;
    };
    std::string error;
    // The environment first; the command line adds to it and wins.
    auto take = [&](const OptionRegistration& option, const std::string& value,
                    const std::string& from) {
        std::string why = option.check ? option.check(value, from) : std::string();
        if (why.empty()) o.registered[option.name] = value;
        return why;
    };
    for (const OptionRegistration& option : registered)
        if (auto value = option.variable.empty() ? std::nullopt : fromEnv(option.variable.c_str()))
            if (std::string why = take(option, *value, option.variable); !why.empty())
                return fail(why);
    o.ui = fromEnv("FSEXPORT_UI").value_or("auto");
    o.script = fromEnv("FSEXPORT_SCRIPT");
    o.transcript = fromEnv("FSEXPORT_TRANSCRIPT");
    if (auto noMouse = fromEnv("FSEXPORT_NO_MOUSE")) o.noMouse = *noMouse != "0";
    const bool realWindows = platform::HasRealWindows();
    if (realWindows) o.windows = fromEnv("FSEXPORT_WINDOWS").value_or("real");
    if (auto drives = fromEnv("FSEXPORT_DRIVES"))
        for (const std::string& e : SplitEntries(*drives)) {
            auto d = platform::ParseDriveOption(e, error);
            if (!d) return fail("FSEXPORT_DRIVES: " + error);
            o.drives.push_back(*d);
        }
    if (auto shares = fromEnv("FSEXPORT_SHARES"))
        for (const std::string& e : SplitEntries(*shares)) {
            auto s = platform::ParseShareOption(e, error);
            if (!s) return fail("FSEXPORT_SHARES: " + error);
            o.shares.push_back(*s);
        }

    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            o.arguments.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg.substr(2), value;
        bool hasValue = false;
        if (std::size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.erase(eq);
            hasValue = true;
        }
        if (name == "help" || name == "version" || name == "no-mouse") {
            if (hasValue) return fail("--" + name + " takes no value");
            (name == "help" ? o.help : name == "version" ? o.version : o.noMouse) = true;
            continue;
        }
        static const char* const kWithValue[] = {"ui", "script", "transcript", "drive", "share"};
        bool known = false;
        for (const char* k : kWithValue) known = known || name == k;
        const OptionRegistration* option = nullptr;
        for (const OptionRegistration& r : registered)
            if (r.name == name) option = &r;
        known = known || (realWindows && name == "windows");
        if (!known && option == nullptr) return fail("unknown option " + arg);
        if (!hasValue) {
            if (i + 1 >= args.size()) return fail("--" + name + " needs a value");
            value = args[++i];
        }
        if (option != nullptr) {
            if (std::string why = take(*option, value, "--" + name); !why.empty()) return fail(why);
        } else if (name == "ui")
            o.ui = value;
        else if (name == "script")
            o.script = value;
        else if (name == "transcript")
            o.transcript = value;
        else if (name == "windows")
            o.windows = value;
        else if (name == "drive") {
            auto d = platform::ParseDriveOption(value, error);
            if (!d) return fail("--drive: " + error);
            o.drives.push_back(*d);
        } else {
            auto s = platform::ParseShareOption(value, error);
            if (!s) return fail("--share: " + error);
            o.shares.push_back(*s);
        }
    }
    // "windows": a person at the real windows, where the build has them.
    const bool knownUi =
        o.ui == "auto" || o.ui == "tty" || o.ui == "script" || (realWindows && o.ui == "windows");
    if (!knownUi)
        return fail(std::string(realWindows ? "--ui takes auto, tty, script or windows"
                                            : "--ui takes auto, tty or script") +
                    ", not \"" + o.ui + "\"");
    if (realWindows && o.windows != "real" && o.windows != "model")
        return fail("--windows takes real or model, not \"" + o.windows + "\"");
    for (const OptionRegistration& option : registered)
        if (option.finish)
            if (std::string why = option.finish(o.Registered(option.name)); !why.empty())
                return fail(why);
    result.options = std::move(o);
    return result;
}

std::string UsageText(const std::string& programName, const std::vector<std::string>& frontEnds,
                      const std::vector<OptionRegistration>& registered) {
    std::string modes = "auto";
    for (const std::string& f : frontEnds) modes += "|" + f;
    const bool tty = std::find(frontEnds.begin(), frontEnds.end(), "tty") != frontEnds.end();
    const bool person = std::find(frontEnds.begin(), frontEnds.end(), "windows") != frontEnds.end();
    const platform::DefaultFolderNames folders = platform::DefaultFolderUsage();
    std::string text =
        "usage: " + programName +
        " [options] [--] [WINDOW,MESSAGE,FUNCTION,[OUTPUT]]\n"
        "Exports the selected data set of the company store as one Shift_JIS XML report, with\n"
        "the months, the equity statement and the output file chosen in the conditions dialog.\n"
        "WINDOW,MESSAGE,FUNCTION,OUTPUT is the host's command line: the program then reports\n"
        "its result (0 finished, 1 cancelled or refused, 2 failed) to WINDOW as MESSAGE with\n"
        "wParam FUNCTION, and a non-empty OUTPUT fixes the output file.\n"
        "\n"
        "Options (environment variable in brackets; the command line wins):\n";
    for (const OptionRegistration& option : registered) text += option.usage;
    const std::string uiOption = "  --ui " + modes;
    text += uiOption + std::string(uiOption.size() < 35 ? 35 - uiOption.size() : 1, ' ') +
            "the front end [FSEXPORT_UI]\n";
    text +=
        tty ? "                                   (auto: tty on a terminal unless a script is "
              "given)\n"
        : person
            ? "                                   (auto: windows, a person at the real windows, "
              "when no\n"
              "                                   script is given and standard input is no "
              "file or pipe)\n"
            : "                                   (this build has the script front end only)\n";
    text +=
        "  --script FILE                    the script, - for standard input [FSEXPORT_SCRIPT]\n"
        "  --transcript FILE                the transcript, JSON lines [FSEXPORT_TRANSCRIPT]\n"
        "                                   (default: standard output with the script front end)\n"
        "  --drive L=DIR[,TYPE][,ro]        map drive L: onto DIR [FSEXPORT_DRIVES, ';' between]\n"
        "                                   TYPE fixed (default), removable, remote, cdrom,\n"
        "                                   ramdisk or unknown; Z: is / unless mapped\n"
        "  --share \\\\SERVER\\SHARE=DIR[,ro]  map a network share [FSEXPORT_SHARES, likewise]\n" +
        platform::PathOptionsUsageNote() +
        std::string(
            platform::HasRealWindows()
                ? "  --windows real|model             real windows, or the portable window model\n"
                  "                                   [FSEXPORT_WINDOWS] (default real)\n"
                : "") +
        std::string(tty ? "  --no-mouse                       the terminal leaves the mouse alone "
                          "[FSEXPORT_NO_MOUSE]\n"
                        : "") +
        "  --help, --version\n"
        "\n"
        "QuorvinDef.ini and SUPPORT.INF are read from the program's folder. Unless the store "
        "names\n"
        "host folders, the settings are remembered in " +
        folders.settings + programName +
        ".env\n"
        "and the output folder offered is " +
        folders.documents +
        ".\n"
        "Exit status: 0 the report was written; 1 no report (cancelled, refused, failed, or a\n"
        "store that cannot be opened); 2 bad options, an unreadable script or transcript, a\n"
        "script error, or a run ended from outside (the host is told the outcome either way).\n"
        "README.md tells more.\n";
    return text;
}

}  // namespace fsx::framework
