// fsexport-view: the report as one readable HTML page, and its statements as CSV files.
//
//   fsexport-view REPORT.xml -o REPORT.html [--csv DIR] [--csv-encoding utf-8|cp932]
//                 [--months START-END]
//
// The page is written whole or not at all; so is each CSV file. The report does not record the
// months chosen for it: --months names them for the page's header.
// Exit status: 0 written, 1 a report that is no well-formed XML or a file that could not be
// written, 2 bad usage or an unreadable report.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/AtomicFile.h"
#include "framework/cp932/Cp932.h"
#include "tools/report/CheckReport.h"
#include "tools/report/ReportFiles.h"
#include "tools/report/ReportPage.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: fsexport-view REPORT.xml -o REPORT.html [--csv DIR] "
                 "[--csv-encoding utf-8|cp932] [--months START-END]\n");
    return 2;
}

// "4-3" as "4月～3月"; empty when it is no pair of months.
std::string Months(const std::string& text) {
    int a = 0;
    int b = 0;
    char dash = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &extra) != 3 || dash != '-' || a < 1 ||
        a > 12 || b < 1 || b > 12) {
        return "";
    }
    return std::to_string(a) + "月～" + std::to_string(b) + "月";
}

}  // namespace

int main(int argc, char** argv) {
    std::string report;
    std::string output;
    std::string csvDir;
    std::string encoding = "utf-8";
    fsx::tools::PageOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "-o" || a == "--output") {
            if (!value(output)) return Usage();
        } else if (a == "--csv") {
            if (!value(csvDir)) return Usage();
        } else if (a == "--csv-encoding") {
            if (!value(encoding) || (encoding != "utf-8" && encoding != "cp932")) return Usage();
        } else if (a == "--months") {
            std::string m;
            if (!value(m)) return Usage();
            options.months = Months(m);
            if (options.months.empty()) return Usage();
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (report.empty()) {
            report = a;
        } else {
            return Usage();
        }
    }
    if (report.empty() || output.empty()) return Usage();

    std::string bytes;
    std::string error;
    if (!fsx::tools::ReadWholeFile(report, bytes, error)) {
        std::fprintf(stderr, "fsexport-view: cannot read %s: %s\n", report.c_str(), error.c_str());
        return 2;
    }
    fsx::tools::CheckOutcome outcome = fsx::tools::CheckReportBytes(report, bytes);
    if (!outcome.report.WellFormed()) {
        std::string text = fsx::tools::CheckText(outcome);
        std::fprintf(stderr, "%sfsexport-view: %s cannot be shown\n", text.c_str(), report.c_str());
        return 1;
    }
    // Everything is made before anything is written: a CSV folder that cannot be made, or a
    // text that code page 932 cannot hold (a byte of the report that did not decode), leaves
    // the page and the CSV files as they were.
    std::vector<fsx::tools::CsvFile> csv;
    if (!csvDir.empty()) {
        csv = fsx::tools::StatementCsvFiles(outcome);
        for (fsx::tools::CsvFile& f : csv) {
            if (encoding == "utf-8") {
                f.text = "\xEF\xBB\xBF" + f.text;
                continue;
            }
            try {
                f.text = fsx::cp932::FromUtf8(f.text);
            } catch (const fsx::cp932::ConversionError& e) {
                std::fprintf(stderr, "fsexport-view: %s cannot be written in cp932: %s\n",
                             f.name.c_str(), e.what());
                return 1;
            }
        }
        std::error_code ec;
        std::filesystem::create_directories(csvDir, ec);
        if (ec || !std::filesystem::is_directory(csvDir)) {
            std::fprintf(stderr, "fsexport-view: cannot make the folder %s: %s\n", csvDir.c_str(),
                         ec ? ec.message().c_str() : "not a folder");
            return 1;
        }
    }
    if (!fsx::platform::ReplacePosixFileWhole(output, fsx::tools::ReportPageHtml(outcome, options),
                                              error)) {
        std::fprintf(stderr, "fsexport-view: cannot write %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    for (const fsx::tools::CsvFile& f : csv) {
        std::filesystem::path path = std::filesystem::path(csvDir) / f.name;
        if (!fsx::platform::ReplacePosixFileWhole(path, f.text, error)) {
            std::fprintf(stderr, "fsexport-view: cannot write %s: %s\n", path.c_str(),
                         error.c_str());
            return 1;
        }
    }
    return 0;
}
