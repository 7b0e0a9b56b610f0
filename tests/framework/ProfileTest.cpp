/*
 * Pins down what the private profile functions read from INI files: which section and key win, how
 * blanks and quotes are treated, and what a short buffer or an unreadable file gives. The fixture
 * writes a sample file into a temporary folder mapped as a drive, and its helper Read passes a
 * request on and checks the returned length.
 */
#include <gtest/gtest.h>

#include <string>

#include "NamedPipe.h"
#include "framework/PathMapping.h"
#include "framework/Profile.h"
#include "framework/Win32Files.h"
#include "framework/cp932/Cp932.h"
#include "tests/framework/TestDrive.h"
#include "tests/support/Platform.h"
#include "tests/support/TempDir.h"

namespace fsx::framework::testing {

using fsx::testing::OnDrive;
using fsx::testing::TempDir;

namespace {

class ProfileTest : public ::testing::Test {
  protected:
    TempDir dir;
    platform::ScopedPathMapping scoped{platform::PathMapping()};
    fsx::testing::TestDrive drive{scoped.Get(), 'C', dir.Path()};
    void SetUp() override {
        // The literal is split after \x5C because the hex escape would otherwise run on into d, e
        // and f. The section stands twice, in different case and with different values, to show
        // which one is taken.
        dir.Write("Def.ini",
                  "; comment\r\n[Other]\r\nQR57=9\r\n[programlevel]\r\n  qr57 =  1x  \r\nEmpty=\r\n"
                  "Quoted=\" a \"\r\nLong=abc\x95\x5C"
                  "def\r\n[ProgramLevel]\r\nQR57=2\r\n");
    }
    // size is what the call is told and must stay within the 64 bytes of the buffer; small values
    // provoke a cut.
    std::string Read(const char* section, const char* key, const char* def, DWORD size = 16,
                     const char* file = OnDrive("Def.ini")) {
        char buffer[64];
        DWORD n = GetPrivateProfileStringA(section, key, def, buffer, size, file);
        EXPECT_EQ(n, std::string(buffer).size());
        return buffer;
    }
};

TEST_F(ProfileTest, TheWin32Rules) {
    EXPECT_EQ(Read("ProgramLevel", "QR57", "1"),
              "1x");  // names without case, first section, trimmed
    EXPECT_EQ(Read("ProgramLevel", "Empty", "1"), "");  // an empty value stays empty
    EXPECT_EQ(Read("ProgramLevel", "Missing", " 1 "), "1");
    EXPECT_EQ(Read("Nowhere", "QR57", "1"), "1");
    EXPECT_EQ(Read("ProgramLevel", "QR57", "1", 16, OnDrive("None.ini")), "1");
    EXPECT_EQ(Read("ProgramLevel", "Quoted", ""), " a ");
    // Size 5 leaves four bytes for text, which is abc and half a character, so the half is
    // dropped. Size 6 has room for both bytes.
    EXPECT_EQ(Read("ProgramLevel", "Long", "", 5), "abc");  // cut before the double-byte character
    EXPECT_EQ(Read("ProgramLevel", "Long", "", 6), "abc\x95\x5C");
    EXPECT_EQ(Read("ProgramLevel", "QR57", "1", 2), "1");
    EXPECT_EQ(GetPrivateProfileIntA("Other", "QR57", 0, OnDrive("Def.ini")), 9u);
}

TEST_F(ProfileTest, NamesAndRelativeFiles) {
    char buffer[64];
    DWORD n =
        GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, OnDrive("Def.ini"));
    // The names count with their terminators: 6 + 13 + 13 bytes make 32, and the repeated section
    // is listed twice.
    EXPECT_EQ(std::string(buffer, n), std::string("Other\0programlevel\0ProgramLevel\0", 32));
    ASSERT_TRUE(SetCurrentDirectoryA(OnDrive("")));
    EXPECT_EQ(Read("Other", "QR57", "", 16, "Def.ini"), "9");
}

// A file that cannot be read counts as missing, as with the Windows profile functions: a folder
// of that name, and a named pipe, which is not waited on.
TEST_F(ProfileTest, AFileThatCannotBeReadIsMissing) {
    std::filesystem::create_directory(dir.Path() / "Folder.ini");
    EXPECT_EQ(Read("ProgramLevel", "QR57", "1", 16, OnDrive("Folder.ini")), "1");
    // Filled with x, so the zero found afterwards must have been written by the call.
    char names[8] = {'x', 'x'};
    EXPECT_EQ(
        GetPrivateProfileStringA(nullptr, nullptr, "", names, sizeof names, OnDrive("Folder.ini")),
        0u);
    EXPECT_EQ(names[0], '\0');

    FSX_SKIP_ON_WINDOWS("no named pipe can stand in a folder on Windows");
    fsx::test::MakeNamedPipe(dir.Path() / "Pipe.ini");
    const std::string value = fsx::test::Within(dir.Path() / "Pipe.ini", [] {
        char buffer[16];
        GetPrivateProfileStringA("ProgramLevel", "QR57", "1", buffer, sizeof buffer,
                                 OnDrive("Pipe.ini"));
        return std::string(buffer);
    });
    EXPECT_EQ(value, "1");
}

}  // namespace
}  // namespace fsx::framework::testing
