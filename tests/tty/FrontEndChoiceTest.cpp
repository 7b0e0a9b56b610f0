// Which front end a run in a terminal gets: --ui auto takes the terminal whenever standard
// input is one, also with standard output redirected; the script front end reading its script
// from the terminal says so before it waits.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "framework/tty/TextWidth.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/tty/Tmux.h"

namespace fsx::tty_testing {
namespace {

using fsx::testing::TempDir;

const std::string kProgram = fsx::testing::BuildPath("bin/FsExportStd");
const std::string kStore = fsx::testing::BuildPath("sample/company.db");

class FrontEndChoiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(framework::tty::EnsureUtf8Locale());
        ASSERT_EQ(RunTool({"tmux", "-V"}).first, 0)
            << "tmux is missing (scripts/deps.sh installs it)";
        ASSERT_TRUE(std::filesystem::exists(kStore)) << kStore;
    }
    // The program under sh, so that its standard output can be redirected.
    std::unique_ptr<Tmux> Start(const std::string& options) {
        Tmux::Options o;
        o.workDir = dir_.Path();
        o.env = {{"HOME", dir_.Path().string()},
                 {"XDG_CONFIG_HOME", (dir_.Path() / "config").string()}};
        const std::string command =
            "exec " + ShellWord(kProgram) + " --store " + ShellWord(kStore) + " " + options;
        auto t = std::make_unique<Tmux>(std::vector<std::string>{"sh", "-c", command}, o);
        EXPECT_TRUE(t->Started());
        return t;
    }
    TempDir dir_;
};

TEST_F(FrontEndChoiceTest, AutoTakesTheTerminalWithStandardOutputRedirected) {
    const std::string out = (dir_.Path() / "stdout.txt").string();
    auto t = Start("--ui auto > " + ShellWord(out));
    ASSERT_TRUE(t->WaitFor("事業所名")) << t->Screen();
    t->Keys({"Escape"});
    ASSERT_TRUE(t->WaitFor("｢決算書｣の集計を中止します。")) << t->Screen();
    t->Keys({"Enter"});
    EXPECT_EQ(t->WaitExit(), std::optional<int>(1)) << t->Screen();  // cancelled: no report
}

TEST_F(FrontEndChoiceTest, AScriptFromTheTerminalIsAskedFor) {
    const std::string transcript = (dir_.Path() / "t.jsonl").string();
    auto t = Start("--ui script --transcript " + ShellWord(transcript));
    ASSERT_TRUE(t->WaitFor("reading script lines from the terminal; end with Ctrl+D"))
        << t->Screen();
    t->Type("key Esc");
    t->Keys({"Enter", "C-d"});
    EXPECT_EQ(t->WaitExit(), std::optional<int>(1)) << t->Screen();
    std::ifstream in(transcript);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("集計を中止します"), std::string::npos) << text;
}

}  // namespace
}  // namespace fsx::tty_testing
