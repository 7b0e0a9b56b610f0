// Replacing a file whole, what the POSIX replacement alone has: symbolic links, the new file
// made exclusively (a planted link, a name already taken), the old file's mode and owner, a
// folder closed to the process, and what a killed writer leaves for the next replacement. What
// holds on every platform is in ReplaceWholeTest.cpp.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/AtomicFile.h"
#include "framework/PathMapping.h"
#include "framework/Win32Files.h"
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
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string NewName(pid_t pid, const std::string& part) {
    return "~FsExport-" + std::to_string(pid) + "-" + part + ".tmp";
}

// A process number that no process has: a child that has ended and been reaped.
pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Both ways of making the new file: unnamed where the file system allows, and named.
class Replacement : public ::testing::TestWithParam<bool> {
  protected:
    TempDir dir;
    void SetUp() override { platform::UseUnnamedReplacementFiles(GetParam()); }
    void TearDown() override {
        platform::UseUnnamedReplacementFiles(true);
        platform::SetReplacementNameSource({});
    }
    bool Replace(const fs::path& path, const std::string& bytes) {
        std::string error;
        return platform::ReplacePosixFileWhole(path, bytes, error);
    }
};

INSTANTIATE_TEST_SUITE_P(Both, Replacement, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "Unnamed" : "Named"; });

TEST_P(Replacement, LinksStayLinksAndTheFileTheyNameIsReplaced) {
    dir.Write("real/report.xml", "old");
    fs::create_symlink("real/report.xml", dir.Path() / "middle");
    fs::create_symlink(dir.Path() / "middle", dir.Path() / "report.xml");
    ASSERT_TRUE(Replace(dir.Path() / "report.xml", "new"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "report.xml"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "middle"));
    EXPECT_EQ(ReadAll(dir.Path() / "real/report.xml"), "new");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"middle", "real", "report.xml"}));
    EXPECT_EQ(Names(dir.Path() / "real"), std::vector<std::string>{"report.xml"});

    // A link that names nothing gets a new file where it points.
    fs::create_symlink("real/new.xml", dir.Path() / "dangling");
    ASSERT_TRUE(Replace(dir.Path() / "dangling", "made"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "dangling"));
    EXPECT_EQ(ReadAll(dir.Path() / "real/new.xml"), "made");

    // A loop of links is no file.
    fs::create_symlink("loop2", dir.Path() / "loop1");
    fs::create_symlink("loop1", dir.Path() / "loop2");
    EXPECT_FALSE(Replace(dir.Path() / "loop1", "x"));
}

