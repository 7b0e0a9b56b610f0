// The host's folders: from the store's host.folders, else the platform's defaults.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/PathMapping.h"
#include "framework/cp932/Cp932.h"
#include "host/ClFileMgr.h"
#include "tests/host/HostFixture.h"

namespace {

using fsx::testing::HostTest;
using fsx::testing::SmallCompany;

using FileMgrTest = HostTest;

// Asks ClFileMgr for folder texts by type, first from a store that lists them and then from one
// that does not. The connection comes first, since the answers depend on the store it opened.
TEST_F(FileMgrTest, FoldersComeFromTheStore) {
    Connect();
    ClFileMgr* files = ClFileMgr::Inst();
    EXPECT_EQ(std::string(files->GetAppFolderPath(ClFileMgr::_FolderType_Output)),
              fsx::cp932::FromUtf8("C:\\帳表\\出力\\"));
    // The store holds an empty text for this type. That counts as an answer, so the platform
    // default does not step in.
    EXPECT_EQ(std::string(files->GetAppFolderPath(ClFileMgr::_FolderType_Settings)), "");
    EXPECT_EQ(std::string(files->GetAppFolderPath(static_cast<ClFileMgr::_FolderType>(2))), "");
}

TEST_F(FileMgrTest, AMissingTypeTakesThePlatformDefault) {
    auto doc = SmallCompany();
    doc["host"].erase("folders");
    Connect(doc);
    const auto& paths = fsx::platform::Paths();
    // The pointer is kept, not a copy, because the last check compares addresses: a second call
    // must return the same text.
    const char* output = ClFileMgr::Inst()->GetAppFolderPath(ClFileMgr::_FolderType_Output);
    const char* settings = ClFileMgr::Inst()->GetAppFolderPath(ClFileMgr::_FolderType_Settings);
    EXPECT_EQ(std::string(output), paths.DocumentsFolder());
    EXPECT_EQ(std::string(settings), paths.ConfigFolder());
    EXPECT_TRUE(fsx::cp932::EndsWithBackslash(settings)) << settings;
    // The texts stay the host's, unchanged, for the program's lifetime.
    EXPECT_EQ(ClFileMgr::Inst()->GetAppFolderPath(ClFileMgr::_FolderType_Output), output);
}

}  // namespace
