#include <gtest/gtest.h>

#include <map>

#include "framework/ProgramOptions.h"

namespace fsx::framework::testing {
namespace {

Environment Env(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(ProgramOptions, CommandLineWinsOverTheEnvironment) {
    auto r = ParseProgramOptions(
        {"--store", "/a.db", "2360,32868,3,D:\\k", "--drive=D=/tmp,cdrom", "--", "--x", "y"},
        Env({{"FSEXPORT_STORE", "/env.db"}, {"FSEXPORT_DRIVES", "D=/srv;E=/mnt,ro"},
             {"FSEXPORT_USER", "U1"}, {"FSEXPORT_UI", "script"}, {"HOME", "/home/me"}}));
    ASSERT_TRUE(r.options) << r.error;
    const ProgramOptions& o = *r.options;
    EXPECT_EQ(o.storePath, "/a.db");
    EXPECT_EQ(o.user, "U1");
    EXPECT_EQ(o.ui, "script");
    EXPECT_EQ(o.CommandLineText(), "2360,32868,3,D:\\k --x y");
    ASSERT_EQ(o.drives.size(), 3u);  // the command line's D: comes last and so wins
    EXPECT_EQ(o.drives[2].letter, 'D');
    EXPECT_EQ(o.drives[2].type, 5u);
    EXPECT_TRUE(o.drives[1].readOnly);
}

TEST(ProgramOptions, Defaults) {
    auto r = ParseProgramOptions({}, Env({{"HOME", "/home/me"}}));
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->storePath, "/home/me/.local/share/fsexport/company.db");
    EXPECT_EQ(r.options->ui, "auto");
    EXPECT_FALSE(r.options->script);
    auto x = ParseProgramOptions({}, Env({{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}}));
    EXPECT_EQ(x.options->storePath, "/x/fsexport/company.db");
}

TEST(ProgramOptions, BadOptionsSayWhy) {
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--store"}, {"--ui", "gui"}, {"--drive", "1=/x"}, {"--share", "\\\\s=/x"},
             {"--help=1"}}) {
        auto r = ParseProgramOptions(args, Env({}));
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_FALSE(r.error.empty()) << args[0];
    }
    auto env = ParseProgramOptions({}, Env({{"FSEXPORT_SHARES", "\\\\s\\x=/a;broken"}}));
    EXPECT_FALSE(env.options);
}

TEST(ProgramOptions, SelectTakesADataSetNumber) {
    EXPECT_FALSE(ParseProgramOptions({}, Env({})).options->select);
    auto env = ParseProgramOptions({}, Env({{"FSEXPORT_SELECT", "-7"}}));
    ASSERT_TRUE(env.options) << env.error;
    EXPECT_EQ(env.options->select, -7);
    auto both = ParseProgramOptions({"--select=2147483647"}, Env({{"FSEXPORT_SELECT", "5"}}));
    ASSERT_TRUE(both.options) << both.error;
    EXPECT_EQ(both.options->select, 2147483647);
    for (const char* bad : {"", "x", "5x", " 5", "+5", "2147483648", "-2147483649", "1.0"}) {
        auto r = ParseProgramOptions({"--select", bad}, Env({}));
        EXPECT_FALSE(r.options) << bad;
        EXPECT_NE(r.error.find("--select takes a data set number"), std::string::npos) << r.error;
    }
    auto badEnv = ParseProgramOptions({"--select", "3"}, Env({{"FSEXPORT_SELECT", "D0003"}}));
    EXPECT_FALSE(badEnv.options);
    EXPECT_NE(badEnv.error.find("FSEXPORT_SELECT"), std::string::npos);
}

TEST(ProgramOptions, UsageOffersTheFrontEndsOfTheBuild) {
    const std::string scriptOnly = UsageText("FsExportWel", {"script"});
    EXPECT_NE(scriptOnly.find("usage: FsExportWel "), std::string::npos);
    EXPECT_NE(scriptOnly.find("--ui auto|script "), std::string::npos);
    EXPECT_EQ(scriptOnly.find("tty"), std::string::npos);
    EXPECT_NE(scriptOnly.find("FsExportWel.env"), std::string::npos);
    const std::string withTty = UsageText("FsExportStd", {"script", "tty"});
    EXPECT_NE(withTty.find("--ui auto|script|tty "), std::string::npos);
    EXPECT_NE(withTty.find("auto: tty on a terminal"), std::string::npos);
}

}  // namespace
}  // namespace fsx::framework::testing
