/*
 * Writes whole reports into a scratch folder and compares the bytes and the file system state that
 * result; the client name conversion is also tested directly. The fixture prepares a data set with
 * a company name and a fiscal year, and a test then varies the data set, figures, notes or output
 * path before it calls WriteReport. The first tests check content and layout, followed by what
 * happens to links and file modes. The FailedReport tests expect result 0, an untouched old file
 * and no additional names in the folder.
 */
#include "src/report/ReportWriter.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <csignal>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include "framework/PathMapping.h"
#include "framework/cp932/Cp932.h"
#include "host/Records.h"
#include "src/report/NotesElementTable.h"
#include "src/report/XmlOutput.h"
#include "tests/report/ReportFixture.h"
#include "tests/support/Platform.h"

namespace fsx::report::test {
namespace {

namespace fs = std::filesystem;
using fsx::cp932::FromUtf8;

class ReportWriterTest : public ReportTest {
  protected:
    ReportWriterTest() {
        std::string name = FromUtf8("株式会社サンプル商事");
        // The terminating zero is not copied. It is there already, because info is
        // value-initialised before this body runs.
        std::memcpy(info.companyName, name.data(), name.size());
        // Dates are decimal numbers of the form yyyymmdd, and their digits appear unchanged in the
        // report.
        info.periodStart = 20190401;
        info.periodEnd = 20200331;
    }

    // What WriteReport leaves at out.xml; the result is checked against expected.
    std::string Report(int expected = 1) {
        // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
        // returns a value. The file is read even after an unexpected result.
        EXPECT_EQ(writer.WriteReport(folder.Windows("out.xml").c_str(), 3, &info), expected);
        return ReadFile(folder.Posix() / "out.xml");
    }

