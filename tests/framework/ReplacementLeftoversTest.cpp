// What replacements killed on Windows leave: a writer holds its new file open, shared with
// nobody, while it writes, and runs as a process of the number in its name until its rename, so
// the next replacement in the folder removes every such file that nobody holds and whose number
// no process has (neither 1 nor 4194303 is a Windows process's number: they go in fours). (The
// POSIX rule of process numbers and locks is AtomicFileTest's.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/AtomicFile.h"
#include "tests/support/Platform.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using fsx::testing::TempDir;

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Replace(const fs::path& path, const std::string& bytes) {
    fsx::platform::FileReplacement r;
    std::string error;
    return r.Begin(path, error) && r.Write(bytes, error) && r.Commit(error);
}

TEST(ReplacementLeftovers, OnlyTheFilesThatAWriterHoldsStay) {
    if (!fsx::testing::kWindows) GTEST_SKIP() << "the POSIX rule is AtomicFileTest's";
    TempDir dir;
    // A writer of this process, alive and in the middle of its file.
    fsx::platform::FileReplacement writing;
    std::string error;
    ASSERT_TRUE(writing.Begin(dir.Path() / "report.xml", error)) << error;
    ASSERT_TRUE(writing.Write("half", error)) << error;
    const std::vector<std::string> whileWriting = Names(dir.Path());
    ASSERT_EQ(whileWriting.size(), 1u);
    ASSERT_EQ(whileWriting[0].rfind("~FsExport-", 0), 0u) << whileWriting[0];

    // Leftovers that nobody holds, of numbers that no process has (1 is init's on POSIX); and
    // files of other names.
    dir.Write("~FsExport-1-abc123.tmp", "killed");
    dir.Write("~FsExport-4194303-abc123.tmp", "killed");
    dir.Write("~fsx0000.tmp", "earlier naming");
    dir.Write("~FsExport-x-abc123.tmp", "not of our naming");
    ASSERT_TRUE(Replace(dir.Path() / "other.xml", "other"));
    std::vector<std::string> kept = {whileWriting[0], "other.xml", "~FsExport-x-abc123.tmp",
                                     "~fsx0000.tmp"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(dir.Path()), kept);

    // Its writer ends the replacement whole.
    ASSERT_TRUE(writing.Write(" and the rest", error)) << error;
    ASSERT_TRUE(writing.Commit(error)) << error;
    EXPECT_EQ(fsx::testing::ReadFile(dir.Path() / "report.xml"), "half and the rest");
}

}  // namespace
