// The viewer's page and CSV files of the small report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "framework/cp932/Cp932.h"
#include "tools/report/CheckReport.h"
#include "tools/report/ReportPage.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Reads the sample report as UTF-8, swaps the first occurrence of find for replace, and returns
// the result in code page 932, the form in which the tests hand it to CheckReportBytes. The swap
// comes before the conversion, so callers write both strings in UTF-8. An empty find leaves the
// sample as it is.
std::string SmallReport(const std::string& find = "", const std::string& replace = "") {
    std::ifstream in(FSX_SOURCE_DIR "/tests/tools/report/small-report.utf8.xml", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    if (!find.empty()) {
        std::size_t at = text.find(find);
        // A find text that the sample lacks is recorded here as a failure; the replace below then
        // throws std::out_of_range, so the test does not go on with an unchanged report.
        EXPECT_NE(at, std::string::npos);
        text.replace(at, find.size(), replace);
    }
    return fsx::cp932::FromUtf8(text);
}

TEST(ReportPage, AmountsWithSeparatorsAndTheTriangleForNegatives) {
    EXPECT_EQ(fsx::tools::PageAmount(0), "0");
    EXPECT_EQ(fsx::tools::PageAmount(999), "999");
    EXPECT_EQ(fsx::tools::PageAmount(1000), "1,000");
    EXPECT_EQ(fsx::tools::PageAmount(-1234567), "△1,234,567");
    // The smallest 64-bit value has no positive counterpart in the type: its magnitude is one more
    // than INT64_MAX, so plain negation would overflow.
    EXPECT_EQ(fsx::tools::PageAmount(INT64_MIN), "△9,223,372,036,854,775,808");
}

TEST(ReportPage, HeaderStatementsGridNotesAndChecksOnOneSelfContainedPage) {
    // Cash rises by 1,000 and a second item takes 1,000 off again: 521,000 - 1,000 = 520,000. The
    // section total in the sample therefore still fits its items, while the page gets a negative
    // amount to show.
    fsx::tools::CheckOutcome o = fsx::tools::CheckReportBytes(
        "r.xml", SmallReport("<Item Label=\"現金\">520000</Item>",
                             "<Item Label=\"現金\">521000</Item>\r\n\t\t\t\t\t<Item "
                             "Label=\"貸倒引当金\">-1000</Item>"));
    std::string h = fsx::tools::ReportPageHtml(o, {"4月～3月"});
    EXPECT_THAT(h, HasSubstr("<meta charset=\"utf-8\">"));
    EXPECT_THAT(h, HasSubstr("<td id=\"company\">株式会社テスト工業</td>"));
    EXPECT_THAT(h, HasSubstr("<td id=\"period\">2025年04月01日～2026年03月31日</td>"));
    EXPECT_THAT(h, HasSubstr("<td id=\"months\">4月～3月</td>"));
    EXPECT_THAT(h, HasSubstr("<td id=\"product\">カササギ１９ 総合版 19.00.0X</td>"));
    // Sections bold by class, items indented by level, negative amounts with the triangle.
    EXPECT_THAT(h, HasSubstr("<tr class=\"section lv1\" data-path=\"/REPORT/DATA/BalanceSheet/"
                             "Assets\"><td class=\"label\">資産の部</td><td class=\"amount\">"
                             "520,000</td></tr>"));
    // The inserted item is the second Item under CurrentAssets, hence Item[2], counted from one.
    // Its level is its depth in the statement: Assets 1, CurrentAssets 2, the item 3.
    EXPECT_THAT(h, HasSubstr("<tr class=\"item lv3\" data-path=\"/REPORT/DATA/BalanceSheet/Assets/"
                             "CurrentAssets/Item[2]\"><td class=\"label\">貸倒引当金</td><td "
                             "class=\"amount\">△1,000</td></tr>"));
    // A section without an account of its code: the caption, no amount.
    EXPECT_THAT(h, HasSubstr("<td class=\"label\">負債の部</td><td class=\"amount\"></td>"));
    EXPECT_THAT(h, HasSubstr("<tr class=\"total lv1\" data-path=\"/REPORT/DATA/IncomeStatement/"
                             "GrossProfit\">"));
    EXPECT_THAT(h, HasSubstr("<h2>株主資本等変動計算書</h2>"));
    // In the grid a zero is written as 0, unlike the empty cell of a section that has no amount.
    // The row adds up: 0 at the start plus a change of 20,000 gives 20,000 at the end.
    EXPECT_THAT(h, HasSubstr("<tr><td>繰越利益剰余金</td><td class=\"amount\">0</td><td "
                             "class=\"amount\">20,000</td><td class=\"amount\">20,000</td><td "
                             "class=\"amount\">20,000</td></tr>"));
    // Markup characters in a note reach the page as entities, and ① survives the way through code
    // page 932 back to UTF-8.
    EXPECT_THAT(h, HasSubstr("<p>R&amp;D 拠点 &lt;第2期&gt; ①</p>"));
    // The checks at the top: the page-breaking statements come after them.
    EXPECT_LT(h.find("id=\"checks\""), h.find("id=\"balance-sheet\""));
    EXPECT_THAT(h, HasSubstr("@page { size: A4;"));
    EXPECT_THAT(h, HasSubstr("break-before: page"));
    EXPECT_THAT(h, Not(HasSubstr("<script")));
    EXPECT_THAT(h, Not(HasSubstr("http://")));
    EXPECT_THAT(h, Not(HasSubstr("https://")));
}

TEST(ReportPage, ChecksThatDifferAndFaultsStandOutAtTheTop) {
    // Only the total of the assets is raised, by 100, so it no longer equals the other side. The
    // label also gets an escaped <, which the XML parser turns into the bare character.
    fsx::tools::CheckOutcome o = fsx::tools::CheckReportBytes(
        "r.xml", SmallReport("<Assets Label=\"資産の部\" Amount=\"520000\">",
                             "<Assets Label=\"資産の部&lt;\" Amount=\"520100\">"));
    // No months are passed, so the page has to say that the report does not record them.
    std::string h = fsx::tools::ReportPageHtml(o, {});
    EXPECT_THAT(h, HasSubstr("<td id=\"months\">（レポートには記録されていません）</td>"));
    EXPECT_THAT(h, HasSubstr("<p class=\"verdict bad\">"));
    EXPECT_THAT(h,
                HasSubstr("<tr class=\"differs\"><td class=\"status\">differs</td><td>balance "
                          "sheet: assets = liabilities + net assets</td><td>differs: assets "
                          "520,100, liabilities + net assets 520,000, difference 100</td></tr>"));
    // The bare < from the parsed label is escaped again for HTML.
    EXPECT_THAT(h, HasSubstr("<td class=\"label\">資産の部&lt;</td>"));
}

TEST(ReportPage, OneCsvPerStatementWithLabelLevelAmountAndTheGrid) {
    fsx::tools::CheckOutcome o = fsx::tools::CheckReportBytes(
        "r.xml", SmallReport("<Item Label=\"現金\">", "<Item Label=\"現金, &quot;小口&quot;\">"));
    std::vector<fsx::tools::CsvFile> files = fsx::tools::StatementCsvFiles(o);
    // Fatal, because the lines below index four files.
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].name, "balance-sheet.csv");
    EXPECT_EQ(files[1].name, "income-statement.csv");
    EXPECT_EQ(files[2].name, "cost-schedule.csv");
    EXPECT_EQ(files[3].name, "changes-in-net-assets.csv");
    // rfind with position 0 can match only at the start, so this is a starts-with test. Amounts
    // are plain digits here, without the page's separators, and the second column is the level.
    EXPECT_EQ(
        files[0].text.rfind("科目,階層,金額\r\n資産の部,1,520000\r\n流動資産,2,520000\r\n", 0), 0u);
    // A label with a comma or quotes is enclosed in quotes, and each inner quote is doubled.
    EXPECT_THAT(files[0].text, HasSubstr("\r\n\"現金, \"\"小口\"\"\",3,520000\r\n"));
    // A missing amount leaves the last field empty instead of writing 0.
    EXPECT_THAT(files[0].text, HasSubstr("\r\n負債の部,1,\r\n"));
    // Compared as a whole, so the column order and the line end after the last row count too.
    EXPECT_EQ(files[3].text,
              "項目,前期末残高,当期純利益,当期変動額合計,当期末残高\r\n"
              "資本金,500000,0,0,500000\r\n繰越利益剰余金,0,20000,20000,20000\r\n");
    // Every text came from code page 932, so the cp932 form of a file converts whole.
    for (const auto& f : files) EXPECT_NO_THROW(fsx::cp932::FromUtf8(f.text));
}

}  // namespace
