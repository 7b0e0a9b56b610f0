/*
 * Checks CFile and the whole-file replacement against real files in a temporary folder that is
 * mapped as a drive. The tests open files by their drive path and look at the results by the host
 * path, so both the mapping and the bytes on disk are exercised. They cover sharing between open
 * files, the cause reported for a failure, refusing what is not a regular file, the moments at
 * which a write buffer hands over its bytes, and status, rename and remove. Some tests are skipped
 * where the platform cannot provide what they need.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "NamedPipe.h"
#include "framework/AtomicFile.h"
#include "framework/File.h"
#include "framework/PathMapping.h"
#include "framework/Win32Files.h"
#include "tests/framework/TestDrive.h"
#include "tests/support/Platform.h"
#include "tests/support/TempDir.h"

namespace fsx::framework::testing {

using fsx::testing::OnDrive;
using fsx::testing::TempDir;

namespace {

namespace fs = std::filesystem;

// Reads by the host path and without CFile, so it sees just the bytes that have reached the file
// and none still held in a write buffer. A file that cannot be opened also gives an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileTest : public ::testing::Test {
  protected:
    // The order of these members matters: the drive is built from the mapping and the folder above
    // it, and since members are destroyed in reverse, both are still there when the drive goes.
    TempDir dir;
    platform::ScopedPathMapping scoped{platform::PathMapping()};
    fsx::testing::TestDrive drive{scoped.Get(), 'C', dir.Path()};
};

TEST_F(FileTest, CreateEmptiesTheFileAndWritesOnlyWhileNoOneElseMayOpenIt) {
    dir.Write("out.xml", "old content that is longer");
    {
        CFile out;
        ASSERT_TRUE(out.Open(OnDrive("out.xml"), CFile::modeCreate | CFile::modeWrite));
        out.Write("new", 3);
        CFile reader;
        CFileException e;
        // The reader denies nothing itself; it is the writer, opened without a share flag, that
        // keeps it out.
        EXPECT_FALSE(reader.Open(OnDrive("out.xml"), CFile::modeRead | CFile::shareDenyNone, &e));
        EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
        // A refused create must not empty the file that is being written.
        EXPECT_FALSE(reader.Open(OnDrive("out.xml"), CFile::modeCreate | CFile::modeWrite, &e));
        EXPECT_EQ(out.GetLength(), 3u);
        // A read of no bytes throws as well, so the open mode is checked even if there is nothing
        // to copy.
        EXPECT_THROW(out.Read(nullptr, 0), CFileException);  // write-only
        out.Close();
    }
    EXPECT_EQ(ReadAll(dir.Path() / "out.xml"), "new");
    CFile a, b;
    ASSERT_TRUE(
        a.Open(OnDrive("out.xml"), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary));
    EXPECT_TRUE(b.Open(OnDrive("out.xml"), CFile::modeRead | CFile::shareDenyNone));
}

// The cause tells what is missing: a last name that does not exist is fileNotFound, a missing
// folder on the way or a plain file used as one is badPath, and a folder opened as a file is
// accessDenied.
TEST_F(FileTest, FailuresAreFileExceptions) {
    fs::create_directories(dir.Path() / "folder");
    dir.Write("plain", "x");
    struct Case {
        const char* path;
        UINT flags;
        int cause;
    } cases[] = {
        {OnDrive("missing.txt"), CFile::modeRead, CFileException::fileNotFound},
        {OnDrive("no\\such\\out.xml"), CFile::modeCreate | CFile::modeWrite,
         CFileException::badPath},
        {OnDrive("folder"), CFile::modeCreate | CFile::modeWrite, CFileException::accessDenied},
        {OnDrive("plain\\below.xml"), CFile::modeCreate | CFile::modeWrite,
         CFileException::badPath},
        {"Q:\\x", CFile::modeRead, CFileException::badPath},
    };
    for (const Case& c : cases) {
        // A drive that does not exist is "file not found" under Wine, a bad path on Windows.
        if (fsx::testing::kWindows && c.path[0] == 'Q') continue;
        CFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(c.path, c.flags, &e)) << c.path;
        EXPECT_EQ(e.m_cause, c.cause) << c.path;
        // The same failure by the other route: Open answers FALSE and fills in the exception it is
        // given, while the constructor has no result to return and throws.
        EXPECT_THROW(CFile(c.path, c.flags), CFileException) << c.path;
    }
    std::string tooLong = OnDrive("") + std::string(300, 'a');
    CFile f;
    EXPECT_FALSE(f.Open(tooLong.c_str(), CFile::modeCreate | CFile::modeWrite));
    EXPECT_THROW(f.Write("x", 1), CFileException);  // a write on a file that did not open
}

// What is only read must be a regular file: a named pipe is refused at once, not waited on.
TEST_F(FileTest, ReadingRefusesWhatIsNotARegularFile) {
    FSX_SKIP_ON_WINDOWS("no named pipe can stand in a folder on Windows");
    fsx::test::MakeNamedPipe(dir.Path() / "pipe");
    // Opening a named pipe for reading normally blocks until a writer comes, so the refusal has to
    // happen before such an open. Running the call through Within guards the test itself against
    // that wait.
    const auto [opened, cause] = fsx::test::Within(dir.Path() / "pipe", [] {
        CFile file;
        CFileException e;
        const BOOL ok = file.Open(OnDrive("pipe"), CFile::modeRead | CFile::shareDenyNone, &e);
        return std::pair{ok, e.m_cause};
    });
    EXPECT_FALSE(opened);
    EXPECT_EQ(cause, CFileException::accessDenied);
    CFileException e;
    CFile device;
    EXPECT_FALSE(device.Open("Z:\\dev\\zero", CFile::modeRead, &e));  // it would never end
    // A regular file read afterwards is read as ever (waiting reads, whole).
    dir.Write("plain.txt", std::string(70000, 'a'));
    CFile plain;
    ASSERT_TRUE(plain.Open(OnDrive("plain.txt"), CFile::modeRead));
    // The buffer is larger than the file, so the count must be the 70000 bytes that were there and
    // not the 80000 asked for.
    std::string buffer(80000, '\0');
    EXPECT_EQ(plain.Read(buffer.data(), static_cast<UINT>(buffer.size())), 70000u);
}

TEST_F(FileTest, AWriteBufferHandsItsBytesOverWhenFullAndAtFlushCloseAndSeek) {
    FSX_SKIP_ON_WINDOWS(
        "reads the file while it is open for writing, which its sharing mode refuses on Windows");
    const fs::path path = dir.Path() / "out.xml";
    {
        CFile out;
        out.SetWriteBuffer(8);
        ASSERT_TRUE(out.Open(OnDrive("out.xml"), CFile::modeCreate | CFile::modeWrite));
        out.Write("abc", 3);
        out.Write("def", 3);
        EXPECT_EQ(ReadAll(path), "");
        // Position and length include the six bytes still held, although the file on disk is
        // empty; a caller cannot tell from them whether the buffer has been handed over.
        EXPECT_EQ(out.GetPosition(), 6u);
        EXPECT_EQ(out.GetLength(), 6u);
        out.Write("gh", 2);  // exactly full: still held
        EXPECT_EQ(ReadAll(path), "");
        out.Write("i", 1);  // does not fit: what was held goes first
        EXPECT_EQ(ReadAll(path), "abcdefgh");
        // The "i" from the write before is still held and has to go out ahead of the digits, or
        // the order in the file would be wrong.
        out.Write("0123456789", 10);  // bigger than the buffer: straight through, in order
        EXPECT_EQ(ReadAll(path), "abcdefghi0123456789");
        out.Write("xy", 2);
        out.Flush();
        EXPECT_EQ(ReadAll(path), "abcdefghi0123456789xy");
        out.Write("z", 1);
        // The seek has to hand over the held "z" before it moves; otherwise that byte would be
        // written at the new position. The "A" then replaces the first byte.
        out.Seek(0, CFile::begin);
        out.Write("A", 1);
        out.Close();
    }
    EXPECT_EQ(ReadAll(path), "Abcdefghi0123456789xyz");
    {
        CFile out;
        out.SetWriteBuffer(64);
        ASSERT_TRUE(out.Open(OnDrive("out.xml"), CFile::modeCreate | CFile::modeWrite));
        out.Write("dropped", 7);
        // Abort drops the seven held bytes instead of writing them. The file is empty afterwards
        // because opening it with modeCreate had already emptied it.
        out.Abort();
    }
    EXPECT_EQ(ReadAll(path), "");
}

// Writes to /dev/full fail as on a full disk. The three rounds reach the failure by a write that
// overflows the buffer, by Flush and by Close.
TEST_F(FileTest, ABufferedWriteThatFailsThrowsFromTheCallThatHandsItOver) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    scoped.Get().MapDrive({'D', "/dev", DRIVE_FIXED, false});
    for (int at = 0; at < 3; ++at) {
        SCOPED_TRACE(at);
        CFile out;
        out.SetWriteBuffer(16);
        ASSERT_TRUE(out.Open("D:\\full", CFile::modeWrite));
        out.Write("0123456789", 10);  // held: no failure yet
        try {
            // Ten bytes are held and ten more would make 20, over the 16 that fit, so this write
            // has to hand over the first ten and meets the error.
            if (at == 0) out.Write("0123456789", 10);
            if (at == 1) out.Flush();
            if (at == 2) out.Close();
            FAIL() << "no exception";
        } catch (CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::diskFull);
        }
        // After the failure the held bytes are given up, so closing does not meet the same error
        // again; in the last round this is already the second Close.
        EXPECT_NO_THROW(out.Close());  // what failed is not written again
        EXPECT_FALSE(out.IsOpen());
    }
}

TEST_F(FileTest, StatusAndReplacingWhole) {
    dir.Write("f.txt", "12345");
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(OnDrive("f.txt"), st));
    EXPECT_EQ(st.m_size, 5u);
    EXPECT_EQ(st.m_szFullName, OnDrive("f.txt"));
    EXPECT_FALSE(CFile::GetStatus(OnDrive("none.txt"), st));
    std::string error;
    ASSERT_TRUE(platform::ReplaceFileWhole(OnDrive("f.txt"), "new", error)) << error;
    EXPECT_EQ(ReadAll(dir.Path() / "f.txt"), "new");
    // A folder where the file's folder should be: nothing is written, nothing left behind.
    dir.Write("blocker", "x");
    // The folder part of this path is a plain file, so the replacement cannot be placed there. The
    // call reports that by its result, and the blocking file keeps its content.
    EXPECT_FALSE(platform::ReplaceFileWhole(OnDrive("blocker\\f.txt"), "x", error));
    EXPECT_EQ(ReadAll(dir.Path() / "blocker"), "x");
    CFile::Rename(OnDrive("f.txt"), OnDrive("g.txt"));
    // Rename does not overwrite an existing target. The source stays where it was, so the Remove
    // below still finds it, and the second Remove fails because it is gone.
    EXPECT_THROW(CFile::Rename(OnDrive("g.txt"), OnDrive("blocker")), CFileException);  // exists
    CFile::Remove(OnDrive("g.txt"));
    EXPECT_THROW(CFile::Remove(OnDrive("g.txt")), CFileException);
}

}  // namespace
}  // namespace fsx::framework::testing
