/*
 * Checks how Windows path names are turned into host paths and back, and how the Win32 file calls
 * behave on the result. The fixture installs a fresh mapping before a test and mounts drives and
 * shares on folders of a temporary directory. Tests then either ask the mapping itself for a path,
 * or call functions such as CreateDirectoryA, which are handed no mapping and use the installed
 * one; a drive must therefore be mapped before such a call names it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/File.h"
#include "framework/PathMapping.h"
#include "framework/Win32Files.h"
#include "framework/WinApp.h"
#include "framework/cp932/Cp932.h"
#include "tests/support/Platform.h"
#include "tests/support/TempDir.h"

namespace fsx::framework::testing {

using fsx::testing::TempDir;

namespace {

namespace fs = std::filesystem;
using platform::DriveMapping;
using platform::PathMapping;
using platform::ScopedPathMapping;

// Members are built in the order written: the folder, the installed mapping, the reference to it.
// Destruction runs backwards, so the mapping ends before the folder object it points into.
class PathMappingTest : public ::testing::Test {
  protected:
    TempDir dir;
    ScopedPathMapping scoped{PathMapping()};
    // Refers to the installed mapping and not to a copy, so a drive added through it is seen by
    // the Win32 calls.
    PathMapping& paths = scoped.Get();
    void SetUp() override {
        FSX_SKIP_ON_WINDOWS(
            "drives and shares mapped onto folders are the POSIX build's; Windows paths are real");
        paths.MapDrive({'C', dir.Path() / "c", DRIVE_FIXED, false});
        paths.MapDrive({'R', dir.Path() / "r", DRIVE_CDROM, true});
        paths.MapShare({"Server", "Share", dir.Path() / "share", false});
        paths.MapShare({"server", "ro", dir.Path() / "shro", true});
        for (const char* d : {"c", "r", "share", "shro"}) fs::create_directories(dir.Path() / d);
    }
    fs::path Posix(const std::string& windows) {
        auto r = paths.Resolve(windows);
        return r.path ? r.path->posix : fs::path("<unresolved>");
    }
};

// The second byte of 表 is also the code of the backslash. A search for separators byte by byte
// would cut the name there, so the folder is created, resolved through and read back as the
// current directory.
TEST_F(PathMappingTest, DoubleByteNamesKeepTheirSecondByte) {
    const std::string folder = cp932::FromUtf8("C:\\帳表");  // 表 is 0x95 0x5C
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "c" / "帳表"));
    EXPECT_EQ(Posix(folder + "\\out.xml"), dir.Path() / "c" / "帳表" / "out.xml");
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    char buffer[MAX_PATH + 1] = {};
    ASSERT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), folder.size());
    EXPECT_EQ(std::string(buffer), folder);
    EXPECT_EQ(Posix("x.txt"), dir.Path() / "c" / "帳表" / "x.txt");
}

TEST_F(PathMappingTest, DotsStayBelowTheRootAndRelativeFormsFollowTheRules) {
    ASSERT_TRUE(CreateDirectoryA("C:\\a", nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\a"));
    const fs::path c = dir.Path() / "c";
    // From C:\a the steps are a\b, a, the root, and the root again: the last .. has nothing left
    // to climb, so the file lands in c/x.txt and not above the mapped folder.
    EXPECT_EQ(Posix("b\\..\\..\\..\\x.txt"), c / "x.txt");
    EXPECT_EQ(Posix("C:x.txt"), c / "x.txt");  // drive-relative: from the root of C:
    EXPECT_EQ(Posix("\\y\\.\\z"), c / "y" / "z");
    EXPECT_EQ(Posix("c:/a//b"), c / "a" / "b");
    EXPECT_EQ(paths.Resolve("c:\\a\\..\\b").path->windows, "C:\\b");
    EXPECT_EQ(paths.Resolve("Q:\\x").error, ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\missing"));
}

TEST_F(PathMappingTest, SharesMatchWithoutCaseAndUnmappedOnesAreNotThere) {
    EXPECT_EQ(Posix("\\\\SERVER\\share\\out.xml"), dir.Path() / "share" / "out.xml");
    EXPECT_EQ(paths.Resolve("\\\\other\\share\\x").error, ERROR_BAD_NETPATH);
    EXPECT_EQ(paths.Resolve("\\\\server").error, ERROR_BAD_NETPATH);
    EXPECT_EQ(GetDriveTypeA("\\\\server\\share\\"), DRIVE_REMOTE);
    EXPECT_EQ(GetDriveTypeA("\\\\server\\none\\"), DRIVE_NO_ROOT_DIR);
    // Mode 6 asks for reading and writing, mode 0 just for existence, so the read-only share fails
    // the first and passes the second.
    EXPECT_EQ(_access("\\\\server\\share", 6), 0);
    EXPECT_EQ(_access("\\\\server\\ro", 6), -1);
    EXPECT_EQ(_access("\\\\server\\ro", 0), 0);
    EXPECT_FALSE(CreateDirectoryA("\\\\server\\ro\\x", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
}

// An entry is letter=folder, then optionally a kind and ro. Without a kind the drive is fixed, as
// E shows; its root is asked for as e:, in lower case and without a backslash.
TEST_F(PathMappingTest, EveryDriveType) {
    struct Case {
        const char* entry;
        const char* root;
        UINT type;
    } cases[] = {
        {"D=/tmp,removable", "D:\\", DRIVE_REMOVABLE}, {"E=/tmp", "e:", DRIVE_FIXED},
        {"F=/tmp,remote,ro", "F:\\", DRIVE_REMOTE},    {"G=/tmp,cdrom", "G:\\", DRIVE_CDROM},
        {"H=/tmp,ramdisk", "H:\\", DRIVE_RAMDISK},     {"I=/tmp,unknown", "I:\\", DRIVE_UNKNOWN},
    };
    for (const Case& c : cases) {
        std::string error;
        auto d = platform::ParseDriveOption(c.entry, error);
        ASSERT_TRUE(d) << c.entry << ": " << error;
        paths.MapDrive(*d);
        EXPECT_EQ(GetDriveTypeA(c.root), c.type) << c.entry;
    }
    EXPECT_EQ(GetDriveTypeA("K:\\"), DRIVE_NO_ROOT_DIR);
    // The fixture does not map Z: a new mapping already has it, on the root of the host.
    EXPECT_EQ(GetDriveTypeA("Z:\\"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA("C:\\dir\\"), DRIVE_NO_ROOT_DIR);  // not a root
    std::string error;
    EXPECT_FALSE(platform::ParseDriveOption("DD=/tmp", error));
    EXPECT_FALSE(platform::ParseDriveOption("D=/tmp,ro,cdrom", error));
    EXPECT_FALSE(platform::ParseShareOption("\\\\s=/tmp", error));
    const fs::path withComma = dir.Path() / "a,b";
    fs::create_directories(withComma);
    auto comma = platform::ParseDriveOption("J=" + withComma.string() + ",ro", error);
    ASSERT_TRUE(comma) << error;  // a comma inside an existing DIR
    EXPECT_EQ(comma->directory, withComma);
    EXPECT_TRUE(comma->readOnly);
}

TEST_F(PathMappingTest, ReadOnlyDrivesRefuseEveryWriteEvenAtTheRoot) {
    dir.Write("r/existing.txt", "old");
    EXPECT_EQ(_access("R:\\", 6), -1);
    EXPECT_EQ(_access("R:\\", 0), 0);
    EXPECT_EQ(_access("C:\\", 6), 0);
    EXPECT_EQ(_access("Z:\\", 6), 0);  // permission bits are not asked
    EXPECT_FALSE(CreateDirectoryA("R:\\new", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
    CFile f;
    CFileException e;
    // modeCreate would empty an existing file. The three bytes read further down show that the
    // refusal came before that.
    EXPECT_FALSE(f.Open("R:\\existing.txt", CFile::modeCreate | CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    EXPECT_FALSE(DeleteFileA("R:\\existing.txt"));
    EXPECT_FALSE(MoveFileExA("R:\\existing.txt", "C:\\moved.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(f.Open("R:\\existing.txt", CFile::modeRead | CFile::shareDenyNone));
    char buffer[8] = {};
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(GetFileAttributesA("R:\\existing.txt") & FILE_ATTRIBUTE_READONLY,
              FILE_ATTRIBUTE_READONLY);
}

TEST_F(PathMappingTest, AFileWithTheReadOnlyAttributeIsNeitherWrittenNorReplacedNorDeleted) {
    // As on Windows, for administrators too: the tests run as root, who may write any file.
    const fs::path file = dir.Write("c/report.xml", "old");
    dir.Write("c/new.tmp", "new");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(GetFileAttributesA("C:\\report.xml") & FILE_ATTRIBUTE_READONLY,
              FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(_access("C:\\report.xml", 2), -1);
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open("C:\\report.xml", CFile::modeCreate | CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    EXPECT_FALSE(f.Open("C:\\report.xml", CFile::modeReadWrite, &e));
    // A POSIX rename asks for rights on the folder, not on the file it replaces, so it would
    // succeed here; the attribute has to be checked before it.
    EXPECT_FALSE(MoveFileExA("C:\\new.tmp", "C:\\report.xml", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(DeleteFileA("C:\\report.xml"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    ASSERT_TRUE(f.Open("C:\\report.xml", CFile::modeRead | CFile::shareDenyNone));
    char buffer[8] = {};
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer), "old");
    f.Close();
    // Moving the read-only file itself is allowed, as on Windows.
    EXPECT_TRUE(MoveFileExA("C:\\report.xml", "C:\\kept.xml", 0));
    // With write permission back the attribute is gone, and a replacement like the one refused
    // above goes through.
    fs::permissions(dir.Path() / "c" / "kept.xml", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(MoveFileExA("C:\\new.tmp", "C:\\kept.xml", MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(DeleteFileA("C:\\kept.xml"));
}

TEST_F(PathMappingTest, TheWayBackTakesTheLongestMappedDirectory) {
    paths.MapDrive({'D', dir.Path() / "c" / "deep", DRIVE_FIXED, false});
    // This path lies below both C and D. D wins because its folder is the longer match; C would
    // give C:\deep\x.
    EXPECT_EQ(paths.ToWindows(dir.Path() / "c" / "deep" / "x"), "D:\\x");
    EXPECT_EQ(paths.ToWindows(dir.Path() / "c" / "y"), "C:\\y");
    EXPECT_EQ(paths.ToWindows(dir.Path() / "c"), "C:\\");
    EXPECT_EQ(paths.ToWindows("/"), "Z:\\");
    // Mapping Z again replaces its folder, so the root of the host is no longer covered.
    paths.MapDrive({'Z', dir.Path() / "share", DRIVE_FIXED, false});
    EXPECT_EQ(paths.ToWindows("/etc"), std::nullopt);  // outside every mapping
}

TEST_F(PathMappingTest, TempFolderAndProgramPathInWindowsForm) {
    char buffer[MAX_PATH + 1];
    DWORD n = 0;
    {
        fsx::testing::ScopedEnvironment tmp("TMPDIR", (dir.Path() / "c" / "tmp").string());
        n = GetTempPathA(sizeof buffer, buffer);
        EXPECT_EQ(std::string(buffer, n), "C:\\tmp\\");
        EXPECT_EQ(GetTempPathA(3, buffer), n + 1);  // too small: the size needed
    }

    n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    std::string program(buffer, n);
    EXPECT_EQ(program.rfind("Z:\\", 0), 0u);
    EXPECT_THAT(program, ::testing::EndsWith("\\test_framework"));
    char tiny[4];
    EXPECT_EQ(GetModuleFileNameA(nullptr, tiny, sizeof tiny), 4u);
    EXPECT_EQ(std::string(tiny), "Z:\\");
}

TEST_F(PathMappingTest, ShellPathRoots) {
    char a[] = "C:\\dir\\file";
    EXPECT_TRUE(PathStripToRootA(a));
    EXPECT_STREQ(a, "C:\\");
    // The root of a share is server and share name together. The work is on text alone, since srv
    // is not mapped, and the second byte of 表 must not end the share name early.
    std::string share = cp932::FromUtf8("\\\\srv\\表\\dir");
    EXPECT_STREQ(PathSkipRootA(share.c_str()), "dir");
    EXPECT_EQ(PathSkipRootA("relative"), nullptr);
    EXPECT_STREQ(PathSkipRootA("C:\\a\\b"), "a\\b");
}

}  // namespace
}  // namespace fsx::framework::testing