TEST_P(Replacement, TheOldModeOwnerAndGroupStay) {
    const fs::path p = dir.Write("private.xml", "old");
    ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
    // Giving the file away needs the privilege; without it the mode is still kept.
    const bool privileged = ::geteuid() == 0 && ::chown(p.c_str(), 1234, 5678) == 0;
    ASSERT_TRUE(Replace(p, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (privileged) {
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 5678u);
    }
    // A new file gets what the process's mask allows.
    const mode_t mask = ::umask(027);
    ASSERT_TRUE(Replace(dir.Path() / "fresh.xml", "x"));
    ::umask(mask);
    ASSERT_EQ(::stat((dir.Path() / "fresh.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A sync before the commit (the report's, before its last look at a stop) gives the file its
// mode; bytes written after it are synced and put in place with the rest.
TEST_P(Replacement, ASyncBeforeTheCommitKeepsTheModeAndLaterBytes) {
    const fs::path p = dir.Write("report.xml", "old");
    ASSERT_EQ(::chmod(p.c_str(), 0604), 0);
    platform::FileReplacement r;
    std::string error;
    ASSERT_TRUE(r.Begin(p, error)) << error;
    ASSERT_TRUE(r.Write("first ", error));
    ASSERT_TRUE(r.Sync(error)) << error;
    EXPECT_EQ(ReadAll(p), "old");  // a sync puts nothing in place
    ASSERT_TRUE(r.Write("second", error));
    ASSERT_TRUE(r.Sync(error)) << error;
    ASSERT_TRUE(r.Commit(error)) << error;
    EXPECT_EQ(ReadAll(p), "first second");
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"report.xml"});
}

// A folder that the process may not write: the replacement fails at Begin although the file
// itself could be written. Root may write anywhere, so the test takes an unprivileged user.
TEST_P(Replacement, AFolderThatCannotBeWrittenFailsAtBegin) {
    const fs::path report = dir.Write("report.xml", "old");
    ASSERT_EQ(::chmod(report.c_str(), 0666), 0);
    // Owned by the test's user: open to others but root's, or closed to the test's own user.
    ASSERT_EQ(::chmod(dir.Path().c_str(), ::geteuid() == 0 ? 0755 : 0555), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        platform::FileReplacement r;
        std::string error;
        if (r.Begin(report, error)) ::_exit(1);
        ::_exit(r.Errno() == EACCES ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadAll(report), "old");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"report.xml"});
}

// Only the named way has names that anyone could take before us.
TEST(ReplacementNames, APlantedLinkOrAFileAtTheNewNameIsNeverWrittenThrough) {
    TempDir dir;
    platform::UseUnnamedReplacementFiles(false);
    const std::vector<std::string> parts = {"planted", "dangling", "taken", "free"};
    std::size_t next = 0;
    platform::SetReplacementNameSource([&] { return parts[std::min(next++, parts.size() - 1)]; });
    const fs::path victim = dir.Write("elsewhere/victim.txt", "precious");
    fs::create_symlink(victim, dir.Path() / NewName(::getpid(), "planted"));
    fs::create_symlink(dir.Path() / "elsewhere/stolen.xml",
                       dir.Path() / NewName(::getpid(), "dangling"));
    dir.Write(NewName(::getpid(), "taken"), "someone's");

    std::string error;
    EXPECT_TRUE(platform::ReplacePosixFileWhole(dir.Path() / "report.xml", "report", error))
        << error;
    platform::UseUnnamedReplacementFiles(true);
    platform::SetReplacementNameSource({});

    EXPECT_EQ(next, 4u);
    EXPECT_EQ(ReadAll(dir.Path() / "report.xml"), "report");
    EXPECT_FALSE(fs::is_symlink(dir.Path() / "report.xml"));
    EXPECT_EQ(ReadAll(victim), "precious");
    EXPECT_FALSE(fs::exists(dir.Path() / "elsewhere/stolen.xml"));
    EXPECT_EQ(ReadAll(dir.Path() / NewName(::getpid(), "taken")), "someone's");
}

// A writer killed while it writes: the named way leaves its file until a later replacement in
// the folder finds the writer gone; the unnamed way leaves nothing.
TEST_P(Replacement, AKilledWritersFileIsRemovedByTheNextReplacementOnly) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        platform::FileReplacement r;
        std::string error;
        if (!r.Begin(dir.Path() / "report.xml", error) || !r.Write("half", error)) ::_exit(1);
        (void)::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    const std::vector<std::string> whileWriting = Names(dir.Path());
    // While the writer lives, another replacement leaves its file alone.
    ASSERT_TRUE(Replace(dir.Path() / "other.xml", "other"));
    EXPECT_EQ(Names(dir.Path()).size(), whileWriting.size() + 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    const std::string left = NewName(child, "");
    const auto leftover = [&] {
        const auto names = Names(dir.Path());
        return std::count_if(names.begin(), names.end(), [&](const std::string& n) {
            return n.rfind(left.substr(0, left.size() - 4), 0) == 0;
        });
    };
    EXPECT_EQ(leftover(), GetParam() ? 0 : 1);
    EXPECT_FALSE(fs::exists(dir.Path() / "report.xml"));

    // Files of that kind whose writer lives, or that another process holds locked, stay; so do
    // files of other names.
    const pid_t dead = DeadPid();
    dir.Write(NewName(dead, "abc123"), "dead writer");
    dir.Write(NewName(::getppid(), "abc123"), "live writer");
    dir.Write(NewName(dead, "locked"), "held by another");
    dir.Write("~fsx0000.tmp", "not ours to judge");
    const int held = ::open((dir.Path() / NewName(dead, "locked")).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_TRUE(Replace(dir.Path() / "report.xml", "whole"));
    ::close(held);
    EXPECT_EQ(leftover(), 0);
    std::vector<std::string> kept = {NewName(::getppid(), "abc123"), NewName(dead, "locked"),
                                     "other.xml", "report.xml", "~fsx0000.tmp"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(dir.Path()), kept);
}

class UpdateTest : public ::testing::Test {
  protected:
    TempDir dir;
    platform::ScopedPathMapping scoped{platform::PathMapping()};
    void SetUp() override { scoped.Get().MapDrive({'C', dir.Path(), DRIVE_FIXED, false}); }
    static bool Append(std::string_view path, const std::string& line,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::string error;
        return platform::UpdateFileWhole(
            path, [&](const std::string* old) { return (old ? *old : "") + line; }, timeout, error);
    }
};

TEST_F(UpdateTest, ANamedPipeIsNeitherReadNorWaitedOn) {
    ASSERT_EQ(::mkfifo((dir.Path() / "s.env").c_str(), 0644), 0);
    EXPECT_FALSE(platform::ReadRegularFile("C:\\s.env"));
    EXPECT_FALSE(Append("C:\\s.env", "x\n"));
    EXPECT_TRUE(fs::is_fifo(dir.Path() / "s.env"));
    dir.Write("plain.env", "text");
    EXPECT_EQ(platform::ReadRegularFile("C:\\plain.env"), "text");
    EXPECT_FALSE(platform::ReadRegularFile("C:\\missing.env"));
}

}  // namespace
}  // namespace fsx::framework::testing
