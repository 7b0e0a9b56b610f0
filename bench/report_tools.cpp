// Checking and showing a report: fsexport-check's reading, validation and accounting checks,
// and fsexport-view's page, over the sample's report with its cash line repeated N times.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "framework/cp932/Cp932.h"
#include "tools/report/CheckReport.h"
#include "tools/report/ReportPage.h"

namespace {

// The file is read as bytes, so its CRLF line ends survive for the search below. When the line is
// not found the text comes back as read, whatever the count.
std::string ReportWithItems(int count) {
    std::ifstream in(FSX_SOURCE_DIR "/tests/e2e/golden/sample-1-months-4-3-variant-1.xml",
                     std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // The five tabs, the code page 932 bytes and the CRLF must match the file exactly.
    const std::string line =
        "\t\t\t\t\t" + fsx::cp932::FromUtf8("<Item Label=\"現金\">1002000</Item>") + "\r\n";
    std::size_t at = text.find(line);
    std::string lines;
    for (int i = 0; i < count; ++i) lines += line;
    // The copies go in before the line that was found, so a count of 1000 leaves 1001 in that
    // place.
    if (at != std::string::npos) text.insert(at, lines);
    return text;
}

void BM_CheckReport(benchmark::State& state) {
    const std::string bytes = ReportWithItems(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fsx::tools::CheckOutcome o = fsx::tools::CheckReportBytes("r.xml", bytes);
        benchmark::DoNotOptimize(o.checks.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    // The fitted growth curve takes the number of added lines as its N, not the bytes.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CheckReport)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_ReportPage(benchmark::State& state) {
    const std::string bytes = ReportWithItems(static_cast<int>(state.range(0)));
    // The check runs once, untimed; the page and the CSV files are both made from its outcome and
    // counted together in one time.
    fsx::tools::CheckOutcome o = fsx::tools::CheckReportBytes("r.xml", bytes);
    for (auto _ : state) {
        std::string page = fsx::tools::ReportPageHtml(o, {});
        benchmark::DoNotOptimize(page.size());
        auto csv = fsx::tools::StatementCsvFiles(o);
        benchmark::DoNotOptimize(csv.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReportPage)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
