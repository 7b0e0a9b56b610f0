// Replacing a file whole, what holds on every platform: a file with a second name written in
// place, failures before anything is written, writers in several processes at once, the lock
// of concurrent updates held by another process, and the replacing CFile's open. The POSIX
// build runs them for both ways of making the new file (unnamed and named); Windows has the
// named way alone. The POSIX replacement's own cases are in AtomicFileTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/AtomicFile.h"
#include "framework/PathMapping.h"
#include "framework/Win32Files.h"
#include "tests/framework/TestDrive.h"
#include "tests/support/OtherProcess.h"
#include "tests/support/Platform.h"
#include "tests/support/TempDir.h"

namespace fsx::framework::testing {

using fsx::testing::TempDir;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether the file may be written (the read-only attribute on Windows).
void SetWritable(const fs::path& p, bool writable) {
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(p, write, writable ? fs::perm_options::add : fs::perm_options::remove);
}

constexpr int kWriters = 4;
constexpr std::size_t kWriterBytes = 200000;

// The part a process started by these tests plays: "write N WAY FOLDER" replaces
// FOLDER/shared.xml 20 times with 200,000 bytes of the Nth letter, its new files made the WAY
// given (unnamed, named; status 0, or 1-3 where a step failed); "hold
// FOLDER" takes the lock of the updates of FOLDER's s.env, says so with FOLDER/held and keeps
// it until FOLDER/release appears (status 0, 1 when the release did not come); "leave FOLDER"
// begins replacing FOLDER/report.xml by a named new file, writes a part and ends without
// cleaning up, as a writer that is killed (status 0, 1 when the writing failed).
int PlayReplacementRole(const std::string& role) {
    const std::size_t space = role.find(' ');
    const std::string kind = role.substr(0, space);
    const std::string rest = role.substr(space + 1);
    if (kind == "write") {
        const std::size_t at = rest.find(' ');
        const std::size_t way = rest.find(' ', at + 1);
        const int writer = std::atoi(rest.substr(0, at).c_str());
        platform::UseUnnamedReplacementFiles(rest.substr(at + 1, way - at - 1) == "unnamed");
        const fs::path target = fs::path(rest.substr(way + 1)) / "shared.xml";
        const std::string bytes(kWriterBytes, static_cast<char>('a' + writer));
        for (int i = 0; i < 20; ++i) {
            platform::FileReplacement r;
            std::string error;
            if (!r.Begin(target, error)) return 1;
            for (std::size_t from = 0; from < bytes.size(); from += 4096) {
                if (!r.Write(std::string_view(bytes).substr(from, 4096), error)) return 2;
            }
            if (!r.Commit(error)) return 3;
        }
        return 0;
    }
    if (kind == "hold") {
        const fs::path folder(rest);
        platform::ScopedPathMapping scoped{platform::PathMapping()};
        const fsx::testing::TestDrive drive(scoped.Get(), 'C', folder);
        bool released = false;
        std::string error;
        platform::UpdateFileWhole(
            drive("s.env"),
            [&](const std::string*) -> std::optional<std::string> {
                fsx::testing::WriteFile(folder / "held", "");
                released = fsx::testing::WaitForFile(folder / "release", std::chrono::seconds(60));
                return std::nullopt;
            },
            std::chrono::seconds(5), error);
        return released ? 0 : 1;
    }
    if (kind == "leave") {
        platform::UseUnnamedReplacementFiles(false);
        static platform::FileReplacement r;  // never ended: the process goes first
        std::string error;
        return r.Begin(fs::path(rest) / "report.xml", error) && r.Write("half", error) ? 0 : 1;
    }
    return 99;
}

class ReplaceWhole : public ::testing::TestWithParam<bool> {
  protected:
    TempDir dir;
    void SetUp() override { platform::UseUnnamedReplacementFiles(GetParam()); }
    void TearDown() override { platform::UseUnnamedReplacementFiles(true); }
    bool Replace(const fs::path& path, const std::string& bytes) {
        std::string error;
        return platform::ReplacePosixFileWhole(path, bytes, error);
    }
};

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(Both, ReplaceWhole, ::testing::Values(false),
                         [](const auto&) { return "Named"; });
#else
INSTANTIATE_TEST_SUITE_P(Both, ReplaceWhole, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "Unnamed" : "Named"; });
#endif

