// The remembered settings on disk: line order over several users and saves, keys that begin
// alike, a last line without line feed, failed saves, and the path stored for a host start.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "framework/AtomicFile.h"
#include "framework/script/ScriptSession.h"
#include "src/dialogs/ConditionsDialog.h"
#include "src/dialogs/SettingsFile.h"
#include "src/resources/Edition.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/framework/TestDrive.h"
#include "tests/support/OtherProcess.h"

namespace fs = std::filesystem;
using namespace fsx::dialogs::testing;

namespace {

ConditionsDialog& For(ConditionsDialog& d, const char* user, int n1, int n2) {
    d.userId = user;
    d.selectionNo1 = n1;
    d.selectionNo2 = n2;
    return d;
}

int Save(const char* user, int n1, int n2, std::int16_t s, std::int16_t e, std::int16_t v,
         const char* path) {
    ConditionsDialog d;
    return For(d, user, n1, n2).SaveSettings(s, e, v, path);
}

std::optional<fsx::dialogs::SettingsRecord> Load(const char* user, int n1, int n2) {
    ConditionsDialog d;
    fsx::dialogs::SettingsRecord r;
    if (!d.LoadSettings(user, n1, n2, r)) return std::nullopt;
    return r;
}

class SettingsFileTest : public ::testing::Test {
  protected:
    World world;
    fs::path File() const { return world.Posix("t", "cfg/FsExportStd.env"); }
};

TEST_F(SettingsFileTest, FileNameOfTheEdition) {
    EXPECT_STREQ(fsx::edition::SettingsFileName(), "FsExportStd.env");
    EXPECT_EQ(fsx::dialogs::SettingsFilePath("T:\\cfg\\"), "T:\\cfg\\FsExportStd.env");
}

TEST_F(SettingsFileTest, LinesInTheOrderOfTheirLastSave) {
    EXPECT_FALSE(Load("U001", 1, 5));
    // The settings folder does not exist yet: the first save makes it.
    ASSERT_EQ(Save("U001", 1, 5, 4, 3, 2, "D:\\Export\\result.xml"), 1);
    EXPECT_EQ(World::ReadFile(File()), "U001/1/5:4/3/2/D:\\Export\\result.xml\n");

    ASSERT_EQ(Save("U002", 1, 5, 1, 12, 1, "T:\\b.xml"), 1);
    ASSERT_EQ(Save("U001", 1, 7, 6, 8, 1, "T:\\c.xml"), 1);
    ASSERT_EQ(Save("U001", 1, 5, 10, 2, 1, "T:\\a2.xml"), 1);
    EXPECT_EQ(World::ReadFile(File()),
              "U002/1/5:1/12/1/T:\\b.xml\n"
              "U001/1/7:6/8/1/T:\\c.xml\n"
              "U001/1/5:10/2/1/T:\\a2.xml\n");

    const auto a = Load("U001", 1, 5);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->startMonth, 10);
    EXPECT_EQ(a->endMonth, 2);
    EXPECT_EQ(a->variant, 1);
    EXPECT_EQ(a->outputPath, "T:\\a2.xml");
    EXPECT_EQ(Load("U001", 1, 7)->outputPath, "T:\\c.xml");
    EXPECT_FALSE(Load("U001", 5, 1));
}

TEST_F(SettingsFileTest, UserAIsNotUserBA) {
    ASSERT_EQ(Save("BA", 1, 5, 7, 8, 2, "T:\\ba.xml"), 1);
    EXPECT_FALSE(Load("A", 1, 5));
    ASSERT_EQ(Save("A", 1, 5, 4, 3, 1, "T:\\a.xml"), 1);
    ASSERT_EQ(Save("A", 1, 5, 5, 3, 1, "T:\\a.xml"), 1);
    EXPECT_EQ(World::ReadFile(File()), "BA/1/5:7/8/2/T:\\ba.xml\nA/1/5:5/3/1/T:\\a.xml\n");
    EXPECT_EQ(Load("BA", 1, 5)->startMonth, 7);
    EXPECT_EQ(Load("A", 1, 5)->startMonth, 5);
}

