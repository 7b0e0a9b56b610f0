#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "framework/PathMapping.h"
#include "framework/Win32Files.h"
#include "src/app/InstallationCheck.h"
#include "tests/framework/NamedPipe.h"
#include "tests/support/Platform.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using fsx::app::InstallationCode;

// Runs each case in a fresh working directory of its own.
class InstallationCheck : public ::testing::Test {
  protected:
    void SetUp() override { previous_ = fsx::platform::Paths().CurrentDirectory(); }
    void TearDown() override { SetCurrentDirectoryA(previous_.c_str()); }
    static void Write(const fs::path& file, const std::string& content) {
        std::ofstream(file, std::ios::binary) << content;
    }
    InstallationCode CodeIn(const fs::path& folder, const std::optional<std::string>& content) {
        fs::create_directories(folder);
        if (content) Write(folder / "QuorvinDef.ini", *content);
        // The program's working directory as the run sequence sets it, in Windows form.
        const auto windows = fsx::platform::Paths().ToWindows(folder);
        EXPECT_TRUE(windows.has_value());
        EXPECT_TRUE(SetCurrentDirectoryA(windows.value_or("").c_str()));
        return fsx::app::ReadInstallationCode();
    }

    std::string previous_;
    fsx::testing::TempDir dir_{"fsx-install"};
    const fs::path root_ = dir_.Path();
};

TEST_F(InstallationCheck, LevelTable) {
    struct Case {
        const char* name;
        std::optional<std::string> content;
        InstallationCode code;
    };
    const Case cases[] = {
        {"no file", std::nullopt, fsx::app::kInstallationMissing},
        {"empty file", "", fsx::app::kInstallationOk},
        {"no section", "[Other]\r\nQR57=2\r\n", fsx::app::kInstallationOk},
        {"no key", "[ProgramLevel]\r\nQR56=2\r\n", fsx::app::kInstallationOk},
        {"empty value", "[ProgramLevel]\r\nQR57=\r\n", fsx::app::kInstallationMissing},
        {"level 1", "[ProgramLevel]\r\nQR57=1\r\n", fsx::app::kInstallationOk},
        {"level 0", "[ProgramLevel]\r\nQR57=0\r\n", fsx::app::kInstallationTooOld},
        {"negative", "[ProgramLevel]\r\nQR57=-1\r\n", fsx::app::kInstallationTooOld},
        {"letters", "[ProgramLevel]\r\nQR57=abc\r\n", fsx::app::kInstallationTooOld},
        {"level 2", "[ProgramLevel]\r\nQR57=2\r\n", fsx::app::kInstallationTooNew},
        {"level 15", "[ProgramLevel]\r\nQR57=15\r\n", fsx::app::kInstallationTooNew},
        {"leading blank", "[ProgramLevel]\r\nQR57= 1\r\n", fsx::app::kInstallationOk},
        {"trailing letters", "[ProgramLevel]\r\nQR57=1x\r\n", fsx::app::kInstallationOk},
        {"longer than the buffer", "[ProgramLevel]\r\nQR57=1" + std::string(40, '0') + "\r\n",
         fsx::app::kInstallationTooNew},
        {"other sections around", "[A]\nQR57=0\n[ProgramLevel]\nQR55=0\nQR57=1\n[B]\nQR57=3\n",
         fsx::app::kInstallationOk},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CodeIn(root_ / std::to_string(n++), c.content), c.code);
    }
}

TEST_F(InstallationCheck, FolderEndingInASecondByteBackslashGetsASeparator) {
    // 表 is 0x95 0x5C in code page 932: the folder's last byte is a backslash that belongs to
    // the character. The file beside the folder, under the name a missing separator would make,
    // must not be the one read.
    const fs::path folder = root_ / u8"会社" / u8"表";
    Write((fs::create_directories(root_ / u8"会社"), root_ / u8"会社" / u8"表QuorvinDef.ini"),
          "[ProgramLevel]\r\nQR57=1\r\n");
    EXPECT_EQ(CodeIn(folder, std::string("[ProgramLevel]\r\nQR57=2\r\n")),
              fsx::app::kInstallationTooNew);
}

// A definition file that cannot be read is read as the Windows profile functions read it: as
// if it were not there, so its level is the default 1. A folder of that name does not stop the
// run with an exception, and a named pipe is not waited on.
TEST_F(InstallationCheck, AFileThatCannotBeReadGivesTheDefaultLevel) {
    const fs::path folder = root_ / "folder";
    fs::create_directories(folder / "QuorvinDef.ini");
    EXPECT_EQ(CodeIn(folder, std::nullopt), fsx::app::kInstallationOk);

    FSX_SKIP_ON_WINDOWS("no named pipe can stand in a folder on Windows");
    const fs::path piped = root_ / "pipe";
    fs::create_directories(piped);
    fsx::test::MakeNamedPipe(piped / "QuorvinDef.ini");
    EXPECT_EQ(
        fsx::test::Within(piped / "QuorvinDef.ini", [&] { return CodeIn(piped, std::nullopt); }),
        fsx::app::kInstallationOk);
}

TEST(DefinitionFilePath, SeparatorRules) {
    using fsx::app::DefinitionFilePath;
    EXPECT_EQ(DefinitionFilePath(""), "QuorvinDef.ini");
    EXPECT_EQ(DefinitionFilePath("C:\\"), "C:\\QuorvinDef.ini");
    EXPECT_EQ(DefinitionFilePath("C:\\prog"), "C:\\prog\\QuorvinDef.ini");
    EXPECT_EQ(DefinitionFilePath("C:\\\x95\x5C"), "C:\\\x95\x5C\\QuorvinDef.ini");
    EXPECT_EQ(DefinitionFilePath("C:\\\x83\x5C\\"), "C:\\\x83\x5C\\QuorvinDef.ini");
    EXPECT_EQ(DefinitionFilePath("\\\\srv\\share\\"), "\\\\srv\\share\\QuorvinDef.ini");
}

}  // namespace
