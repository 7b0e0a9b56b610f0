// Folder chains made level by level, and removed again exactly as far as they were made.
#include <gtest/gtest.h>

#include <filesystem>

#include "src/dialogs/FolderChain.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace fs = std::filesystem;
using fsx::dialogs::CreateFolderChain;
using namespace fsx::dialogs::testing;

namespace {

TEST(FolderChain, MakesEveryMissingLevel) {
    World world;
    EXPECT_TRUE(CreateFolderChain(W("T:\\a\\b\\c\\")));
    EXPECT_TRUE(fs::is_directory(world.Posix("t", "a/b/c")));
    EXPECT_TRUE(CreateFolderChain(W("T:\\a\\b\\c\\")));          // all there already
    EXPECT_TRUE(CreateFolderChain(W("T:\\a\\b\\d\\file.xml")));  // a file name is dropped
    EXPECT_TRUE(fs::is_directory(world.Posix("t", "a/b/d")));
    EXPECT_FALSE(fs::exists(world.Posix("t", "a/b/d/file.xml")));
    EXPECT_TRUE(CreateFolderChain(Sj(W("T:\\帳表\\ソフト\\"))));
    EXPECT_TRUE(fs::is_directory(world.Posix("t", "帳表/ソフト")));
    if (!fsx::testing::kWindows) {  // shares are mapped on POSIX only
        EXPECT_TRUE(CreateFolderChain("\\\\srv\\rw\\x\\y\\"));
        EXPECT_TRUE(fs::is_directory(world.Root() / "rw" / "x" / "y"));
    }
    EXPECT_TRUE(CreateFolderChain(W("T:\\")));
}

TEST(FolderChain, RefusesPathsWithoutRoot) {
    World world;
    EXPECT_FALSE(CreateFolderChain(""));
    EXPECT_FALSE(CreateFolderChain("relative\\folder\\"));
    EXPECT_FALSE(fs::exists(world.Posix("t", "relative")));
    EXPECT_FALSE(CreateFolderChain(W("T:\\") + std::string(300, 'a') + "\\"));
}

TEST(FolderChain, FailureRemovesExactlyTheLevelsItMade) {
    World world;
    fs::create_directories(world.Posix("t", "keep"));
    World::WriteFile(world.Posix("t", "keep/note.txt"), "x");
    const std::string uncreatable = UncreatableFolderName();

    EXPECT_FALSE(CreateFolderChain(W("T:\\keep\\new1\\new2\\") + uncreatable + "\\"));
    EXPECT_TRUE(fs::is_directory(world.Posix("t", "keep")));
    EXPECT_TRUE(fs::exists(world.Posix("t", "keep/note.txt")));
    EXPECT_FALSE(fs::exists(world.Posix("t", "keep/new1")));

    // Levels reached through "..": the level made before it is removed as well.
    EXPECT_FALSE(CreateFolderChain(W("T:\\made\\..\\") + uncreatable + "\\"));
    EXPECT_FALSE(fs::exists(world.Posix("t", "made")));

    // A regular file where a level should be stays as it is.
    World::WriteFile(world.Posix("t", "keep/plain"), "data");
    EXPECT_FALSE(CreateFolderChain(W("T:\\keep\\plain\\sub\\")));
    EXPECT_EQ(World::ReadFile(world.Posix("t", "keep/plain")), "data");
    EXPECT_TRUE(CreateFolderChain(W("T:\\new3\\plain\\")));  // the same name below a folder
    EXPECT_TRUE(fs::is_directory(world.Posix("t", "new3/plain")));

    // A drive letter that names no drive.
    EXPECT_FALSE(CreateFolderChain(W("Q:\\a\\")));
    // A read-only drive refuses the first level, also for root (drives are mapped on POSIX).
    if (!fsx::testing::kWindows) {
        EXPECT_FALSE(CreateFolderChain("R:\\a\\b\\"));
        EXPECT_TRUE(fs::is_empty(world.Root() / "r"));
    }
}

}  // namespace
