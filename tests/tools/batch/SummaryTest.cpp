// The summary files: fields that hold separators or markup stay whole and inert.
#include <gtest/gtest.h>

#include "tools/batch/BatchRun.h"
#include "tools/batch/Progress.h"
#include "tools/batch/Summary.h"

namespace fsx::batch {
namespace {

// Period, months and seconds are the same in all rows, so the tests differ just in the texts and
// the outcome. The check is ok for a written report and empty otherwise; the page result stays
// empty until a test sets it.
SummaryRow Row(const std::string& id, const std::string& company, const std::string& outcome,
               const std::string& message) {
    SummaryRow r;
    r.job.dataId = id;
    r.job.company = company;
    r.job.periodStart = 20250401;
    r.job.periodEnd = 20260331;
    r.job.startMonth = 4;
    r.job.endMonth = 3;
    r.record.outcome = outcome;
    r.record.message = message;
    r.record.check = outcome == "written" ? "ok" : "";
    r.record.seconds = 1.234;
    return r;
}

TEST(Summary, CsvQuotesWhatNeedsIt) {
    const std::string csv = SummaryCsv({Row("D1", "株式会社\"A\",B", "written", "done"),
                                        Row("D2", "C", "refused", "line one\nline two")});
    // The byte order mark is a literal of its own because the d and a of data_id are hex digits
    // and would be read into the last escape. Quotes inside a field are doubled, a line break in a
    // quoted field stays LF while rows end in CR LF, and 1.234 seconds become 1.23.
    EXPECT_EQ(csv,
              "\xEF\xBB\xBF"
              "data_id,company,period,months,outcome,message,check,seconds\r\n"
              "D1,\"株式会社\"\"A\"\",B\",2025/04/01-2026/03/31,4-3,written,done,ok,1.23\r\n"
              "D2,C,2025/04/01-2026/03/31,4-3,refused,\"line one\nline two\",,1.23\r\n");
}

TEST(Summary, HtmlEscapesAndLinksOnlySafeNames) {
    SummaryInfo info;
    info.edition = "FsExportStd";
    info.html = true;
    info.notStarted = 3;
    SummaryRow page = Row("事業所", "<script>alert(1)</script>&", "written", "");
    // Without a page result there would be no page to link to; the other row has none.
    page.record.page = "ok";
    const std::string html = SummaryHtml({page, Row("../x", "X", "failed", "bad \"id\"")}, info);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;&amp;"), std::string::npos);
    // The link carries the UTF-8 bytes percent-encoded, three for each of the three characters,
    // while the visible text stays readable.
    EXPECT_NE(html.find("<a href=\"%E4%BA%8B%E6%A5%AD%E6%89%80.html\">事業所</a>"),
              std::string::npos);
    // The unsafe id must not turn into a link in encoded form or, below, as a raw path.
    EXPECT_EQ(html.find("href=\"..%2Fx"), std::string::npos);
    EXPECT_EQ(html.find("href=\"runs/../x"), std::string::npos);
    EXPECT_NE(html.find("bad &quot;id&quot;"), std::string::npos);
    EXPECT_NE(html.find("1 of 2 reports written, 1 written and checked"), std::string::npos);
    EXPECT_NE(html.find("3 data sets were not started"), std::string::npos);
}

TEST(Summary, ProgressLineEstimatesFromTheAveragePace) {
    // With nothing done there is no pace yet, so no time left is given.
    EXPECT_EQ(Progress::Line(0, 200, 0, 0), "0/200 done, 0 not ok, 0:00 elapsed");
    // 50 in 30 seconds is 0.6 seconds each; the 150 left take 90 seconds, shown as 1:30.
    EXPECT_EQ(Progress::Line(50, 200, 2, 30),
              "50/200 done, 2 not ok, 0:30 elapsed, about 1:30 left");
    // 3,725 seconds are 1 hour, 2 minutes and 5 seconds; with nothing left the estimate is
    // dropped.
    EXPECT_EQ(Progress::Line(200, 200, 0, 3725), "200/200 done, 0 not ok, 1:02:05 elapsed");
}

TEST(Summary, TheCheckersWordsInOneLine) {
    const std::string report = "/out/D1.xml";
    // The verdict is the line that starts with the report's path, without that path. A difference
    // that was expected adds nothing to it.
    EXPECT_EQ(
        CheckVerdict("a: ok (5)\nb: differs as expected: x 1, y 2, difference 1: intro month\n"
                     "/out/D1.xml: valid; 2 checks, all hold\n",
                     report),
        "valid; 2 checks, all hold");
    // With a fault the first one is added, its path cut off but its line number 17 kept; the later
    // differing check is not quoted.
    EXPECT_EQ(CheckVerdict(
                  "/out/D1.xml:17: /REPORT/DATA/X: schema: not expected\nc: ok (1)\n"
                  "d: differs: x 1, y 2, difference 1\n/out/D1.xml: 1 fault; 2 checks, 1 differ\n",
                  report),
              "1 fault; 2 checks, 1 differ; first: 17: /REPORT/DATA/X: schema: not expected");
    EXPECT_EQ(CheckVerdict("", report), "");
}

}  // namespace
}  // namespace fsx::batch