    // The names in the scratch folder, to see that nothing was left behind.
    std::vector<std::string> FolderContents() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Posix())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives names in no specified order, so they are sorted to allow
        // comparison with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    StDATAINFO info{};
};

TEST_F(ReportWriterTest, WholeReportOfAnEmptyDataSet) {
    // With no figures the containers of the balance sheet and income statement are still written,
    // each as a start and an end tag. The cost schedule and the notes list are absent, because
    // costReportFlag and notesPresent are both 0 here. The comparison covers the entire file, so
    // any change to order, indentation or encoding shows up.
    EXPECT_EQ(Report(), Lines({
                            R"(<?xml version="1.0" encoding="Shift_JIS"?>)",
                            "<REPORT>",
                            "\t<SYSTEM>",
                            "\t\t<GYOUMUPREFIX>QR57</GYOUMUPREFIX>",
                            "\t\t<VERSION>1</VERSION>",
                            "\t\t<FUNCTIONID>3</FUNCTIONID>",
                            "\t\t<CONNECTEDPROGRAMVER>19.00.00</CONNECTEDPROGRAMVER>",
                            "\t\t<PROGRAMNAME>カササギ１９ 総合版</PROGRAMNAME>",
                            "\t\t<PROGRAMVER>19.00.0X</PROGRAMVER>",
                            "\t</SYSTEM>",
                            "\t<BASIC>",
                            "\t\t<KOMONSAKINAME>株式会社サンプル商事</KOMONSAKINAME>",
                            "\t\t<JIGYOUNENDOFROM>20190401</JIGYOUNENDOFROM>",
                            "\t\t<JIGYOUNENDOTO>20200331</JIGYOUNENDOTO>",
                            "\t\t<PATTERN>",
                            "\t\t\t<BS>",
                            "\t\t\t\t<CA>",
                            "\t\t\t\t\t<Doubtful>A2</Doubtful>",
                            "\t\t\t\t</CA>",
                            "\t\t\t\t<PPE>",
                            "\t\t\t\t\t<DepImp>B4</DepImp>",
                            "\t\t\t\t</PPE>",
                            "\t\t\t\t<IOA>",
                            "\t\t\t\t\t<Doubtful>C2</Doubtful>",
                            "\t\t\t\t\t<DepImp>D4</DepImp>",
                            "\t\t\t\t</IOA>",
                            "\t\t\t</BS>",
                            "\t\t\t<PL>",
                            "\t\t\t\t<Sales>E3</Sales>",
                            "\t\t\t\t<Cos>F1</Cos>",
                            "\t\t\t\t<Sga>G1</Sga>",
                            "\t\t\t</PL>",
                            "\t\t</PATTERN>",
                            "\t</BASIC>",
                            "\t<DATA>",
                            "\t\t<BalanceSheet>",
                            "\t\t\t<Assets>",
                            "\t\t\t\t<CurrentAssets>",
                            "\t\t\t\t</CurrentAssets>",
                            "\t\t\t\t<NoncurrentAssets>",
                            "\t\t\t\t\t<PropertyPlantAndEquipment>",
                            "\t\t\t\t\t</PropertyPlantAndEquipment>",
                            "\t\t\t\t\t<IntangibleAssets>",
                            "\t\t\t\t\t</IntangibleAssets>",
                            "\t\t\t\t\t<InvestmentsAndOtherAssets>",
                            "\t\t\t\t\t</InvestmentsAndOtherAssets>",
                            "\t\t\t\t</NoncurrentAssets>",
                            "\t\t\t\t<DeferredAssets>",
                            "\t\t\t\t</DeferredAssets>",
                            "\t\t\t</Assets>",
                            "\t\t\t<Liabilities>",
                            "\t\t\t\t<CurrentLiabilities>",
                            "\t\t\t\t</CurrentLiabilities>",
                            "\t\t\t\t<NoncurrentLiabilities>",
                            "\t\t\t\t</NoncurrentLiabilities>",
                            "\t\t\t</Liabilities>",
                            "\t\t\t<NetAssets>",
                            "\t\t\t</NetAssets>",
                            "\t\t</BalanceSheet>",
                            "\t\t<IncomeStatement>",
                            "\t\t\t<NetSales>",
                            "\t\t\t</NetSales>",
                            "\t\t\t<CostOfSales>",
                            "\t\t\t</CostOfSales>",
                            "\t\t\t<SellingGeneralAndAdministrativeExpenses>",
                            "\t\t\t</SellingGeneralAndAdministrativeExpenses>",
                            "\t\t\t<NonOperatingIncome>",
                            "\t\t\t</NonOperatingIncome>",
                            "\t\t\t<NonOperatingExpenses>",
                            "\t\t\t</NonOperatingExpenses>",
                            "\t\t\t<ExtraordinaryIncome>",
                            "\t\t\t</ExtraordinaryIncome>",
                            "\t\t\t<ExtraordinaryLoss>",
                            "\t\t\t</ExtraordinaryLoss>",
                            "\t\t\t<IncomeTaxes>",
                            "\t\t\t</IncomeTaxes>",
                            "\t\t</IncomeStatement>",
                            "\t\t<StatementChangesNetAssets>",
                            "\t\t\t<Select>1</Select>",
                            "\t\t</StatementChangesNetAssets>",
                            "\t</DATA>",
                            "</REPORT>",
                        }));
    // The report must be the only name in the folder, so a helper file left by the writer would
    // fail here.
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"out.xml"});
}

// The lines from the first line that starts with first up to the one that starts with last.
std::string Section(const std::string& report, std::string_view first, std::string_view last) {
    std::size_t from = report.find(first);
    // The search for last begins at first, so an earlier occurrence of last is not taken.
    std::size_t to = report.find(last, from == std::string::npos ? 0 : from);
    if (from == std::string::npos || to == std::string::npos) {
        // A visible marker makes the failed comparison show that a boundary was not found, as
        // opposed to a section with wrong lines.
        return "(missing)";
    }
    // The 2 takes in the CR LF of the last line, to match what Lines puts after each line.
    return report.substr(from, report.find("\r\n", to) + 2 - from);
}