TEST_P(ReplaceWhole, AFileWithTwoNamesIsWrittenInPlace) {
    const fs::path a = dir.Write("a.xml", "old content");
    fs::create_hard_link(a, dir.Path() / "b.xml");
    ASSERT_TRUE(Replace(a, "new"));
    EXPECT_EQ(ReadAll(dir.Path() / "b.xml"), "new");
    if (!fsx::testing::kWindows) {  // the Windows runtime's stat counts one link always
        EXPECT_EQ(fs::hard_link_count(a), 2u);
    }
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.xml", "b.xml"}));
}

TEST_P(ReplaceWhole, WhatWouldStopTheRenameFailsBeforeAnythingIsWritten) {
    const fs::path readOnly = dir.Write("ro.xml", "old");
    SetWritable(readOnly, false);
    fs::create_directory(dir.Path() / "folder.xml");
    dir.Write("plain", "a file, not a folder");
    const std::string tooLong(300, 'n');
    for (const fs::path& p : {readOnly, dir.Path() / "folder.xml", dir.Path() / "plain/x.xml",
                              dir.Path() / tooLong, dir.Path() / "missing/x.xml"}) {
        platform::FileReplacement r;
        std::string error;
        EXPECT_FALSE(r.Begin(p, error)) << p;
        EXPECT_FALSE(error.empty()) << p;
    }
    EXPECT_EQ(ReadAll(readOnly), "old");
    SetWritable(readOnly, true);  // so that the folder can go
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"folder.xml", "plain", "ro.xml"}));
}

// Several processes replace one file at once: each result is one writer's whole file. (The
// processes of a test play their part first thing, before the test makes anything of its own.)
TEST(ReplaceWholeProcesses, ConcurrentProcessesNeverMixTheirFiles) {
    if (const auto role = fsx::testing::TestRole()) std::_Exit(PlayReplacementRole(*role));
    for (const char* way : {"unnamed", "named"}) {
        if (fsx::testing::kWindows && std::string(way) == "unnamed") continue;  // named only
        SCOPED_TRACE(way);
        TempDir dir;
        std::vector<fsx::testing::StartedProgram> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.push_back(fsx::testing::StartTestRole("write " + std::to_string(w) + " " + way +
                                                          " " + dir.Path().string()));
            ASSERT_TRUE(writers.back().Started());
        }
        for (auto& writer : writers) EXPECT_EQ(writer.Wait(), 0);
        const std::string result = ReadAll(dir.Path() / "shared.xml");
        ASSERT_EQ(result.size(), kWriterBytes);
        EXPECT_EQ(std::count(result.begin(), result.end(), result[0]),
                  static_cast<std::ptrdiff_t>(kWriterBytes));
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"shared.xml"});
    }
}

// A writer that ended without cleaning up leaves its named new file; the next replacement in the
// folder removes it, but not the file of a writer that is still writing.
TEST(ReplaceWholeProcesses, AnEndedWritersFileGoesWithTheNextReplacementALiveOnesStays) {
    if (const auto role = fsx::testing::TestRole()) std::_Exit(PlayReplacementRole(*role));
    TempDir dir;
    platform::UseUnnamedReplacementFiles(false);
    platform::FileReplacement live;
    std::string error;
    ASSERT_TRUE(live.Begin(dir.Path() / "live.xml", error)) << error;
    ASSERT_TRUE(live.Write("still writing", error)) << error;
    const std::vector<std::string> writing = Names(dir.Path());
    ASSERT_EQ(writing.size(), 1u);

    ASSERT_EQ(fsx::testing::StartTestRole("leave " + dir.Path().string()).Wait(), 0);
    const std::vector<std::string> left = Names(dir.Path());
    ASSERT_EQ(left.size(), 2u) << "the ended writer's file and the live one's";
    for (const std::string& name : left) EXPECT_EQ(name.rfind("~FsExport-", 0), 0u) << name;

    EXPECT_TRUE(platform::ReplacePosixFileWhole(dir.Path() / "other.xml", "other", error)) << error;
    platform::UseUnnamedReplacementFiles(true);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"other.xml", writing[0]}));
    ASSERT_TRUE(live.Commit(error)) << error;
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"live.xml", "other.xml"}));
}

