// Writing a whole report: 40,000 figure records spread over every statement section, and a
// note for every row of the notes element table with every note group switched on.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/Records.h"
#include "src/aggregation/FigureRecord.h"
#include "src/aggregation/NoteLines.h"
#include "src/report/NotesElementTable.h"
#include "src/report/ReportWriter.h"

namespace {

constexpr std::uint32_t kCodes[] = {
    0x80880100, 0x80848100, 0x80844100, 0x80842100, 0x80840008, 0x80820100, 0x80480100,
    0x80440100, 0x80200100, 0x80288000, 0x80281040, 0x80281048, 0x40888100, 0x40884100,
    0x40882100, 0x40848100, 0x40844100, 0x40480100, 0x40440100, 0x40200100, 0x20800100,
    0x20400100, 0x20200100, 0x20108100, 0x20102100,
};
constexpr std::uint32_t kTotals[] = {0x40880008, 0x40880000, 0x40800000, 0x40200080,
                                     0x40200040, 0x20080000, 0x20100008, 0x40884200};

// The input of one report. The vector of unique pointers owns the figure records and the list only
// points at them, so a Data must outlive any writer that uses it.
struct Data {
    std::vector<std::unique_ptr<FigureRecord>> records;
    FigureList figures;
    NoteLines notes;
    NoteDisplayFlags flags{};
    StDATAINFO info{};

    explicit Data(int count) {
        for (int i = 0; i < count; ++i) {
            auto r = std::make_unique<FigureRecord>();
            // The first eight records are totals with row kind 2. The rest pick a code by their
            // own number, so record 8 takes the ninth code and record 25 is back at the first.
            bool total = i < static_cast<int>(std::size(kTotals));
            r->characterCode =
                total ? kTotals[i] : kCodes[static_cast<std::size_t>(i) % std::size(kCodes)];
            r->rowKind = total ? 2 : 0;
            r->accountKey = (1000 + i) * 10000;
            std::snprintf(r->officialName, sizeof r->officialName, "Account (%d)", i);
            // Cycles of 97 and 13 vary the amounts. Record 1 opens at 123456789 and closes at
            // 222217221, a change of 98760432; record 13 changes by -5000, so negative amounts
            // occur too.
            r->openingBalance = 123456789LL * (i % 97);
            r->closingBalance = r->openingBalance + 98765432LL * (i % 13) - 5000;
            r->periodChange = r->closingBalance - r->openingBalance;
            // The plain pointer is taken before the move, which leaves r null; the record itself
            // stays where it is when the vector grows.
            figures.push_back(r.get());
            records.push_back(std::move(r));
        }
        // Each table row becomes a block of ten lines, four of them text between the value tags.
        // That text holds & and <, which XML has to escape.
        for (int row = 0; row < fsx::report::kNotesElementRows; ++row) {
            notes.push_back("<ID>" + std::to_string(fsx::report::kNotesElementTable[row].id) +
                            "</ID>");
            notes.push_back("<Title>t</Title>");
            notes.push_back("<Kind>0</Kind>");
            notes.push_back("<Disp>1</Disp>");
            notes.push_back("<Value>");
            for (int line = 0; line < 4; ++line) {
                notes.push_back("<Line>A & B < C, line " + std::to_string(line) + "</Line>");
            }
            notes.push_back("</Value>");
        }
        flags.fill(1);
        std::strcpy(info.companyName, "Sample Trading Co., Ltd.");
        info.periodStart = 20250401;
        info.periodEnd = 20260331;
        info.costReportFlag = 1;
    }
};

// The path /tmp/a.xml becomes Z:\tmp\a.xml. The caller measures and removes the file by its POSIX
// name, so drive Z: has to stand for the POSIX root.
std::string WindowsPath(const std::filesystem::path& posix) {
    std::string path = "Z:" + posix.string();
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

void BM_WriteReport(benchmark::State& state) {
    Data data(static_cast<int>(state.range(0)));
    const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                      ("fsx_bench_report_" + std::to_string(getpid()) + ".xml");
    const std::string path = WindowsPath(out);
    for (auto _ : state) {
        // A new writer in each iteration borrows the same data and writes to the same path; the
        // data is built before the loop and is not timed.
        ReportWriter writer;
        writer.figureList = &data.figures;
        writer.notesPresent = 1;
        writer.noteLines = &data.notes;
        writer.noteDisplayFlags = &data.flags;
        if (writer.WriteReport(path.c_str(), 3, &data.info) != 1) {
            state.SkipWithError("the report could not be written");
            break;
        }
    }
    // The overloads that take an error code keep a missing file from throwing here, after a failed
    // write for example.
    std::error_code ignored;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out, ignored));
    // FSX_BENCH_KEEP leaves the report in the temporary folder for a look at it.
    if (std::getenv("FSX_BENCH_KEEP") == nullptr) {
        std::filesystem::remove(out, ignored);
    }
}

}  // namespace

BENCHMARK(BM_WriteReport)->Arg(40000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
