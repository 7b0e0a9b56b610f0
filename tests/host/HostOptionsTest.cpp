// The host's program options: --store, --user and --select as the framework's options parse
// them, and what they ask of the host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "framework/ProgramOptions.h"
#include "framework/cp932/Cp932.h"
#include "host/HostSetup.h"
#include "tests/support/Concat.h"
#include "tests/support/Platform.h"

namespace {

using fsx::framework::Environment;
using fsx::framework::OptionsResult;
using fsx::host::HostOptionRegistrations;
using fsx::host::HostOptionsOf;

// The lambda keeps its own copy of vars, so the Environment stays valid after this function
// returns. A name that is absent gives nullopt, while one set to an empty text gives that empty
// text; the tests rely on the difference.
Environment Env(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

OptionsResult Parse(const std::vector<std::string>& args, const Environment& env) {
    return fsx::framework::ParseProgramOptions(args, env, HostOptionRegistrations());
}

TEST(HostOptions, CommandLineWinsOverTheEnvironment) {
    const Environment env =
        Env({{"FSEXPORT_STORE", "/env.db"}, {"FSEXPORT_USER", "U1"}, {"HOME", "/home/me"}});
    // The store is given in both places and the command line's /a.db wins; the user is given only
    // in the environment, so U1 is taken. The argument that is no option must reach
    // CommandLineText unchanged.
    auto r = Parse({"--store", "/a.db", "2360,32868,3,D:\\k"}, env);
    ASSERT_TRUE(r.options) << r.error;
    const fsx::host::HostOptions o = HostOptionsOf(*r.options, env);
    EXPECT_EQ(o.storePath, "/a.db");
    EXPECT_EQ(o.user, "U1");
    EXPECT_EQ(r.options->CommandLineText(), "2360,32868,3,D:\\k");
    // An empty user is none: the store's current user.
    auto empty = Parse({"--user", ""}, env);
    ASSERT_TRUE(empty.options) << empty.error;
    // The environment still holds FSEXPORT_USER=U1. The empty value on the command line overrides
    // it rather than falling back to it.
    EXPECT_FALSE(HostOptionsOf(*empty.options, env).user);
}

TEST(HostOptions, TheDefaultStoreIsInTheUsersDataFolder) {
    const Environment home = Env({{"HOME", "/home/me"}});
    const Environment xdg = Env({{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}});
    // Neither the arguments nor this environment names a store, so HostOptionsOf has to work out
    // the default path.
    auto r = Parse({}, home);
    ASSERT_TRUE(r.options);
    if (fsx::testing::kWindows) {
        // The application-data folder, whatever the POSIX variables say.
        const char* appData = std::getenv("APPDATA");
        // This reads the real process environment, not the map given to Env, since on Windows the
        // expected folder does not depend on the Env passed in.
        ASSERT_NE(appData, nullptr);
        const std::string expected =
            fsx::testing::Concat({fsx::cp932::ToUtf8(appData), "\\fsexport\\company.db"});
        EXPECT_EQ(HostOptionsOf(*r.options, home).storePath, expected);
        EXPECT_EQ(fsx::host::DefaultStorePath(xdg), expected);
        return;
    }
    EXPECT_EQ(HostOptionsOf(*r.options, home).storePath,
              "/home/me/.local/share/fsexport/company.db");
    EXPECT_EQ(HostOptionsOf(*Parse({}, xdg).options, xdg).storePath, "/x/fsexport/company.db");
    EXPECT_EQ(fsx::host::DefaultStorePath(xdg), "/x/fsexport/company.db");
    // An XDG_DATA_HOME that is set but empty counts as unset. The path is then built from HOME,
    // not from an empty prefix, which would give /fsexport/company.db.
    const Environment emptyXdg = Env({{"HOME", "/h"}, {"XDG_DATA_HOME", ""}});
    EXPECT_EQ(fsx::host::DefaultStorePath(emptyXdg), "/h/.local/share/fsexport/company.db");
}

TEST(HostOptions, AStoreIsAFile) {
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{"--store"}, {"--store", ""}}) {
        // A missing value and an empty one are both refused, whereas an empty --user is accepted
        // and means no user.
        auto r = Parse(args, Env({}));
        EXPECT_FALSE(r.options) << args.size();
        EXPECT_FALSE(r.error.empty()) << args.size();
    }
    EXPECT_EQ(Parse({"--store", ""}, Env({})).error, "--store needs a file");
}