TEST_F(SettingsFileTest, LastLineWithoutLineFeed) {
    fs::create_directories(File().parent_path());
    World::WriteFile(File(), "U002/1/5:1/2/2/T:\\x y.xml");
    const auto r = Load("U002", 1, 5);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outputPath, "T:\\x y.xml");
    EXPECT_EQ(r->variant, 2);

    ASSERT_EQ(Save("U001", 1, 5, 4, 3, 1, "T:\\a.xml"), 1);
    EXPECT_EQ(World::ReadFile(File()), "U002/1/5:1/2/2/T:\\x y.xml\nU001/1/5:4/3/1/T:\\a.xml\n");

    // The unterminated line is the one replaced, or one that stays behind a replaced one.
    World::WriteFile(File(), "U001/1/5:4/3/1/T:\\a.xml\nU002/1/5:1/2/2/T:\\x.xml");
    ASSERT_EQ(Save("U001", 1, 5, 9, 9, 1, "T:\\n.xml"), 1);
    EXPECT_EQ(World::ReadFile(File()), "U002/1/5:1/2/2/T:\\x.xml\nU001/1/5:9/9/1/T:\\n.xml\n");
    World::WriteFile(File(), "U002/1/5:1/2/2/T:\\x.xml\nU001/1/5:4/3/1/T:\\a.xml");
    ASSERT_EQ(Save("U001", 1, 5, 9, 9, 1, "T:\\n.xml"), 1);
    EXPECT_EQ(World::ReadFile(File()), "U002/1/5:1/2/2/T:\\x.xml\nU001/1/5:9/9/1/T:\\n.xml\n");
}

// The same conditions saved again, their line already the last: the file stays the very file
// it was. A line that must move to the end, or any change, replaces it.
TEST_F(SettingsFileTest, ASaveThatChangesNothingLeavesTheFileAsItIs) {
    ASSERT_EQ(Save("U002", 1, 5, 1, 2, 2, "T:\\x.xml"), 1);
    ASSERT_EQ(Save("U001", 1, 5, 4, 3, 1, "T:\\a.xml"), 1);
    const std::string content = World::ReadFile(File());
    // The file's time set far back: any write or replacement gives it the present one.
    const auto longAgo = fs::last_write_time(File()) - std::chrono::hours(24 * 365);
    fs::last_write_time(File(), longAgo);
#ifndef _WIN32
    auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(File().c_str(), &st), 0);
        return st.st_ino;
    };
    const auto before = inode();
#endif
    ASSERT_EQ(Save("U001", 1, 5, 4, 3, 1, "T:\\a.xml"), 1);
    EXPECT_EQ(fs::last_write_time(File()), longAgo);
#ifndef _WIN32
    EXPECT_EQ(inode(), before);
#endif
    EXPECT_EQ(World::ReadFile(File()), content);

    ASSERT_EQ(Save("U002", 1, 5, 1, 2, 2, "T:\\x.xml"), 1);  // the same line, moved last
    EXPECT_NE(fs::last_write_time(File()), longAgo);
#ifndef _WIN32
    EXPECT_NE(inode(), before);
#endif
    EXPECT_EQ(World::ReadFile(File()), "U001/1/5:4/3/1/T:\\a.xml\nU002/1/5:1/2/2/T:\\x.xml\n");
}

TEST_F(SettingsFileTest, JapanesePathsKeepTheirBytes) {
    const std::string path = Sj("C:\\帳表\\ソフト\\決算.xml");
    ASSERT_EQ(Save("U001", 1, 5, 4, 3, 1, path.c_str()), 1);
    EXPECT_EQ(World::ReadFile(File()), "U001/1/5:4/3/1/" + path + "\n");
    EXPECT_EQ(Load("U001", 1, 5)->outputPath, path);
}

TEST_F(SettingsFileTest, UnreadableFileIsNeitherReadNorReplaced) {
    // A folder where the file should be.
    fs::create_directories(File() / "inner");
    EXPECT_FALSE(Load("U001", 1, 5));
    EXPECT_EQ(Save("U001", 1, 5, 4, 3, 1, "T:\\a.xml"), 0);
    EXPECT_TRUE(fs::is_directory(File() / "inner"));
}

