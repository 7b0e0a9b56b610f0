// fsexport-store as people use it: exit statuses, fault lines on stderr, export and list.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"
#include "tests/support/Platform.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

using fsx::testing::ReadFile;
using fsx::testing::TempDir;
using fsx::testing::WriteFile;

// Runs the built command-line program as a separate process and judges it only from outside: exit
// status, the two output streams and the files left behind. Most tests start from kDocument,
// change it as text or as parsed JSON, write it into a temporary directory and import it, then
// export or list the store. RunTool sends both streams to fixed file names in that directory, so a
// test has to read them before its next run.
const std::string kTool =
    fsx::testing::BuildPath("bin/fsexport-store") + fsx::testing::kExecutableSuffix;

// arguments as in a shell ('quoted' words kept whole); standard output to out, errors to err.
int RunTool(const std::string& arguments, const TempDir& dir) {
    // Callers put paths in single quotes so that a space in the temporary directory's name doesn't
    // split one argument into two.
    return fsx::testing::RunProgram(kTool, fsx::testing::SplitArguments(arguments), dir.File("out"),
                                    dir.File("err"));
}

// The document has to import without a warning, since the warning cases below expect exactly the
// one line that their own change causes. The second selection, 5, therefore matches data_no 5. The
// spelling of "side": 1, with its single space, is also searched for as text by the next test but
// one.
const char* const kDocument = R"({"format": "fsexport-store", "version": 1, "current_user": "U001",
  "users": [ { "id": "U001", "selected": [1, 5] } ],
  "data_sets": [ { "data_id": "D0005", "data_no": 5, "company_name": "株式会社サンプル",
    "period_start": 20250401, "period_end": 20260331,
    "accounts": [ { "key": 1, "name": "現金", "side": 1, "code": "0x80880100" } ] } ] })";

