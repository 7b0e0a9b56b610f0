#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempDir.h"
#include "framework/AtomicFile.h"
#include "framework/File.h"
#include "framework/PathMapping.h"
#include "framework/Win32Files.h"

namespace fsx::framework::testing {

using fsx::testing::TempDir;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileTest : public ::testing::Test {
protected:
    TempDir dir;
    platform::ScopedPathMapping scoped{platform::PathMapping()};
    void SetUp() override { scoped.Get().MapDrive({'C', dir.Path(), DRIVE_FIXED, false}); }
};

TEST_F(FileTest, CreateEmptiesTheFileAndWritesOnlyWhileNoOneElseMayOpenIt) {
    dir.Write("out.xml", "old content that is longer");
    {
        CFile out;
        ASSERT_TRUE(out.Open("C:\\out.xml", CFile::modeCreate | CFile::modeWrite));
        out.Write("new", 3);
        CFile reader;
        CFileException e;
        EXPECT_FALSE(reader.Open("C:\\out.xml", CFile::modeRead | CFile::shareDenyNone, &e));
        EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
        // A refused create must not empty the file that is being written.
        EXPECT_FALSE(reader.Open("C:\\out.xml", CFile::modeCreate | CFile::modeWrite, &e));
        EXPECT_EQ(out.GetLength(), 3u);
        EXPECT_THROW(out.Read(nullptr, 0), CFileException);  // write-only
        out.Close();
    }
    EXPECT_EQ(ReadAll(dir.Path() / "out.xml"), "new");
    CFile a, b;
    ASSERT_TRUE(a.Open("C:\\out.xml", CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary));
    EXPECT_TRUE(b.Open("C:\\out.xml", CFile::modeRead | CFile::shareDenyNone));
}

TEST_F(FileTest, FailuresAreFileExceptions) {
    fs::create_directories(dir.Path() / "folder");
    dir.Write("plain", "x");
    struct Case {
        const char* path;
        UINT flags;
        int cause;
    } cases[] = {
        {"C:\\missing.txt", CFile::modeRead, CFileException::fileNotFound},
        {"C:\\no\\such\\out.xml", CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
        {"C:\\folder", CFile::modeCreate | CFile::modeWrite, CFileException::accessDenied},
        {"C:\\plain\\below.xml", CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
        {"Q:\\x", CFile::modeRead, CFileException::badPath},
    };
    for (const Case& c : cases) {
        CFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(c.path, c.flags, &e)) << c.path;
        EXPECT_EQ(e.m_cause, c.cause) << c.path;
        EXPECT_THROW(CFile(c.path, c.flags), CFileException) << c.path;
    }
    std::string tooLong = "C:\\" + std::string(300, 'a');
    CFile f;
    EXPECT_FALSE(f.Open(tooLong.c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_THROW(f.Write("x", 1), CFileException);  // a write on a file that did not open
}

TEST_F(FileTest, StatusAndReplacingWhole) {
    dir.Write("f.txt", "12345");
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus("C:\\f.txt", st));
    EXPECT_EQ(st.m_size, 5u);
    EXPECT_EQ(st.m_szFullName, "C:\\f.txt");
    EXPECT_FALSE(CFile::GetStatus("C:\\none.txt", st));
    std::string error;
    ASSERT_TRUE(platform::ReplaceFileWhole("C:\\f.txt", "new", error)) << error;
    EXPECT_EQ(ReadAll(dir.Path() / "f.txt"), "new");
    // A folder where the file's folder should be: nothing is written, nothing left behind.
    dir.Write("blocker", "x");
    EXPECT_FALSE(platform::ReplaceFileWhole("C:\\blocker\\f.txt", "x", error));
    EXPECT_EQ(ReadAll(dir.Path() / "blocker"), "x");
    CFile::Rename("C:\\f.txt", "C:\\g.txt");
    EXPECT_THROW(CFile::Rename("C:\\g.txt", "C:\\blocker"), CFileException);  // exists
    CFile::Remove("C:\\g.txt");
    EXPECT_THROW(CFile::Remove("C:\\g.txt"), CFileException);
}

}  // namespace
}  // namespace fsx::framework::testing
