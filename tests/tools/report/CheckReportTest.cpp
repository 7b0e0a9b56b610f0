// The checker on a small good report and on copies of it with one fault each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>

#include "framework/cp932/Cp932.h"
#include "tools/report/CheckReport.h"

namespace {

using fsx::tools::CheckOutcome;
using fsx::tools::CheckReportBytes;
using fsx::tools::CheckText;
using testing::HasSubstr;
using testing::Not;

// The fixture as the writer writes it: code page 932 with CR LF line ends.
std::string GoodReportUtf8() {
    // The path is joined from two adjacent literals, so FSX_SOURCE_DIR has to be a string literal.
    // A file that cannot be opened gives an empty text here, which shows up as failures in the
    // tests that use it.
    std::ifstream in(FSX_SOURCE_DIR "/tests/tools/report/small-report.utf8.xml", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string text;
    for (char c : s.str()) {
        // The fixture must hold bare LF line ends, or they would become CR CR LF. Search texts
        // below that run over a line end therefore contain \r\n.
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

// Replaces the first match and no other, so a search text that occurs more than once changes the
// earliest place in the report. Calls can be chained, as each returns the edited copy.
std::string Edited(std::string text, const std::string& find, const std::string& replace) {
    std::size_t at = text.find(find);
    EXPECT_NE(at, std::string::npos) << find;
    // EXPECT_NE does not stop the test, and replace at npos would throw; the text goes back
    // unchanged and the failure already names what was not found.
    if (at != std::string::npos) text.replace(at, find.size(), replace);
    return text;
}

// Edits are made in UTF-8 and converted here at the end, so the tests can write Japanese labels
// directly. The name r.xml is what the fault lines begin with.
CheckOutcome Check(const std::string& utf8) {
    return CheckReportBytes("r.xml", fsx::cp932::FromUtf8(utf8));
}

// The whole checker output is attached to the first expectations, so a failure shows which check
// broke. Looking for no "differs" at all also rules out "differs as expected", which would leave
// the exit status at 0.
TEST(CheckReport, TheGoodReportIsValidAndEveryCheckHolds) {
    CheckOutcome o = Check(GoodReportUtf8());
    std::string text = CheckText(o);
    EXPECT_EQ(o.ExitStatus(), 0) << text;
    EXPECT_TRUE(o.report.faults.empty()) << text;
    EXPECT_THAT(text, HasSubstr("balance sheet: assets = liabilities + net assets: ok (520,000)"));
    EXPECT_THAT(text, HasSubstr("net income: income statement = changes in net assets: ok"));
    EXPECT_THAT(text,
                HasSubstr("cost schedule: goods manufactured = the cost of goods manufactured "
                          "in the cost of sales: ok (30,000)"));
    EXPECT_THAT(text, HasSubstr("equity 資本金: closing balance = the balance sheet's: ok"));
    EXPECT_THAT(text, Not(HasSubstr("differs")));
    EXPECT_THAT(text, HasSubstr("r.xml: valid;"));
}

// Faults of the file: each one line with the line number, the element path and the kind.
struct FileFault {
    // Becomes part of the test's name, so it may hold just letters, digits and underscores and
    // must be unique within its list.
    const char* name;
    // UTF-8 text that must occur in the fixture exactly, tabs and CR LF included; its first
    // occurrence is replaced.
    const char* find;
    const char* replace;
    const char* line;  // expected in the output
};

// Empty on purpose: it ties the list of file faults to the test below, apart from the figure
// faults with their own parameter type.
class FileFaults : public testing::TestWithParam<FileFault> {};

// The expected line may be just the beginning or the middle of the output line, so long parser
// wording need not be given in full. A single fault is enough for exit status 1.
TEST_P(FileFaults, AreReportedWithLineAndPath) {
    const FileFault& f = GetParam();
    CheckOutcome o = Check(Edited(GoodReportUtf8(), f.find, f.replace));
    std::string text = CheckText(o);
    EXPECT_EQ(o.ExitStatus(), 1) << text;
    EXPECT_THAT(text, HasSubstr(f.line)) << text;
}

// Line numbers are those of the edited text: removing the empty expenses section takes out two
// line ends, so the element after it is reported at 71 instead of 73. A missing element is
// reported at the one found in its place, and a wrong end tag at its own line, 40, though the
// element opened at 38. Entries that start with the path leave the line number open. Changing the
// declared encoding leaves the bytes in code page 932, so that case is about the declaration
// alone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FileFaults,
    testing::Values(
        FileFault{"other_encoding", "encoding=\"Shift_JIS\"", "encoding=\"UTF-8\"",
                  "r.xml:1: /: declaration: the XML declaration names the encoding \"UTF-8\"; it "
                  "must be Shift_JIS"},
        FileFault{"no_declaration", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n", "",
                  "r.xml:1: /: declaration: the file does not start with the XML declaration"},
        FileFault{"mismatched_end_tag", "</CurrentAssets>", "</CurrentAsset>",
                  "r.xml:40: /REPORT/DATA/BalanceSheet/Assets/CurrentAssets: xml: Opening and "
                  "ending tag mismatch: CurrentAssets line 38 and CurrentAsset"},
        FileFault{"unknown_element", "<Item Label=\"現金\">520000</Item>",
                  "<Itme Label=\"現金\">520000</Itme>",
                  "r.xml:39: /REPORT/DATA/BalanceSheet/Assets/CurrentAssets/Itme: schema: "
                  "Element 'Itme': This element is not expected."},
        FileFault{"amount_with_separators", ">520000</Item>", ">520,000</Item>",
                  "r.xml:39: /REPORT/DATA/BalanceSheet/Assets/CurrentAssets/Item: schema: "
                  "Element 'Item': '520,000' is not a valid value"},
        FileFault{"zero_item", ">520000</Item>", ">0</Item>",
                  "r.xml:39: /REPORT/DATA/BalanceSheet/Assets/CurrentAssets/Item: schema:"},
        FileFault{"missing_section",
                  "<SellingGeneralAndAdministrativeExpenses>\r\n\t\t\t"
                  "</SellingGeneralAndAdministrativeExpenses>\r\n\t\t\t",
                  "",
                  "r.xml:71: /REPORT/DATA/IncomeStatement/NonOperatingIncome: schema: Element "
                  "'NonOperatingIncome': This element is not expected. Expected is ( "
                  "SellingGeneralAndAdministrativeExpenses )."},
        FileFault{"unknown_equity_item", "<AccountList>資本金</AccountList>",
                  "<AccountList>資本金等</AccountList>",
                  "/REPORT/DATA/StatementChangesNetAssets/ChangesNetAssetsItem[1]/AccountList: "
                  "schema:"},
        FileFault{"note_at_the_wrong_level", "<ItemDescriptionOtherNotes>\r\n",
                  "<ItemNameOtherNotes>\r\n\t\t\t\t</"
                  "ItemNameOtherNotes>\r\n\t\t\t\t<NoteBalanceSheet>\r\n"
                  "\t\t\t\t</NoteBalanceSheet>\r\n\t\t\t\t<ItemDescriptionOtherNotes>\r\n",
                  "/REPORT/DATA/ListNotesNonConsolidated/ItemsOtherNotes/NoteBalanceSheet: "
                  "schema: Element 'NoteBalanceSheet': This element is not expected."},
        FileFault{"document_type", "<REPORT>", "<!DOCTYPE REPORT [<!ENTITY x \"y\">]>\r\n<REPORT>",
                  "r.xml:1: /: xml: the report has a document type declaration"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CheckReport, EveryByteOutsideCodePage932IsOneFaultOfItsLine) {
    std::string bytes = fsx::cp932::FromUtf8(GoodReportUtf8());
    // An undefined double-byte code inside a label, and a lone 0x80 in a note's line.
    std::string label = fsx::cp932::FromUtf8("現金");
    bytes.insert(bytes.find(label), "\x85\x40");
    std::string note = fsx::cp932::FromUtf8("その他の注記");
    // Two bad bytes in a row make one fault line: it names the first, at column 11 after four tabs
    // and <Line>, and counts both.
    bytes.insert(bytes.find(note), "\x80\x80");
    // Called directly, since these bytes are no code page 932 text and cannot come out of the
    // UTF-8 conversion that Check does.
    CheckOutcome o = CheckReportBytes("r.xml", bytes);
    std::string text = CheckText(o);
    EXPECT_EQ(o.ExitStatus(), 1);
    EXPECT_THAT(text, HasSubstr("r.xml:39: /REPORT/DATA/BalanceSheet/Assets/CurrentAssets/Item: "
                                "encoding: byte 0x85 0x40 at column 19 is no code page 932 "
                                "character\n"));
    EXPECT_THAT(text, HasSubstr("r.xml:120: /REPORT/DATA/ListNotesNonConsolidated/ItemsOtherNotes/"
                                "Line: encoding: byte 0x80 at column 11 is no code page 932 "
                                "character (2 such characters on the line)\n"));
    // The rest of the report is still read and checked.
    EXPECT_THAT(text, HasSubstr("balance sheet: assets = liabilities + net assets: ok"));
}

TEST(CheckReport, ATruncatedFileIsNotWellFormedAndNotCheckedFurther) {
    std::string good = GoodReportUtf8();
    // The cut falls just before an ASCII tag, so no character is split and the open elements are
    // what is wrong. Were the tag not found, the whole report would be passed and the test would
    // fail.
    CheckOutcome o = Check(good.substr(0, good.find("<StatementChangesNetAssets>")));
    std::string text = CheckText(o);
    EXPECT_EQ(o.ExitStatus(), 1);
    EXPECT_FALSE(o.report.WellFormed());
    EXPECT_THAT(text, HasSubstr(": xml: "));
    EXPECT_THAT(text, HasSubstr("not checked further"));
    // Without a complete tree no figures are compared, so the list of checks is empty instead of
    // holding failed ones.
    EXPECT_TRUE(o.checks.empty());
}

// Accounting faults: the file stays valid, one check differs, with both figures and the
// difference.
struct FigureFault {
    // Also the test's name, under the same limits as for the file faults.
    const char* name;
    const char* find;
    const char* replace;
    // The full end of an output line: the test adds a line break, so nothing may follow the
    // difference, such as the reason given for an expected one.
    const char* line;
};

// A type of its own because a fixture takes one kind of parameter, and this one looks for
// different things: a valid file with a wrong sum.
class FigureFaults : public testing::TestWithParam<FigureFault> {};

// No faults and yet exit status 1: a check that plainly differs is enough, even when the schema
// accepts the file.
TEST_P(FigureFaults, NameBothFiguresAndTheDifference) {
    const FigureFault& f = GetParam();
    CheckOutcome o = Check(Edited(GoodReportUtf8(), f.find, f.replace));
    std::string text = CheckText(o);
    EXPECT_TRUE(o.report.faults.empty()) << text;
    EXPECT_EQ(o.ExitStatus(), 1) << text;
    EXPECT_THAT(text, HasSubstr(std::string(f.line) + "\n")) << text;
}

// The difference is the first figure minus the second, so its sign tells the direction: -20,000
// against 20,000 gives -40,000. GrossProfit is held against 50,000 - 30,000 = 20,000, so the
// stated 25,000 is 5,000 too much. One edit may upset further checks; the test looks for the named
// line alone. A section of one item that is 1 yen off is a real difference, as cutting a single
// amount loses less than a yen.
INSTANTIATE_TEST_SUITE_P(
    Checks, FigureFaults,
    testing::Values(
        FigureFault{"assets_against_liabilities_and_net_assets",
                    "<Assets Label=\"資産の部\" Amount=\"520000\">",
                    "<Assets Label=\"資産の部\" Amount=\"520100\">",
                    "balance sheet: assets = liabilities + net assets: differs: assets 520,100, "
                    "liabilities + net assets 520,000, difference 100"},
        FigureFault{"section_against_its_items", "<Item Label=\"現金\">520000</Item>",
                    "<Item Label=\"現金\">519999</Item>",
                    "section CurrentAssets = the sum of its items and subsections: differs: "
                    "CurrentAssets 520,000, its items and subsections 519,999, difference 1"},
        FigureFault{"net_income_of_the_two_statements",
                    "<NetIncome Label=\"当期純利益\" Amount=\"20000\">",
                    "<NetIncome Label=\"当期純利益\" Amount=\"-20000\">",
                    "net income: income statement = changes in net assets: differs: income "
                    "statement -20,000, changes in net assets 20,000, difference -40,000"},
        FigureFault{"total_against_the_sections_before_it",
                    "<GrossProfit Label=\"売上総利益\" Amount=\"20000\">",
                    "<GrossProfit Label=\"売上総利益\" Amount=\"25000\">",
                    "total GrossProfit = NetSales - CostOfSales: differs: GrossProfit 25,000, "
                    "NetSales - CostOfSales 20,000, difference 5,000"},
        FigureFault{"goods_manufactured_in_the_cost_of_sales",
                    "<CostFinishedGoods Label=\"当期製品製造原価\" Amount=\"30000\">",
                    "<CostFinishedGoods Label=\"当期製品製造原価\" Amount=\"31000\">",
                    "cost schedule: goods manufactured = the cost of goods manufactured in the "
                    "cost of sales: differs: cost schedule 31,000, cost of sales: "
                    "当期製品製造原価 30,000, difference 1,000"},
        FigureFault{"equity_closing_against_the_balance_sheet",
                    "<BalanceEndCurrentPeriod>500000</BalanceEndCurrentPeriod>",
                    "<BalanceEndCurrentPeriod>400000</BalanceEndCurrentPeriod>",
                    "equity 資本金: closing balance = the balance sheet's: differs: changes in net "
                    "assets 400,000, balance sheet 500,000, difference -100,000"},
        FigureFault{
            "equity_opening_and_change_against_closing",
            "<TotalChangesItemsDuringPeriod>20000</TotalChangesItemsDuringPeriod>",
            "<TotalChangesItemsDuringPeriod>19000</TotalChangesItemsDuringPeriod>",
            "equity 繰越利益剰余金: previous balance + changes = closing balance: differs: "
            "previous balance + changes 19,000, closing balance 20,000, difference -1,000"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CheckReport, AnUnclassifiedFixedAssetInAllThreeSubsectionsDiffersAsExpected) {
    // As the writer lists it: in each subsection, while the host's section accounts hold it once
    // in the non-current assets only.
    std::string text = GoodReportUtf8();
    // Each subsection gets the same 1,234 item but an empty amount of its own, which counts as 0.
    // That gives 0 - 1,234 = -1,234 for each of them, the pattern the checker has to recognise.
    for (const char* sub :
         {"PropertyPlantAndEquipment", "IntangibleAssets", "InvestmentsAndOtherAssets"}) {
        // The tabs before the end tag are part of the search text, so the new item gets a line of
        // its own and the end tag keeps its indent.
        text = Edited(text, std::string("\t\t\t\t\t</") + sub + ">",
                      std::string("\t\t\t\t\t\t<Item Label=\"未分類固定資産\">1234</Item>\r\n") +
                          "\t\t\t\t\t</" + sub + ">");
        text = Edited(text, std::string("<") + sub + ">",
                      std::string("<") + sub + " Label=\"x\" Amount=\"\">");
    }
    text =
        Edited(text, "<NoncurrentAssets>", "<NoncurrentAssets Label=\"固定資産\" Amount=\"1234\">");
    // The account counts once in the total: 520,000 + 1,234 = 521,234. Net assets and capital are
    // raised by the same amount below, or the balance sheet would differ for real.
    text = Edited(text, "<Assets Label=\"資産の部\" Amount=\"520000\">",
                  "<Assets Label=\"資産の部\" Amount=\"521234\">");
    text = Edited(text, "<NetAssets Label=\"純資産の部\" Amount=\"520000\">",
                  "<NetAssets Label=\"純資産の部\" Amount=\"521234\">");
    text = Edited(text, "<Item Label=\"資本金\">500000</Item>",
                  "<Item Label=\"資本金\">501234</Item>");
    // The first match is the capital's row. Closing and previous balance both rise by 1,234, so
    // its change over the period stays what it was and both equity checks still hold.
    text = Edited(text, "<BalanceEndCurrentPeriod>500000</BalanceEndCurrentPeriod>",
                  "<BalanceEndCurrentPeriod>501234</BalanceEndCurrentPeriod>");
    text = Edited(text, "<BalanceEndPreviousPeriod>500000</BalanceEndPreviousPeriod>",
                  "<BalanceEndPreviousPeriod>501234</BalanceEndPreviousPeriod>");
    CheckOutcome o = Check(text);
    std::string out = CheckText(o);
    // Differences that are expected do not count against the report, so the status is that of a
    // good one.
    EXPECT_EQ(o.ExitStatus(), 0) << out;
    EXPECT_THAT(out,
                HasSubstr("section PropertyPlantAndEquipment = the sum of its items and "
                          "subsections: differs as expected: PropertyPlantAndEquipment 0, its "
                          "items and subsections 1,234, difference -1,234: the non-current "
                          "assets without a subclass (未分類固定資産 1,234) are listed in each "
                          "of the three subsections"));
    // The reverse of the subsections: the section holds 1,234 while its three subsections state 0
    // each, so the difference is positive.
    EXPECT_THAT(out, HasSubstr("section NoncurrentAssets = the sum of its items and subsections: "
                               "differs as expected: NoncurrentAssets 1,234, its items and "
                               "subsections 0, difference 1,234"));
    EXPECT_THAT(out, HasSubstr("balance sheet: assets = liabilities + net assets: ok (521,234)"));
}

TEST(CheckReport, NetIncomeBroughtIntoTheYearDiffersAsExpectedWhenTheIncomeStatementAddsUp) {
    // A period from the introduction month: the income statement carries 5,000 brought in.
    std::string text = GoodReportUtf8();
    // The search text runs over two lines to change the section's amount and its item together;
    // with one of them left at 50,000 the section's own sum would differ. The tabs and CR LF must
    // match the fixture.
    text = Edited(
        text,
        "<NetSales Label=\"売上高\" Amount=\"50000\">\r\n\t\t\t\t<Item Label=\"製品売上高\">50000",
        "<NetSales Label=\"売上高\" Amount=\"55000\">\r\n\t\t\t\t<Item Label=\"製品売上高\">55000");
    // Gross profit and net income rise by the same 5,000 as the sales, so the income statement
    // still adds up. That is what the checker needs to call the gap expected: the figure fault
    // that changes net income alone is a plain difference in the same check.
    text = Edited(text, "<GrossProfit Label=\"売上総利益\" Amount=\"20000\">",
                  "<GrossProfit Label=\"売上総利益\" Amount=\"25000\">");
    text = Edited(text, "<NetIncome Label=\"当期純利益\" Amount=\"20000\">",
                  "<NetIncome Label=\"当期純利益\" Amount=\"25000\">");
    CheckOutcome o = Check(text);
    std::string out = CheckText(o);
    // The changes in net assets still say 20,000, so 25,000 - 20,000 = 5,000 remains, explained
    // and without effect on the status.
    EXPECT_EQ(o.ExitStatus(), 0) << out;
    EXPECT_THAT(out, HasSubstr("net income: income statement = changes in net assets: differs as "
                               "expected: income statement 25,000, changes in net assets 20,000, "
                               "difference 5,000: the income statement includes what was brought "
                               "into the year before the chosen months"));
}

TEST(CheckReport, SumsOfAmountsCutToWholeYenMayFallShortByLessThanAYenEach) {
    // Two accounts of 260,000.6 yen: 260,000 each in the report, 520,001 in their section.
    std::string text = Edited(GoodReportUtf8(),
                              "<CurrentAssets Label=\"流動資産\" Amount=\"520000\">\r\n"
                              "\t\t\t\t\t<Item Label=\"現金\">520000</Item>",
                              "<CurrentAssets Label=\"流動資産\" Amount=\"520001\">\r\n"
                              "\t\t\t\t\t<Item Label=\"現金\">260000</Item>\r\n"
                              "\t\t\t\t\t<Item Label=\"小口現金\">260000</Item>");
    // Twice 260,000.6 is 520,001.2, cut to 520,001 in the section, while the two items were cut
    // first and add up to 520,000. With two amounts the loss stays below 2 yen, so a difference of
    // 1 is accepted.
    CheckOutcome o = Check(text);
    std::string out = CheckText(o);
    EXPECT_EQ(o.ExitStatus(), 0) << out;
    EXPECT_THAT(out, HasSubstr("section CurrentAssets = the sum of its items and subsections: "
                               "differs as expected: CurrentAssets 520,001, its items and "
                               "subsections 520,000, difference 1: each of the 2 amounts is cut "
                               "to whole yen before they are added"));

    // Two yen short with two amounts is more than cutting explains.
    CheckOutcome far = Check(Edited(text, "Amount=\"520001\"", "Amount=\"520002\""));
    // The same check now ends in a plain "differs:", with no reason given: 2 is not less than the
    // 2 yen that two cut amounts could lose at the most.
    EXPECT_THAT(
        CheckText(far),
        HasSubstr("section CurrentAssets = the sum of its items and subsections: differs: "
                  "CurrentAssets 520,002, its items and subsections 520,000, difference 2"));
}

TEST(CheckReport, JsonCarriesFaultsAndChecksAsOneObject) {
    // An amount that is no number breaks the schema but not the XML, so the report is well formed
    // and yet not valid.
    CheckOutcome o = Check(Edited(GoodReportUtf8(), "<Assets Label=\"資産の部\" Amount=\"520000\">",
                                  "<Assets Label=\"資産の部\" Amount=\"x\">"));
    auto j = nlohmann::json::parse(fsx::tools::CheckJson(o));
    EXPECT_EQ(j["tool"], "fsexport-check");
    EXPECT_EQ(j["version"], 1);
    EXPECT_EQ(j["exit"], 1);
    EXPECT_EQ(j["well_formed"], true);
    EXPECT_EQ(j["valid"], false);
    // ASSERT, not EXPECT, because the lines below read the first fault and must not run on an
    // empty list.
    ASSERT_GE(j["faults"].size(), 1u);
    EXPECT_EQ(j["faults"][0]["line"], 37);
    EXPECT_EQ(j["faults"][0]["path"], "/REPORT/DATA/BalanceSheet/Assets");
    EXPECT_EQ(j["faults"][0]["kind"], "schema");
    // Guards the loop: were the check missing from the list, none of the expectations inside would
    // run and the test would pass without having looked.
    bool sawBalance = false;
    for (const auto& c : j["checks"]) {
        if (c["check"] == "balance-sheet") {
            sawBalance = true;
            // With one side unreadable the check is neither ok nor different. It stays in the list
            // with its own status, and the figures are left out instead of being given as 0.
            EXPECT_EQ(c["status"], "not-checked");
            EXPECT_FALSE(c.contains("left"));
        }
    }
    EXPECT_TRUE(sawBalance);

    CheckOutcome good = Check(GoodReportUtf8());
    auto g = nlohmann::json::parse(fsx::tools::CheckJson(good));
    EXPECT_EQ(g["exit"], 0);
    // Here the place in the list counts too: the balance sheet check comes first.
    EXPECT_EQ(g["checks"][0]["check"], "balance-sheet");
    // Amounts are plain JSON numbers, 520000, whereas the text output writes 520,000.
    EXPECT_EQ(g["checks"][0]["left"]["amount"], 520000);
    EXPECT_EQ(g["checks"][0]["right"]["name"], "liabilities + net assets");
    EXPECT_EQ(g["checks"][0]["difference"], 0);
}

}  // namespace