TEST(FsExportStoreTool, ImportsExportsAndLists) {
    TempDir dir;
    WriteFile(dir.File("doc.json"), kDocument);
    const std::string db = dir.File("company.db");
    // The later steps need the store that this run makes, so a failure ends the test here.
    ASSERT_EQ(RunTool("import '" + dir.File("doc.json") + "' '" + db + "'", dir), 0);
    EXPECT_EQ(ReadFile(dir.File("err")), "");
    ASSERT_EQ(RunTool("export '" + db + "'", dir), 0);
    const auto exported = nlohmann::json::parse(ReadFile(dir.File("out")));
    // The code returns as a hexadecimal string, in the same form as in the imported document.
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
    // The 9 characters replaced are exactly "side": 1, quotes included. The new text puts two bad
    // values into one account, to show that reading goes on after the first fault.
    broken.replace(broken.find("\"side\": 1"), 9, "\"side\": -1, \"row_kind\": 999");
    WriteFile(dir.File("doc.json"), broken);
    EXPECT_EQ(
        RunTool("import '" + dir.File("doc.json") + "' '" + dir.File("company.db") + "'", dir), 1);
    // The faults don't follow the order of the text: side stands before row_kind in the document
    // but is reported after it. Each line names the account by index, key and name.
    EXPECT_EQ(
        ReadFile(dir.File("err")),
        "data_sets[0].accounts[0] (key 1 現金).row_kind: must be an integer from -128 to 127\n"
        "data_sets[0].accounts[0] (key 1 現金).side: must be an integer from 0 to 255\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("company.db")));
}

// However many faults a document has, stderr shows the first hundred and how many more.
TEST(FsExportStoreTool, AtMostAHundredFaultLinesThenHowManyMore) {
    TempDir dir;
    auto doc = nlohmann::json::parse(kDocument);
    auto& accounts = doc["data_sets"][0]["accounts"];
    // The account already present is valid and keeps index 0, so the faulty ones take indexes 1 to
    // 130 with keys 10 to 139. Each has one fault, as 300 is above 255.
    for (int i = 0; i < 130; ++i) {
        accounts.push_back({{"key", i + 10}, {"name", "a"}, {"side", 300}, {"code", 1}});
    }
    WriteFile(dir.File("doc.json"), doc.dump());
    EXPECT_EQ(RunTool("import '" + dir.File("doc.json") + "' '" + dir.File("c.db") + "'", dir), 1);
    const std::string err = ReadFile(dir.File("err"));
    std::vector<std::string> lines;
    // Only text ended by a newline counts as a line, so the closing summary must end with one too.
    for (std::size_t p = 0, n; (n = err.find('\n', p)) != std::string::npos; p = n + 1) {
        lines.push_back(err.substr(p, n - p));
    }
    // 130 faults give 100 lines and one summary. The hundredth line comes from i = 99, which is
    // index 100 with key 109, and 130 - 100 leaves the 30 of the summary.
    ASSERT_EQ(lines.size(), 101u) << err;
    EXPECT_EQ(lines[0],
              "data_sets[0].accounts[1] (key 10 a).side: must be an integer from 0 to 255");
    EXPECT_EQ(lines[99],
              "data_sets[0].accounts[100] (key 109 a).side: must be an integer from 0 to 255");
    EXPECT_EQ(lines[100], "and 30 more faults");
}

// Documents that import cleanly but surprise a run: one "warning:" line each, the store made
// all the same; --strict makes them faults and makes nothing; list shows them too.
TEST(FsExportStoreTool, WarningsForDocumentsThatWillSurprise) {
    struct Case {
        const char* name;
        // Each change edits a freshly parsed copy of kDocument, so it needs only the lines that
        // provoke its warning.
        std::function<void(nlohmann::json&)> change;
        std::string warning;  // the one warning line, without "warning: "
        bool underDataSet;    // where list shows it
    };
    const std::string ds = "data_sets[0] (data_id D0005)";
    const Case cases[] = {
        {"selection names no data set", [](nlohmann::json& j) { j["users"][0]["selected"][1] = 7; },
         "users[0] (id U001).selected[1]: the current user's selection 7 names no data_no of "
         "data_sets: the program will refuse it as a data set not converted to the Companies Act",
         false},
        {"a section missing",
         [](nlohmann::json& j) {
             // The headings 01, 03, 04 stand in places 01, 02, 03. The first agrees with its place
             // and isn't mentioned; the other two are reported with the place they are taken for.
             j["data_sets"][0]["texts"]["100"] =
                 "InputMode=1\r\n[Note_01]\r\nDisp=1\r\n[Note_03]\r\nDisp=0\r\n[Note_04]\r\nDisp="
                 "1\r\n";
         },
         ds + ".texts[\"100\"]: the notes sections are read by position, not by name: [Note_03] "
              "as [Note_02], [Note_04] as [Note_03] (each switches the note group of its place)",
         true},
        {"sections numbered from 00 out of order",
         [](nlohmann::json& j) {
             // Here the first heading is 00, so places count from 00: 02 stands in place 01, and
             // 01 in place 02. Numbering from 00 causes no warning by itself.
             j["data_sets"][0]["texts"]["100"] =
                 "InputMode=1\r\n[Note_00]\r\nDisp=1\r\n[Note_02]\r\nDisp=0\r\n[Note_01]\r\nDisp="
                 "1\r\n";
         },
         ds + ".texts[\"100\"]: the notes sections are read by position, not by name: [Note_02] "
              "as [Note_01], [Note_01] as [Note_02] (each switches the note group of its place)",
         true},
        {"notes but no Note= switch",
         [](nlohmann::json& j) {
             // The settings and the notes are in order here, so the 0 after Note= is the only
             // cause: the key being present is not enough, its value must be above 0.
             j["data_sets"][0]["texts"] = {{"0", "Note=0\r\n"},
                                           {"100", "InputMode=1\r\n[Note_01]\r\nDisp=1\r\n"},
                                           {"1000", "<ID>1010010\r\n<Line>注記\r\n"}};
         },
         ds + ".texts[\"1000\"]: holds notes, but none are exported: texts[\"0\"] has no "
              "\"Note=\" above 0",
         true},
        {"notes but no settings text",
         [](nlohmann::json& j) {
             // The first switch is on this time and text 100 is absent, which has to read the same
             // as an InputMode that isn't above 0.
             j["data_sets"][0]["texts"] = {{"0", "Note=1\r\n"}, {"1000", "<ID>1010010\r\n"}};
         },
         ds + ".texts[\"1000\"]: holds notes, but none are exported: texts[\"100\"] has no "
              "\"InputMode\" above 0",
         true},
        {"an unknown note id",
         [](nlohmann::json& j) {
             // The unknown id stands behind an escaped tag, which shows that the escaped form is
             // read as a tag as well. It is on the third line of the text, and the known id on the
             // first causes no warning.
             j["data_sets"][0]["texts"] = {
                 {"0", "Note=1\r\n"},
                 {"100", "InputMode=1\r\n[Note_01]\r\nDisp=1\r\n"},
                 {"1000", "<ID>1010010\r\n<Line>a\r\n&lt;ID&gt;1234567\r\n"}};
         },
         ds + ".texts[\"1000\"]: line 3: note id 1234567 is not a note that the report knows; it "
              "is not exported",
         true},
        {"a key twice",
         [](nlohmann::json& j) {
             // The code differs from that of the first account, so the repeated key is the only
             // thing to warn about.
             j["data_sets"][0]["accounts"].push_back(
                 {{"key", 1}, {"name", "小口現金"}, {"side", 1}, {"code", "0x80880200"}});
         },
         "data_sets[0].accounts[1] (key 1 小口現金).key: is also the key of "
         "data_sets[0].accounts[0] (key 1 現金)",
         true},
        {"a section row shadowed by the code of an account before it",
         [](nlohmann::json& j) {
             // The key is new and only the code repeats. It matters because this row has kind 1;
             // the end of the test shows that two ordinary accounts may share a code.
             j["data_sets"][0]["accounts"].push_back({{"key", 2},
                                                      {"name", "流動資産"},
                                                      {"row_kind", 1},
                                                      {"side", 1},
                                                      {"code", "0x80880100"}});
         },
         "data_sets[0].accounts[1] (key 2 流動資産).code: 0x80880100 is also the code of "
         "data_sets[0].accounts[0] (key 1 現金), which the report finds first: this row's label "
         "and amount are not used",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty directory, because the store of the case before would break the
        // check that a strict import makes none.
        TempDir dir;
        auto doc = nlohmann::json::parse(kDocument);
        c.change(doc);
        WriteFile(dir.File("doc.json"), doc.dump());
        const std::string db = dir.File("company.db");
        const std::string paths = "'" + dir.File("doc.json") + "' '" + db + "'";
        // The strict import has to come first: once the plain import has run, the store exists and
        // its absence can no longer be checked.
        ASSERT_EQ(RunTool("import --strict " + paths, dir), 1);
        // Under --strict the same text appears without the "warning: " prefix. Comparing the whole
        // stream also proves that nothing else was reported.
        EXPECT_EQ(ReadFile(dir.File("err")), c.warning + "\n");
        EXPECT_FALSE(std::filesystem::exists(db));
        ASSERT_EQ(RunTool("import " + paths, dir), 0);
        EXPECT_EQ(ReadFile(dir.File("err")), "warning: " + c.warning + "\n");
        ASSERT_EQ(RunTool("list '" + db + "'", dir), 0);
        const std::string listing = ReadFile(dir.File("out"));
        const std::size_t at = listing.find("    warning: " + c.warning + "\n");
        // This stops the case if the warning isn't found, since comparing npos as a position below
        // would mean nothing.
        ASSERT_NE(at, std::string::npos) << listing;
        // The position tells where the warning was printed: after the "data sets:" heading if it
        // concerns a data set, before it if it concerns a user.
        EXPECT_EQ(at > listing.find("data sets:"), c.underDataSet) << listing;
    }
    // Two accounts of one code are ordinary line items (the report lists both): no warning.
    TempDir dir;
    // Strict mode is the sharper test here: status 0 together with an empty error stream shows
    // that there was neither a fault nor a warning.
    auto doc = nlohmann::json::parse(kDocument);
    doc["data_sets"][0]["accounts"].push_back(
        {{"key", 2}, {"name", "現金（本社）"}, {"side", 1}, {"code", "0x80880100"}});
    WriteFile(dir.File("doc.json"), doc.dump());
    EXPECT_EQ(
        RunTool("import --strict '" + dir.File("doc.json") + "' '" + dir.File("c.db") + "'", dir),
        0);
    EXPECT_EQ(ReadFile(dir.File("err")), "");
}

TEST(FsExportStoreTool, HelpAndVersion) {
    TempDir dir;
    EXPECT_EQ(RunTool("--help", dir), 0);
    // rfind with position 0 can match only at the start, so this checks a prefix; help that was
    // asked for goes to standard output.
    EXPECT_EQ(ReadFile(dir.File("out")).rfind("usage: fsexport-store import [--strict]", 0), 0u);
    EXPECT_EQ(ReadFile(dir.File("err")), "");
    EXPECT_EQ(RunTool("--version", dir), 0);
    const std::string version = ReadFile(dir.File("out"));
    EXPECT_EQ(version.rfind("fsexport-store ", 0), 0u);
    // The first newline is also the last character, so the version is exactly one line.
    EXPECT_EQ(version.find('\n'), version.size() - 1);
    // Status 2 stands for a wrong command line and status 1 for work that failed. With no
    // arguments the usage text goes to the error stream.
    EXPECT_EQ(RunTool("", dir), 2);
    EXPECT_NE(ReadFile(dir.File("err")).find("usage:"), std::string::npos);
}

// A named pipe in the place of the document or the store is refused at once.
TEST(FsExportStoreTool, PipesAndFoldersAreRefusedWithoutWaiting) {
    FSX_SKIP_ON_WINDOWS("no named pipe can stand in a folder on Windows");
#ifndef _WIN32
    TempDir dir;
    // Opening a named pipe for reading normally blocks until a writer appears, and none ever does
    // here. A program that opened it before checking its type would hang the test.
    const std::string fifo = dir.File("pipe");
    // Mode 0600 gives the user running the test access, so a refusal comes from the kind of file
    // and not from its permissions.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string arguments;
        std::string error;
    } cases[] = {
        {"import '" + fifo + "' '" + dir.File("c.db") + "'", fifo + ": is not a regular file"},
        {"import '" + dir.Path().string() + "' '" + dir.File("c.db") + "'",
         dir.Path().string() + ": is a directory"},
        {"export '" + fifo + "'", fifo + ": is not a regular file"},
        {"list '" + fifo + "'", fifo + ": is not a regular file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunTool(c.arguments, dir), 1) << c.arguments;
        EXPECT_EQ(ReadFile(dir.File("err")), "fsexport-store: " + c.error + "\n") << c.arguments;
    }
    // Two of the cases are imports to this path, and neither may leave a store behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("c.db")));
#endif
}

TEST(FsExportStoreTool, UnreadableInputsAndBadUsage) {
    TempDir dir;
    EXPECT_EQ(RunTool("export '" + dir.File("missing.db") + "'", dir), 1);
    // The message has to name the file, so that a user with several paths can tell which one
    // failed.
    EXPECT_NE(ReadFile(dir.File("err")).find(dir.File("missing.db")), std::string::npos);
    EXPECT_EQ(RunTool("import '" + dir.File("missing.json") + "' '" + dir.File("x.db") + "'", dir),
              1);
    // An unknown command and a missing second path are both usage errors, hence status 2, unlike
    // the missing files above.
    EXPECT_EQ(RunTool("frobnicate", dir), 2);
    EXPECT_EQ(RunTool("import only-one-argument", dir), 2);
    // A number beyond a double is one line and a rejected document, not an abort.
    WriteFile(dir.File("big.json"), "[1e400]");
    // A double ends near 1.8e308, so 1e400 doesn't fit. Column 6 is the last digit of the number,
    // counting the bracket as column 1.
    EXPECT_EQ(RunTool("import '" + dir.File("big.json") + "' '" + dir.File("x.db") + "'", dir), 1);
    EXPECT_EQ(ReadFile(dir.File("err")),
              "(document): line 1, column 6: the number '1e400' is beyond the range of the "
              "document's numbers\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.db")));
}

}  // namespace
