// fsexport-store as people use it: exit statuses, fault lines on stderr, export and list.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/store/TempDir.h"

namespace {

using fsx::testing::ReadFile;
using fsx::testing::TempDir;
using fsx::testing::WriteFile;

const std::string kTool = std::string(FSX_BINARY_DIR) + "/bin/fsexport-store";

int RunTool(const std::string& arguments, const TempDir& dir) {
    const std::string command =
        "'" + kTool + "' " + arguments + " >'" + dir.File("out") + "' 2>'" + dir.File("err") + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* const kDocument = R"({"format": "fsexport-store", "version": 1, "current_user": "U001",
  "users": [ { "id": "U001", "selected": [1, 5] } ],
  "data_sets": [ { "data_id": "D0005", "data_no": 5, "company_name": "株式会社サンプル",
    "period_start": 20250401, "period_end": 20260331,
    "accounts": [ { "key": 1, "name": "現金", "side": 1, "code": "0x80880100" } ] } ] })";

TEST(FsExportStoreTool, ImportsExportsAndLists) {
    TempDir dir;
    WriteFile(dir.File("doc.json"), kDocument);
    const std::string db = dir.File("company.db");
    ASSERT_EQ(RunTool("import '" + dir.File("doc.json") + "' '" + db + "'", dir), 0);
    EXPECT_EQ(ReadFile(dir.File("err")), "");
    ASSERT_EQ(RunTool("export '" + db + "'", dir), 0);
    const auto exported = nlohmann::json::parse(ReadFile(dir.File("out")));
    EXPECT_EQ(exported["data_sets"][0]["accounts"][0]["code"], "0x80880100");
    EXPECT_EQ(exported["data_sets"][0]["company_name"], "株式会社サンプル");
    ASSERT_EQ(RunTool("list '" + db + "'", dir), 0);
    const std::string listing = ReadFile(dir.File("out"));
    EXPECT_NE(listing.find("U001"), std::string::npos);
    EXPECT_NE(listing.find("D0005"), std::string::npos);
}

TEST(FsExportStoreTool, ARejectedDocumentGivesOneLinePerFaultAndStatus1) {
    TempDir dir;
    std::string broken = kDocument;
    broken.replace(broken.find("\"side\": 1"), 9, "\"side\": -1, \"row_kind\": 999");
    WriteFile(dir.File("doc.json"), broken);
    EXPECT_EQ(
        RunTool("import '" + dir.File("doc.json") + "' '" + dir.File("company.db") + "'", dir), 1);
    EXPECT_EQ(ReadFile(dir.File("err")),
              "data_sets[0].accounts[0].row_kind: must be an integer from -128 to 127\n"
              "data_sets[0].accounts[0].side: must be an integer from 0 to 255\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("company.db")));
}

TEST(FsExportStoreTool, UnreadableInputsAndBadUsage) {
    TempDir dir;
    EXPECT_EQ(RunTool("export '" + dir.File("missing.db") + "'", dir), 1);
    EXPECT_NE(ReadFile(dir.File("err")).find(dir.File("missing.db")), std::string::npos);
    EXPECT_EQ(RunTool("import '" + dir.File("missing.json") + "' '" + dir.File("x.db") + "'", dir),
              1);
    EXPECT_EQ(RunTool("frobnicate", dir), 2);
    EXPECT_EQ(RunTool("import only-one-argument", dir), 2);
}

}  // namespace
