// The care-business edition keeps its settings in a file of its own name.
#include <gtest/gtest.h>

#include "src/dialogs/ConditionsDialog.h"
#include "src/resources/Edition.h"
#include "tests/dialogs/DialogTestSupport.h"

using namespace fsx::dialogs::testing;

namespace {

TEST(WelEdition, SettingsFileName) {
    EXPECT_STREQ(fsx::edition::SettingsFileName(), "FsExportWel.env");
    World world;
    ConditionsDialog d;
    d.userId = "U001";
    d.selectionNo1 = 1;
    d.selectionNo2 = 5;
    ASSERT_EQ(d.SaveSettings(4, 3, 1, "T:\\a.xml"), 1);
    // User U001 with selections 1 and 5 gives the key "U001/1/5:"; the values 4, 3, 1 and the path
    // follow on the same line.
    EXPECT_EQ(World::ReadFile(world.Posix("t", "cfg/FsExportWel.env")),
              "U001/1/5:4/3/1/T:\\a.xml\n");
    // A save that wrote under both names would fail here.
    EXPECT_FALSE(std::filesystem::exists(world.Posix("t", "cfg/FsExportStd.env")));
    fsx::dialogs::SettingsRecord r;
    // Reading back makes save and load agree on file and key.
    ASSERT_EQ(d.LoadSettings("U001", 1, 5, r), 1);
    EXPECT_EQ(r.outputPath, "T:\\a.xml");
}

}  // namespace