TEST_F(SettingsFileTest, SaveThatFailsMidwayLeavesTheOldFile) {
    FSX_SKIP_ON_WINDOWS("a file size limit (setrlimit) makes the writes fail");
#ifndef _WIN32
    fs::create_directories(File().parent_path());
    std::string old;
    for (int i = 0; i < 2000; ++i) {
        old += "USER" + std::to_string(i) + "/1/5:4/3/1/T:\\" + std::string(40, 'x') + ".xml\n";
    }
    World::WriteFile(File(), old);

    // Writes beyond 16 KiB fail (as on a full disk) also for root; the new file is about as
    // long as the old one, so the write breaks off in the middle.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int result = Save("USER7", 1, 5, 9, 9, 2, "T:\\new.xml");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(World::ReadFile(File()), old);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(File().parent_path())) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // The lock file of the saves stays; no partial file does.
    EXPECT_EQ(names, (std::vector<std::string>{"FsExportStd.env", "FsExportStd.env.lock"}));
    EXPECT_EQ(Load("USER7", 1, 5)->startMonth, 4);
#endif
}

TEST(SettingsFileWorld, ReadOnlySettingsDriveLeavesTheFile) {
    FSX_SKIP_ON_WINDOWS("a drive mapped read-only");
    World world("T:\\out\\", "R:\\cfg\\");
    fs::create_directories(world.Posix("r", "cfg"));
    World::WriteFile(world.Posix("r", "cfg/FsExportStd.env"), "U001/1/5:4/3/1/T:\\a.xml\n");
    EXPECT_EQ(Save("U001", 1, 5, 9, 9, 2, "T:\\b.xml"), 0);
    EXPECT_EQ(World::ReadFile(world.Posix("r", "cfg/FsExportStd.env")),
              "U001/1/5:4/3/1/T:\\a.xml\n");
    EXPECT_EQ(Load("U001", 1, 5)->outputPath, "T:\\a.xml");

    // A missing settings folder on a read-only drive cannot be made: nothing is left behind.
    World other("T:\\out\\", "R:\\new\\cfg\\");
    EXPECT_EQ(Save("U001", 1, 5, 9, 9, 2, "T:\\b.xml"), 0);
    EXPECT_FALSE(fs::exists(other.Posix("r", "new")));
}

TEST(SettingsFileWorld, NoSettingsFolderFromTheHost) {
    World world("T:\\out\\", "");
    EXPECT_EQ(Save("U001", 1, 5, 4, 3, 1, "T:\\a.xml"), 0);
    EXPECT_FALSE(Load("U001", 1, 5));
}

TEST(SettingsFileWorld, NestedSettingsFolderIsMadeOnTheFirstSave) {
    World world("T:\\out\\", "T:\\cfg\\deep\\er\\");
    ASSERT_EQ(Save("U001", 1, 5, 4, 3, 1, "T:\\a.xml"), 1);
    EXPECT_EQ(World::ReadFile(world.Posix("t", "cfg/deep/er/FsExportStd.env")),
              "U001/1/5:4/3/1/T:\\a.xml\n");
}

// The settings file shared by the processes of a test: a folder that each process reaches as
// drive S: (the folder itself on Windows).
class SharedSettingsFolder {
  public:
    explicit SharedSettingsFolder(const fs::path& folder)
        : folder_(folder), drive_(scoped_.Get(), 'S', folder) {}
    const fs::path& Folder() const { return folder_; }
    // The folder in Windows form, with its final backslash.
    const std::string& Windows() const { return drive_.Root(); }
    bool Save(const std::string& user, int round) const {
        fsx::dialogs::SettingsRecord r{static_cast<std::int16_t>(round), 3, 1, "T:\\a.xml"};
        return fsx::dialogs::SaveSettingsRecord(Windows(), fsx::dialogs::SettingsKey(user, 1, 5),
                                                r);
    }
    std::optional<fsx::dialogs::SettingsRecord> Load(const std::string& user) const {
        return fsx::dialogs::LoadSettingsRecord(Windows(), fsx::dialogs::SettingsKey(user, 1, 5));
    }

  private:
    fs::path folder_;
    fsx::platform::ScopedPathMapping scoped_{fsx::platform::PathMapping()};
    fsx::testing::TestDrive drive_;
};

constexpr int kRounds = 25;