class ReplacingFileTest : public ::testing::Test {
  protected:
    TempDir dir;
    platform::ScopedPathMapping scoped{platform::PathMapping()};
    fsx::testing::TestDrive drive{scoped.Get(), 'C', dir.Path()};
    void SetUp() override {
        if (!fsx::testing::kWindows) scoped.Get().MapDrive({'R', dir.Path(), DRIVE_FIXED, true});
    }
};

TEST(ReplaceWholeProcesses, ALockHeldElsewhereFailsTheUpdateAfterTheTimeout) {
    if (const auto role = fsx::testing::TestRole()) std::_Exit(PlayReplacementRole(*role));
    TempDir dir;
    platform::ScopedPathMapping scoped{platform::PathMapping()};
    const fsx::testing::TestDrive drive(scoped.Get(), 'C', dir.Path());
    if (!fsx::testing::kWindows) scoped.Get().MapDrive({'R', dir.Path(), DRIVE_FIXED, true});
    const auto append = [](const std::string& path, const std::string& line,
                           std::chrono::milliseconds timeout) {
        std::string error;
        return platform::UpdateFileWhole(
            path, [&](const std::string* old) { return (old ? *old : "") + line; }, timeout, error);
    };
    const std::chrono::seconds wait(5);
    dir.Write("s.env", "a\n");
    ASSERT_TRUE(append(drive("s.env"), "b\n", wait));
    EXPECT_EQ(ReadAll(dir.Path() / "s.env"), "a\nb\n");
    fsx::testing::StartedProgram holder =
        fsx::testing::StartTestRole("hold " + dir.Path().string());
    ASSERT_TRUE(fsx::testing::WaitForFile(dir.Path() / "held", std::chrono::seconds(60)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(append(drive("s.env"), "c\n", std::chrono::milliseconds(200)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    fsx::testing::WriteFile(dir.Path() / "release", "");
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_EQ(ReadAll(dir.Path() / "s.env"), "a\nb\n");
    ASSERT_TRUE(append(drive("s.env"), "c\n", wait));
    EXPECT_EQ(ReadAll(dir.Path() / "s.env"), "a\nb\nc\n");
    if (!fsx::testing::kWindows) {  // a drive mapped read-only
        EXPECT_FALSE(append("R:\\s.env", "d\n", wait));
        EXPECT_EQ(ReadAll(dir.Path() / "s.env"), "a\nb\nc\n");
    }
}

TEST_F(ReplacingFileTest, TheReplacingFileFailsAtItsOpenWhereTheReplacementWould) {
    dir.Write("old.xml", "old");
    dir.Write("ro.xml", "read-only");
    SetWritable(dir.Path() / "ro.xml", false);
    fs::create_directory(dir.Path() / "folder.xml");
    std::vector<std::string> refused = {drive("ro.xml"), drive("folder.xml"), drive.Root()};
    if (!fsx::testing::kWindows) refused.push_back("R:\\old.xml");  // a drive mapped read-only
    for (const std::string& path : refused) {
        CReplacingFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, &e)) << path;
        EXPECT_EQ(e.m_cause, CFileException::accessDenied) << path;
    }
    {
        CReplacingFile f;
        ASSERT_TRUE(f.Open(drive("old.xml").c_str(), CFile::modeCreate | CFile::modeWrite));
        f.Write("abandoned", 9);
        f.Close();
        EXPECT_THROW(f.Write("x", 1), CFileException);  // closed for writing
    }                                                   // not committed: gone
    EXPECT_EQ(ReadAll(dir.Path() / "old.xml"), "old");
    {
        CReplacingFile f;
        ASSERT_TRUE(f.Open(drive("old.xml").c_str(), CFile::modeCreate | CFile::modeWrite));
        f.Write("new", 3);
        EXPECT_EQ(ReadAll(dir.Path() / "old.xml"), "old");
        f.Close();
        EXPECT_EQ(ReadAll(dir.Path() / "old.xml"), "old");
        EXPECT_TRUE(f.Commit());
        EXPECT_FALSE(f.Commit());  // once
    }
    EXPECT_EQ(ReadAll(dir.Path() / "old.xml"), "new");
    SetWritable(dir.Path() / "ro.xml", true);  // so that the folder can go
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"folder.xml", "old.xml", "ro.xml"}));
}

}  // namespace
}  // namespace fsx::framework::testing