TEST_F(ReportWriterTest, CostScheduleFollowsTheIncomeStatementWhenTheDataSetHasOne) {
    // The flag acts in two places: the Cos entry in PATTERN changes from F1 to F3, and the
    // schedule appears between the income statement and the changes in net assets.
    info.costReportFlag = 1;
    std::string report = Report();
    EXPECT_NE(report.find("\t\t\t\t<Cos>F3</Cos>\r\n"), std::string::npos);
    EXPECT_NE(report.find("\t\t</IncomeStatement>\r\n\t\t<ScheduleCostGoodsManufactured>\r\n"),
              std::string::npos);
    EXPECT_NE(report.find("\t\t</ScheduleCostGoodsManufactured>\r\n"
                          "\t\t<StatementChangesNetAssets>\r\n"),
              std::string::npos);
    // The second report uses the same writer and path, so this also checks that the flag is read
    // anew for each report and that nothing of the longer first report remains.
    info.costReportFlag = 0;
    report = Report();
    EXPECT_NE(report.find("\t\t\t\t<Cos>F1</Cos>\r\n"), std::string::npos);
    EXPECT_EQ(report.find("ScheduleCostGoodsManufactured"), std::string::npos);
}

TEST_F(ReportWriterTest, NotesListOnlyWhenNotesArePresent) {
    // One note takes six entries here, from its <ID> line to its <Line> text. The expected output
    // below shows 1150010 as NotesMaterialSubsequentEvents.
    notes = {"<ID>1150010", "", "", "<Disp>1", "<Value>", "<Line>A&B"};
    flags.fill(1);
    // Note lines and display flags alone do not produce the list; notesPresent has to be set as
    // well.
    EXPECT_EQ(Report().find("ListNotesNonConsolidated"), std::string::npos);
    writer.notesPresent = 1;
    EXPECT_EQ(Section(Report(), "\t\t</StatementChangesNetAssets>", "</REPORT>"),
              Lines({
                  "\t\t</StatementChangesNetAssets>",
                  "\t\t<ListNotesNonConsolidated>",
                  "\t\t\t<NotesMaterialSubsequentEvents>",
                  "\t\t\t\t<Line>A&amp;B</Line>",
                  "\t\t\t</NotesMaterialSubsequentEvents>",
                  "\t\t</ListNotesNonConsolidated>",
                  "\t</DATA>",
                  "</REPORT>",
              }));
}

TEST_F(ReportWriterTest, FunctionIdAndCompanyNameInFullWidth) {
    // The new name has 17 bytes in code page 932 and the fixture's name has 20. Without the
    // clearing, the last 3 bytes of the old name would follow the new one.
    std::memset(info.companyName, 0, sizeof info.companyName);
    std::string name = FromUtf8("ｻﾝﾌﾟﾙ&<ｶﾞｯｺｳ> Co.");
    std::memcpy(info.companyName, name.data(), name.size());
    EXPECT_EQ(writer.WriteReport(folder.Windows("out.xml").c_str(), -7, &info), 1);
    std::string report = ReadFile(folder.Posix() / "out.xml");
    // The function id is written as a signed number, so a negative value keeps its minus sign.
    EXPECT_NE(report.find("\t\t<FUNCTIONID>-7</FUNCTIONID>\r\n"), std::string::npos);
    // '&', '<' and '>' turn into full-width characters here, so the element holds no entities. A
    // half-width kana and its separate voicing mark join into one character, as ｶﾞ becomes ガ.
    EXPECT_NE(
        report.find(Lines({"\t\t<KOMONSAKINAME>サンプル＆＜ガッコウ＞　Ｃｏ．</KOMONSAKINAME>"})),
        std::string::npos);
}

TEST_F(ReportWriterTest, MakeClientName) {
    struct Case {
        const char* name;
        const char* client;
    };
    // The cut is counted in bytes, and a full-width character takes two. The 36 letters and digits
    // make 72 bytes; 63 would split a character, so 62 bytes or 31 characters remain, A to Z and 0
    // to 4. In the next case 株式会社 uses four of the 31 places, which leaves room for A to Z and 0.
    const Case cases[] = {
        {"株式会社サンプル商事", "株式会社サンプル商事"},
        {"ABC&<>\"'", "ＡＢＣ＆＜＞＂＇"},
        {"ｶﾞｯｺｳﾎｳｼﾞﾝ ﾊﾟﾝ", "ガッコウホウジン　パン"},
        // Longer than 30 bytes: converted whole, then cut to 63 bytes at a character boundary.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
         "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ０１２３４"},
        {"株式会社ABCDEFGHIJKLMNOPQRSTUVWXYZ012",
         "株式会社ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ０"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string client = ReportWriter::MakeClientName(FromUtf8(c.name));
        EXPECT_EQ(client, FromUtf8(c.client)) << c.name;
        // The limit is checked on the code page 932 bytes, not on the number of characters.
        EXPECT_LE(client.size(), 63u) << c.name;
    }
}