// The part a process started by one of these tests plays: "save USER FOLDER" saves the user's
// line kRounds times and ends with the last round it saved (0: none); "hold FOLDER" takes the
// settings file's lock, says so with FOLDER/held and keeps it until FOLDER/release appears.
int PlaySettingsRole(const std::string& role) {
    const std::size_t space = role.find(' ');
    const std::string kind = role.substr(0, space);
    std::string rest = space == std::string::npos ? std::string() : role.substr(space + 1);
    if (kind == "save") {
        const std::size_t at = rest.find(' ');
        const std::string user = rest.substr(0, at);
        const SharedSettingsFolder shared(fs::path(rest.substr(at + 1)));
        int lastSaved = 0;
        for (int round = 1; round <= kRounds; ++round)
            if (shared.Save(user, round)) lastSaved = round;
        return lastSaved;
    }
    if (kind == "hold") {
        const SharedSettingsFolder shared{fs::path(rest)};
        bool released = false;
        std::string error;
        fsx::platform::UpdateFileWhole(
            fsx::dialogs::SettingsFilePath(shared.Windows()),
            [&](const std::string*) -> std::optional<std::string> {
                World::WriteFile(shared.Folder() / "held", "");
                released = fsx::testing::WaitForFile(shared.Folder() / "release",
                                                     std::chrono::seconds(60));
                return std::nullopt;
            },
            std::chrono::seconds(5), error);
        return released ? 0 : 1;
    }
    return 99;
}

// Several users save at once, each in a process of its own: every user's line stays, with
// the round of that user's last save. A save that does not get the lock in time fails
// silently by design (a loaded machine may make one wait that long), so each process reports
// the last round it saved and the file must hold exactly that.
TEST(SettingsFileProcesses, ConcurrentSavesOfSeveralProcessesKeepEveryLine) {
    if (const auto role = fsx::testing::TestRole()) std::_Exit(PlaySettingsRole(*role));
    constexpr int kUsers = 4;
    const fsx::testing::TempDir dir("fsx-settings");
    const SharedSettingsFolder shared(dir.Path());
    std::vector<fsx::testing::StartedProgram> savers;
    for (int u = 0; u < kUsers; ++u) {
        savers.push_back(fsx::testing::StartTestRole("save USER" + std::to_string(u) + " " +
                                                     dir.Path().string()));
        ASSERT_TRUE(savers.back().Started());
    }
    std::vector<int> lastSaved;
    for (auto& saver : savers) {
        lastSaved.push_back(saver.Wait());
        EXPECT_GT(lastSaved.back(), 0) << "no save of a user succeeded";
        EXPECT_LE(lastSaved.back(), kRounds) << "a saving process did not end by itself";
    }
    for (int u = 0; u < kUsers; ++u) {
        const std::string user = "USER" + std::to_string(u);
        const auto record = shared.Load(user);
        ASSERT_TRUE(record) << user << "'s line is lost";
        EXPECT_EQ(record->startMonth, lastSaved[static_cast<std::size_t>(u)]) << user;
    }
}

