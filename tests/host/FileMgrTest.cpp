// The host's folders: from the store's host.folders, else the platform's defaults.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/cp932/Cp932.h"
#include "host/ClFileMgr.h"
#include "tests/host/HostFixture.h"
#include "tests/support/Concat.h"
#include "tests/support/Platform.h"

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
    // POSIX: the XDG folders in Windows form. Windows: the user's documents folder and fsexport
    // in the application-data folder, as the system names them (Wine's prefix has both).
    fsx::testing::ScopedEnvironment documents("XDG_DOCUMENTS_DIR", "/srv/docs");
    fsx::testing::ScopedEnvironment config("XDG_CONFIG_HOME", "/srv/conf");
    std::string expectedOutput = "Z:\\srv\\docs\\";
    std::string expectedSettings = "Z:\\srv\\conf\\fsexport\\";
    if (fsx::testing::kWindows) {
        const char* profile = std::getenv("USERPROFILE");
        const char* appData = std::getenv("APPDATA");
        ASSERT_TRUE(profile != nullptr && appData != nullptr);
        expectedOutput = fsx::testing::Concat({profile, "\\Documents\\"});
        expectedSettings = fsx::testing::Concat({appData, "\\fsexport\\"});
    }
    auto doc = SmallCompany();
    doc["host"].erase("folders");
    Connect(doc);
    const char* output = ClFileMgr::Inst()->GetAppFolderPath(ClFileMgr::_FolderType_Output);
    const char* settings = ClFileMgr::Inst()->GetAppFolderPath(ClFileMgr::_FolderType_Settings);
    EXPECT_EQ(std::string(output), expectedOutput);
    EXPECT_EQ(std::string(settings), expectedSettings);
    // The texts stay the host's, unchanged, for the program's lifetime.
    EXPECT_EQ(ClFileMgr::Inst()->GetAppFolderPath(ClFileMgr::_FolderType_Output), output);
}

}  // namespace