// Every line after the declaration is one start tag, one end tag or one whole element, indented
// by its depth, and the tags pair up: the report is well-formed and laid out as tab-indented
// lines, whatever the data.
TEST_F(ReportWriterTest, EveryLineIsIndentedByItsDepth) {
    const std::uint32_t codes[] = {0x80800000, 0x80880000, 0x80880100, 0x80848100, 0x80840008,
                                   0x80842100, 0x80480100, 0x80200100, 0x80288000, 0x80281040,
                                   0x80281048, 0x40888100, 0x40880008, 0x40200100, 0x40200040,
                                   0x20800100, 0x20080000, 0x40884200};
    int n = 0;
    for (std::uint32_t code : codes) {
        ++n;
        // The amounts differ from record to record and agree with each other: opening plus change
        // gives closing. For n = 1 that is 1000 + 12344678 = 12345678. The name carries markup
        // characters, so a label written without cleaning or escaping would break the layout
        // check.
        Add({.code = code,
             .name = "（科目）&<>",
             .closing = 12345678 * n,
             .opening = 1000 * n,
             .change = 12345678 * n - 1000 * n});
    }
    // Adds one displayed note for each row of the element table, so a new row is covered without a
    // change here. The text holds the five characters that XML treats specially.
    for (const auto& row : std::span(kNotesElementTable, kNotesElementRows)) {
        notes.push_back("<ID>" + std::to_string(row.id));
        notes.insert(notes.end(), {"", "", "<Disp>1", "<Value>", "<Line>a&b<c>\"'"});
    }
    flags.fill(1);
    writer.notesPresent = 1;
    info.costReportFlag = 1;
    const std::string report = Report();

    // The lower bound matters because a report with few lines could pass the layout check as well.
    EXPECT_GT(ExpectWellFormed(report), 300);
}

// The report replaces what the output path names: through a link the file it names (the link
// stays), a file with a second name in place, and a private report stays private.
TEST_F(ReportWriterTest, TheOutputsLinksHardLinksAndModeStay) {
    FSX_SKIP_ON_WINDOWS("symbolic links and POSIX modes");
#ifndef _WIN32
    fs::create_directory(folder.Posix() / "kept");
    WriteFile(folder.Posix() / "kept/real.xml", "old report");
    // The link target is relative and resolves from the link's own folder, which leads to
    // kept/real.xml in the scratch folder.
    fs::create_symlink("kept/real.xml", folder.Posix() / "out.xml");
    const std::string report = Report();
    EXPECT_TRUE(fs::is_symlink(folder.Posix() / "out.xml"));
    EXPECT_EQ(ReadFile(folder.Posix() / "kept/real.xml"), report);
    EXPECT_NE(report.find("<REPORT>"), std::string::npos);
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"kept", "out.xml"}));

    // Removes the link itself; kept/real.xml stays and gets a second name in the next step.
    fs::remove(folder.Posix() / "out.xml");
    fs::create_hard_link(folder.Posix() / "kept/real.xml", folder.Posix() / "out.xml");
    // WriteFile truncates in place, so both names now show "old report". The comparisons below can
    // then succeed only through the new write.
    WriteFile(folder.Posix() / "out.xml", "old report");
    EXPECT_EQ(Report(), report);
    EXPECT_EQ(ReadFile(folder.Posix() / "kept/real.xml"), report);
    EXPECT_EQ(fs::hard_link_count(folder.Posix() / "out.xml"), 2u);

    // Only this name goes away. The out.xml created next is a separate file, so the mode check
    // does not involve kept/real.xml.
    fs::remove(folder.Posix() / "out.xml");
    WriteFile(folder.Posix() / "out.xml", "old report");
    ASSERT_EQ(::chmod((folder.Posix() / "out.xml").c_str(), 0600), 0);
    EXPECT_EQ(Report(), report);
    struct stat st {};
    ASSERT_EQ(::stat((folder.Posix() / "out.xml").c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions together with the set-id and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
#endif
}

// Writes that fail leave no new file and an existing report as it was.
using FailedReport = ReportWriterTest;

TEST_F(FailedReport, FolderIsARegularFile) {
    // A regular file stands where the path needs a folder, so out.xml cannot be created below it.
    WriteFile(folder.Posix() / "plain", "not a folder");
    EXPECT_EQ(writer.WriteReport(folder.Windows("plain\\out.xml").c_str(), 3, &info), 0);
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"plain"});
    EXPECT_EQ(ReadFile(folder.Posix() / "plain"), "not a folder");
}