// Another process holds the lock for good: the save gives up after a few seconds, silently,
// and the file stays as it was.
TEST(SettingsFileProcesses, ASaveThatCannotHaveTheLockFails) {
    if (const auto role = fsx::testing::TestRole()) std::_Exit(PlaySettingsRole(*role));
    const fsx::testing::TempDir dir("fsx-settings");
    const SharedSettingsFolder shared(dir.Path());
    const fs::path file = dir.Path() / fsx::edition::SettingsFileName();
    World::WriteFile(file, "U001/1/5:4/3/1/T:\\a.xml\n");
    fsx::testing::StartedProgram holder =
        fsx::testing::StartTestRole("hold " + dir.Path().string());
    ASSERT_TRUE(fsx::testing::WaitForFile(dir.Path() / "held", std::chrono::seconds(60)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(shared.Save("U002", 9));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    World::WriteFile(dir.Path() / "release", "");
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_EQ(World::ReadFile(file), "U001/1/5:4/3/1/T:\\a.xml\n");
    EXPECT_TRUE(shared.Save("U002", 9));
    EXPECT_EQ(shared.Load("U002")->startMonth, 9);
}

#ifndef _WIN32
// The body in a process of its own; its exit status, or -1 when it did not end within the
// time (it is killed then), so that a program that waits for good fails the test instead.
int InChild(const std::function<int()>& body, std::chrono::seconds limit) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// A named pipe in place of the settings file: no record and a failed save, without waiting
// for a writer that never comes; the pipe stays.
TEST_F(SettingsFileTest, ANamedPipeIsNoSettingsFile) {
    FSX_SKIP_ON_WINDOWS("no named pipe can stand in a folder on Windows");
#ifndef _WIN32
    fs::create_directories(File().parent_path());
    ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
    EXPECT_EQ(InChild([] { return Load("U001", 1, 5) ? 1 : 0; }, std::chrono::seconds(10)), 0);
    EXPECT_EQ(
        InChild([] { return Save("U001", 1, 5, 4, 3, 1, "T:\\a.xml"); }, std::chrono::seconds(10)),
        0);
    EXPECT_TRUE(fs::is_fifo(File()));
#endif
}

// The settings file with a second name is written in place, so both names see the lines; one
// reached through a link: the file it names gets the lines, the link stays.
TEST_F(SettingsFileTest, ALinkStaysALinkAndASecondNameSeesTheLines) {
    fs::create_directories(File().parent_path());
    const fs::path shared = File().parent_path() / "shared" / "all.env";
    fs::create_directories(shared.parent_path());
    World::WriteFile(shared, "U001/1/5:4/3/1/T:\\a.xml\n");
    fs::create_hard_link(shared, File());
    ASSERT_EQ(Save("U003", 1, 5, 1, 2, 1, "T:\\c.xml"), 1);
    if (!fsx::testing::kWindows) {  // the Windows runtime's stat counts one link always
        EXPECT_EQ(fs::hard_link_count(shared), 2u);
    }
    EXPECT_EQ(World::ReadFile(shared), "U001/1/5:4/3/1/T:\\a.xml\nU003/1/5:1/2/1/T:\\c.xml\n");
    EXPECT_EQ(World::ReadFile(shared), World::ReadFile(File()));
    EXPECT_EQ(Load("U003", 1, 5)->outputPath, "T:\\c.xml");

    if (fsx::testing::kWindows) return;  // no symbolic links for everyone on Windows
    fs::remove(File());
    fs::create_symlink("shared/all.env", File());
    ASSERT_EQ(Save("U002", 1, 5, 9, 9, 2, "T:\\b.xml"), 1);
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(World::ReadFile(shared),
              "U001/1/5:4/3/1/T:\\a.xml\nU003/1/5:1/2/1/T:\\c.xml\nU002/1/5:9/9/2/T:\\b.xml\n");
}

// A run started by the host saves no path: the one remembered at initialisation is kept,
// whatever output this run used.
TEST_F(SettingsFileTest, HostStartKeepsTheRememberedPath) {
    fs::create_directories(File().parent_path());
    World::WriteFile(File(), "U001/1/5:4/3/1/T:\\out\\before.xml\n");
    for (const bool hostFixed : {true, false}) {
        ConditionsDialog d;
        For(d, "U001", 1, 5);
        d.periodStart = 20250401;
        d.periodEnd = 20260331;
        d.companiesActLevel = 1;
        if (hostFixed) d.hostOutputPath = W("T:\\out\\host.xml");
        fsx::framework::script::ScriptSession session(
            WorldScript(hostFixed ? "key F12\n" : "set 1015 T:\\out\\chosen.xml\nkey F12\n"));
        ASSERT_EQ(d.DoModal(), 1002);
        EXPECT_EQ(d.rememberedPath, "T:\\out\\before.xml");
        ASSERT_EQ(d.SaveSettings(5, 6, 2, nullptr), 1);
        EXPECT_EQ(World::ReadFile(File()), "U001/1/5:5/6/2/T:\\out\\before.xml\n");
        World::WriteFile(File(), "U001/1/5:4/3/1/T:\\out\\before.xml\n");
    }

    // Without a record there is nothing remembered: the line gets an empty path.
    ConditionsDialog d;
    For(d, "U009", 1, 5);
    d.periodStart = 20250401;
    d.periodEnd = 20260331;
    d.companiesActLevel = 1;
    d.hostOutputPath = W("T:\\out\\host.xml");
    fsx::framework::script::ScriptSession session("key F12\n");
    ASSERT_EQ(d.DoModal(), 1002);
    ASSERT_EQ(d.SaveSettings(4, 3, 1, nullptr), 1);
    EXPECT_EQ(World::ReadFile(File()), "U001/1/5:4/3/1/T:\\out\\before.xml\nU009/1/5:4/3/1/\n");
}

}  // namespace
