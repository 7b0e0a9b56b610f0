/*
 * Checks how the program's options are put together from an argument list and a lookup of
 * environment variables, and what the usage text then tells the user. Env turns a map into such a
 * lookup and Registered supplies options of the kind a host adds; both are handed to
 * ParseProgramOptions. Its result carries options that may be absent and an error text, so a test
 * asserts that the options are there before it reads through them. Where many inputs share one
 * rule, a table of cases is run in a loop. Expectations depend on the build: the drive tests skip
 * on Windows, and the tests of real windows branch on HasRealWindows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "framework/ProgramOptions.h"
#include "framework/WindowsChoice.h"
#include "tests/support/Platform.h"
#include "tests/support/TempDir.h"

namespace fsx::framework::testing {

using fsx::testing::TempDir;

namespace {

Environment Env(std::map<std::string, std::string> vars) {
    // The map is captured by value, because the lookup outlives the argument it was made from.
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        // An unset variable gives nullopt while one set to nothing gives an empty string, so cases
        // can tell the two apart.
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

// Options as a host registers them: a file and a user, each with its variable.
std::vector<OptionRegistration> Registered() {
    return {{"store", "FSEXPORT_STORE", "  --store FILE\n", nullptr, nullptr},
            {"user", "FSEXPORT_USER", "  --user ID\n", nullptr, nullptr}};
}

TEST(ProgramOptions, CommandLineWinsOverTheEnvironment) {
    FSX_SKIP_ON_WINDOWS("--drive and --share do not exist on Windows");
    // The bare "--" ends the options: "--x" after it is kept as an argument, and the "--" itself
    // is dropped from the text expected below. In "--drive=D=/tmp,cdrom" only the first equals
    // sign parts the option from its value.
    auto r = ParseProgramOptions(
        {"--store", "/a.db", "2360,32868,3,D:\\k", "--drive=D=/tmp,cdrom", "--", "--x", "y"},
        Env({{"FSEXPORT_STORE", "/env.db"},
             {"FSEXPORT_DRIVES", "D=/;E=/tmp,ro"},
             {"FSEXPORT_USER", "U1"},
             {"FSEXPORT_UI", "script"},
             {"HOME", "/home/me"}}),
        Registered());
    ASSERT_TRUE(r.options) << r.error;
    const ProgramOptions& o = *r.options;
    EXPECT_EQ(o.Registered("store"), "/a.db");
    EXPECT_EQ(o.Registered("user"), "U1");
    EXPECT_EQ(o.ui, "script");
    EXPECT_EQ(o.CommandLineText(), "2360,32868,3,D:\\k --x y");
    // The environment's two drives come first, D: at 0 and E: at 1, and the command line's D: is
    // appended at 2 instead of replacing the first.
    ASSERT_EQ(o.drives.size(), 3u);  // the command line's D: comes last and so wins
    EXPECT_EQ(o.drives[2].letter, 'D');
    // 5 is the type that the word cdrom gave, which shows that this entry is the command line's D:
    // and not the environment's.
    EXPECT_EQ(o.drives[2].type, 5u);
    EXPECT_TRUE(o.drives[1].readOnly);
}

TEST(ProgramOptions, Defaults) {
    auto r = ParseProgramOptions({}, Env({{"HOME", "/home/me"}}), Registered());
    ASSERT_TRUE(r.options);
    // Neither source named a store, so the lookup yields no value at all, not an empty one.
    EXPECT_FALSE(r.options->Registered("store"));
    EXPECT_EQ(r.options->ui, "auto");
    EXPECT_FALSE(r.options->script);
}

// A registered option's checks speak for it: as it is read, with where it came from, and once
// every option is read; an option nobody registered is unknown.
TEST(ProgramOptions, RegisteredOptionsAreCheckedByTheirOwners) {
    // The first check sees each value with the name of its source and the second sees the final
    // value, if there is one; an empty answer from either means no objection. With COUNT set to
    // "x", the source is "COUNT" and the error reads "COUNT takes a number". An empty value passes
    // the first check and is caught by the second, whereas a missing value is reported as "needs a
    // value" before either could word it.
    std::vector<OptionRegistration> options = {
        {"count", "COUNT", "  --count N\n",
         [](const std::string& value, const std::string& from) {
             return value == "x" ? from + " takes a number" : std::string();
         },
         [](const std::optional<std::string>& value) {
             return value && value->empty() ? std::string("--count needs a number") : std::string();
         }}};
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string error;  // empty: the options are taken
    } cases[] = {
        {{"--count", "3"}, {{"COUNT", "2"}}, ""},
        {{"--count=x"}, {}, "--count takes a number"},
        {{}, {{"COUNT", "x"}}, "COUNT takes a number"},
        {{"--count", ""}, {}, "--count needs a number"},
        {{"--count"}, {}, "--count needs a value"},
        {{"--amount", "3"}, {}, "unknown option --amount"},
    };
    for (const Case& c : cases) {
        auto r = ParseProgramOptions(c.args, Env(c.env), options);
        EXPECT_EQ(r.error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(r.options->Registered("count"), "3");
        }
    }
    // The same option without its registration is unknown.
    EXPECT_EQ(ParseProgramOptions({"--count", "3"}, Env({})).error, "unknown option --count");
    // The registered help line must stand directly between the heading and the built-in --ui line.
    EXPECT_NE(
        UsageText("P", {"script"}, options).find("the command line wins):\n  --count N\n  --ui "),
        std::string::npos);
}

TEST(ProgramOptions, TheMouseIsTurnedOffByTheOptionOrTheEnvironment) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        // The variable turns the mouse off with "1" but not with "0" or an empty value, and "0"
        // does not undo the option.
        bool noMouse;
    } cases[] = {
        {{}, {}, false},
        {{"--no-mouse"}, {}, true},
        {{}, {{"FSEXPORT_NO_MOUSE", "1"}}, true},
        {{}, {{"FSEXPORT_NO_MOUSE", "0"}}, false},
        {{}, {{"FSEXPORT_NO_MOUSE", ""}}, false},
        {{"--no-mouse"}, {{"FSEXPORT_NO_MOUSE", "0"}}, true},
    };
    for (const Case& c : cases) {
        auto r = ParseProgramOptions(c.args, Env(c.env));
        ASSERT_TRUE(r.options) << r.error;
        EXPECT_EQ(r.options->noMouse, c.noMouse) << c.args.size() << " " << c.env.size();
        EXPECT_TRUE(r.options->arguments.empty());
    }
    // The option is a plain switch, so giving it a value is refused.
    EXPECT_FALSE(ParseProgramOptions({"--no-mouse=1"}, Env({})).options);
}

TEST(ProgramOptions, BadOptionsSayWhy) {
    // In turn: an unknown option, one without its value, a front end that does not exist, and a
    // switch given a value.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--store"}, {"--ui", "gui"}, {"--help=1"}}) {
        auto r = ParseProgramOptions(args, Env({}), Registered());
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_FALSE(r.error.empty()) << args[0];
    }
}

// A mapping that cannot be what was meant is refused at once, on the command line and in the
// environment alike, with one line that names the option and the fault.
TEST(ProgramOptions, BadDrivesAndSharesAreRefused) {
    FSX_SKIP_ON_WINDOWS("--drive and --share do not exist on Windows");
    TempDir dir;
    // Mappings are checked against the disk, so the cases need a folder and a file that exist.
    const std::string folder = dir.Path().string();
    const std::string file = dir.Write("file", "x").string();
    struct Case {
        const char* option;  // "--drive", "--share", or an environment variable
        std::string value;
        std::string says;
    } cases[] = {
        {"--drive", "O=" + folder + ",floppy", "unknown drive type \"floppy\""},
        {"--drive", "O=" + folder + ",Fixed", "unknown drive type \"Fixed\""},
        {"--drive", "O=" + folder + "/missing", "no folder " + folder + "/missing"},
        {"--drive", "O=" + file, file + " is not a folder"},
        {"--drive", "1=" + folder, "a drive letter is one of A to Z"},
        {"--drive", "\xc3\xa4=" + folder, "a drive is given as"},
        {"--drive", "O=" + folder + ",ro,cdrom", "\"ro\" comes last"},
        {"--share", "\\\\s=" + folder, "a share is given as"},
        {"--share", "\\\\srv\\x=" + folder + ",readonly", "unknown share option \"readonly\""},
        {"--share", "\\\\srv\\x=" + folder + "/missing", "no folder"},
        {"FSEXPORT_DRIVES", "D=" + folder + ";O=" + folder + ",floppy", "unknown drive type"},
        {"FSEXPORT_SHARES", "\\\\srv\\x=" + file, "is not a folder"},
    };
    for (const Case& c : cases) {
        const std::string option = c.option;
        // A name that starts with "--" goes in as an argument followed by its value; any other
        // name is set as a variable with no arguments.
        auto r = option.rfind("--", 0) == 0 ? ParseProgramOptions({option, c.value}, Env({}))
                                            : ParseProgramOptions({}, Env({{option, c.value}}));
        EXPECT_FALSE(r.options) << option << " " << c.value;
        // Searching backwards from position 0 can match only at the start, so the message must
        // open with the source, such as "--drive: " or "FSEXPORT_DRIVES: ".
        EXPECT_EQ(r.error.rfind(option + ": ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
    // What is meant is still taken: a lower-case letter, a type, ro, a share onto a folder.
    auto good = ParseProgramOptions(
        {"--drive", "o=" + folder + ",cdrom,ro", "--share", "\\\\srv\\x=" + folder + ",ro"},
        Env({}));
    ASSERT_TRUE(good.options) << good.error;
    EXPECT_EQ(good.options->drives.at(0).letter, 'O');
    EXPECT_TRUE(good.options->shares.at(0).readOnly);
}

// Only a build with real windows knows --windows; elsewhere it is an unknown option.
TEST(ProgramOptions, WindowsChooseRealOrModelWhereTheBuildHasRealWindows) {
    if (!platform::HasRealWindows()) {
        auto r = ParseProgramOptions({"--windows", "model"}, Env({}));
        EXPECT_FALSE(r.options);
        EXPECT_NE(r.error.find("unknown option --windows"), std::string::npos) << r.error;
        // Unlike the option, the variable is ignored here and does not stop the program.
        auto env = ParseProgramOptions({}, Env({{"FSEXPORT_WINDOWS", "model"}}));
        ASSERT_TRUE(env.options) << env.error;
        EXPECT_EQ(env.options->windows, "");
        return;
    }
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        const char* windows;  // null: refused
    } cases[] = {
        {{}, {}, "real"},
        {{}, {{"FSEXPORT_WINDOWS", ""}}, "real"},
        {{}, {{"FSEXPORT_WINDOWS", "model"}}, "model"},
        {{"--windows=real"}, {{"FSEXPORT_WINDOWS", "model"}}, "real"},
        {{"--windows", "model"}, {}, "model"},
        {{"--windows", "Real"}, {}, nullptr},
        {{}, {{"FSEXPORT_WINDOWS", "gui"}}, nullptr},
        {{"--windows"}, {}, nullptr},
    };
    for (const Case& c : cases) {
        auto r = ParseProgramOptions(c.args, Env(c.env));
        // Refused cases leave the loop here, since a null pointer must not reach the string
        // comparison below. The message names --windows even when the bad value came from the
        // variable.
        if (c.windows == nullptr) {
            EXPECT_FALSE(r.options) << c.args.size() << " " << c.env.size();
            EXPECT_NE(r.error.find("--windows"), std::string::npos) << r.error;
            continue;
        }
        ASSERT_TRUE(r.options) << r.error;
        EXPECT_EQ(r.options->windows, c.windows) << c.args.size() << " " << c.env.size();
    }
}

// "--ui windows", a person at the real windows, is a front end only of a build that has them.
TEST(ProgramOptions, PersonAtTheRealWindowsWhereTheBuildHasThem) {
    auto r = ParseProgramOptions({"--ui", "windows"}, Env({}));
    if (!platform::HasRealWindows()) {
        EXPECT_FALSE(r.options);
        // The list of choices leaves out windows in this build and quotes the word that was given.
        EXPECT_NE(r.error.find("--ui takes auto, tty or script, not \"windows\""),
                  std::string::npos)
            << r.error;
        return;
    }
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->ui, "windows");
    // Front end names are case-sensitive.
    auto bad = ParseProgramOptions({"--ui", "Windows"}, Env({}));
    EXPECT_FALSE(bad.options);
    EXPECT_NE(bad.error.find("--ui takes auto, tty, script or windows"), std::string::npos)
        << bad.error;
}

TEST(ProgramOptions, UsageOffersTheFrontEndsOfTheBuild) {
    const std::string scriptOnly = UsageText("FsExportWel", {"script"});
    EXPECT_NE(scriptOnly.find("usage: FsExportWel "), std::string::npos);
    // The space after the list shows that it ends there; "auto|script|tty" would not match.
    EXPECT_NE(scriptOnly.find("--ui auto|script "), std::string::npos);
    EXPECT_EQ(scriptOnly.find("tty"), std::string::npos);
    EXPECT_NE(scriptOnly.find("FsExportWel.env"), std::string::npos);
    const std::string withTty = UsageText("FsExportStd", {"script", "tty"});
    EXPECT_NE(withTty.find("--ui auto|script|tty "), std::string::npos);
    EXPECT_NE(withTty.find("auto: tty on a terminal"), std::string::npos);
    const std::string withPerson = UsageText("FsExportStd", {"script", "windows"});
    EXPECT_NE(withPerson.find("--ui auto|script|windows "), std::string::npos);
    EXPECT_NE(withPerson.find("auto: windows, a person at the real windows, when no\n"),
              std::string::npos);
    // The exit statuses in three lines, the last one ending the paragraph.
    const std::size_t status = withTty.find("\nExit status: 0 the report was written; 1 no report");
    ASSERT_NE(status, std::string::npos);
    const std::size_t end = withTty.find("(the host is told the outcome either way).\n", status);
    ASSERT_NE(end, std::string::npos);
    // Counting starts one past the newline that the first search matched and stops before the
    // closing phrase, whose own newline is left out. Two newlines between them therefore mean
    // three lines.
    EXPECT_EQ(std::count(withTty.begin() + static_cast<long>(status) + 1,
                         withTty.begin() + static_cast<long>(end), '\n'),
              2);
}

}  // namespace
}  // namespace fsx::framework::testing