TEST_F(FailedReport, ReadOnlyDrive) {
    FSX_SKIP_ON_WINDOWS("a drive mapped read-only");
    WriteFile(folder.Posix() / "out.xml", "old report");
    fsx::platform::PathMapping mapping;
    // R: leads to the scratch folder itself, so R:\out.xml is the old report written above. The
    // two calls cover an existing file and a new one, and the folder can be inspected directly
    // afterwards.
    mapping.MapDrive({.letter = 'R', .directory = folder.Posix(), .type = 3, .readOnly = true});
    fsx::platform::ScopedPathMapping scoped(mapping);
    EXPECT_EQ(writer.WriteReport("R:\\out.xml", 3, &info), 0);
    EXPECT_EQ(writer.WriteReport("R:\\new.xml", 3, &info), 0);
    EXPECT_EQ(ReadFile(folder.Posix() / "out.xml"), "old report");
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"out.xml"});
}

TEST_F(FailedReport, WriteFailsHalfWay) {
    FSX_SKIP_ON_WINDOWS("a file size limit (setrlimit) makes the writes fail");
#ifndef _WIN32
    // The report's file gathers its lines in a buffer: the failure comes with a write that
    // empties the buffer on the way (a report bigger than the buffer) or with the flush at
    // the end.
    struct Case {
        int records;
        rlim_t limit;
    } cases[] = {{200, 4000}, {200, 1}, {3000, 100 * 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        // Written on each pass before the limit is lowered, since a limit of 1 byte would cut this
        // text too.
        WriteFile(folder.Posix() / "out.xml", "old report");
        // Add appends, so without this the records of earlier passes would enlarge the next
        // report. The fixture still owns the old records until the test ends.
        figures.clear();
        for (int i = 0; i < c.records; ++i) {
            // Amounts count 1/10000 yen, so the records hold 1 yen, 2 yen and so on.
            Add({.code = 0x80880100, .name = "現金", .closing = 10000 * (i + 1)});
        }
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process. When it is ignored, a write beyond the limit fails
        // with an error that WriteReport can answer.
        auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can
        // raise the soft one again.
        limited.rlim_cur = c.limit;  // the report needs more than this
        setrlimit(RLIMIT_FSIZE, &limited);
        int result = writer.WriteReport(folder.Windows("out.xml").c_str(), 3, &info);
        // The limit applies to the whole process, including any file gtest writes, so it is lifted
        // before the first check. The result waits in a variable until then.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadFile(folder.Posix() / "out.xml"), "old report");
        EXPECT_EQ(FolderContents(), std::vector<std::string>{"out.xml"});
    }
#endif
}

TEST_F(FailedReport, OutputPathIsAFolder) {
    // A folder already has the output name. It must survive as a folder, and no file may be left
    // beside it.
    fs::create_directory(folder.Posix() / "out.xml");
    EXPECT_EQ(writer.WriteReport(folder.Windows("out.xml").c_str(), 3, &info), 0);
    EXPECT_TRUE(fs::is_directory(folder.Posix() / "out.xml"));
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"out.xml"});
}

TEST_F(FailedReport, MissingDataSetOrPath) {
    WriteFile(folder.Posix() / "out.xml", "old report");
    // With no data set the "SYSTEM" part is still written and "BASIC" is where it fails, so this
    // case covers a failure after output has begun. The two calls after it have no usable path at
    // all.
    EXPECT_EQ(writer.WriteReport(folder.Windows("out.xml").c_str(), 3, nullptr), 0);
    EXPECT_EQ(writer.WriteReport(nullptr, 3, &info), 0);
    EXPECT_EQ(writer.WriteReport("", 3, &info), 0);
    EXPECT_EQ(ReadFile(folder.Posix() / "out.xml"), "old report");
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"out.xml"});
}

}  // namespace
}  // namespace fsx::report::test