TEST(HostOptions, SelectTakesADataSetNumber) {
    auto none = Parse({}, Env({}));
    EXPECT_FALSE(HostOptionsOf(*none.options, Env({})).select);
    // The variable is read while parsing: HostOptionsOf gets an empty environment below and still
    // returns -7. Negative numbers are valid.
    auto env = Parse({}, Env({{"FSEXPORT_SELECT", "-7"}}));
    ASSERT_TRUE(env.options) << env.error;
    EXPECT_EQ(HostOptionsOf(*env.options, Env({})).select, -7);
    // 2147483647 is the largest 32-bit signed value and must be accepted; it also wins over the 5
    // from the environment.
    auto both = Parse({"--select=2147483647"}, Env({{"FSEXPORT_SELECT", "5"}}));
    ASSERT_TRUE(both.options) << both.error;
    EXPECT_EQ(HostOptionsOf(*both.options, Env({})).select, 2147483647);
    // The whole text must be a number in the 32-bit signed range. 2147483648 and -2147483649 each
    // lie one past an end, and " 5", "+5" and "5x" are forms that a lenient parser such as strtol
    // would take.
    for (const char* bad : {"", "x", "5x", " 5", "+5", "2147483648", "-2147483649", "1.0"}) {
        auto r = Parse({"--select", bad}, Env({}));
        EXPECT_FALSE(r.options) << bad;
        EXPECT_NE(r.error.find("--select takes a data set number"), std::string::npos) << r.error;
    }
    // A bad variable is an error even when the command line gives a good number, and the message
    // names the variable so that the user knows which of the two to correct.
    auto badEnv = Parse({"--select", "3"}, Env({{"FSEXPORT_SELECT", "D0003"}}));
    EXPECT_FALSE(badEnv.options);
    EXPECT_NE(badEnv.error.find("FSEXPORT_SELECT"), std::string::npos);
}

TEST(HostOptions, UsageListsThemBeforeTheFrontEnd) {
    // The host's options reach the usage text through the registrations passed here. The positions
    // found below must rise in the order store, user, select, ui.
    const std::string text =
        fsx::framework::UsageText("FsExportStd", {"script"}, HostOptionRegistrations());
    const std::size_t store = text.find("  --store FILE ");
    const std::size_t user = text.find("  --user ID ");
    const std::size_t select = text.find("  --select DATA_NO ");
    const std::size_t ui = text.find("  --ui auto|script ");
    ASSERT_NE(store, std::string::npos);
    EXPECT_LT(store, user);
    EXPECT_LT(user, select);
    EXPECT_LT(select, ui);
    // The default folders in the platform's own terms, and never the other's.
    const std::vector<std::string> windows = {
        "(default %APPDATA%\\fsexport\\company.db)\n",
        "remembered in %APPDATA%\\fsexport\\FsExportStd.env\n",
        "the output folder offered is the user's Documents folder.\n"};
    const std::vector<std::string> posix = {
        "(default ${XDG_DATA_HOME:-~/.local/share}/fsexport/company.db)\n",
        "remembered in ${XDG_CONFIG_HOME:-~/.config}/fsexport/FsExportStd.env\n",
        "the output folder offered is ${XDG_DOCUMENTS_DIR:-~/Documents}.\n"};
    for (const std::string& line : fsx::testing::kWindows ? windows : posix)
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Searching for fragments rather than whole lines catches a folder of the other platform
    // anywhere in the text.
    for (const char* other : fsx::testing::kWindows ? std::vector<const char*>{"XDG_", "~/"}
                                                    : std::vector<const char*>{"%APPDATA%"})
        EXPECT_EQ(text.find(other), std::string::npos) << other;
}

}  // namespace
