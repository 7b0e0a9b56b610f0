// fsexport-check: checks a report file: its declaration, its bytes, its XML and its schema, and
// whether its figures hang together.
//
//   fsexport-check [--json] REPORT.xml
//
// Exit status: 0 valid and every check holds, 1 otherwise, 2 bad usage or an unreadable file.
#include <cstdio>
#include <string>

#include "tools/report/CheckReport.h"
#include "tools/report/ReportFiles.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: fsexport-check [--json] REPORT.xml\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--json") {
            json = true;
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--" && i + 1 == argc - 1 && file.empty()) {
            file = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (file.empty()) {
            file = a;
        } else {
            return Usage();
        }
    }
    if (file.empty()) return Usage();
    std::string bytes;
    std::string error;
    if (!fsx::tools::ReadWholeFile(file, bytes, error)) {
        std::fprintf(stderr, "fsexport-check: cannot read %s: %s\n", file.c_str(), error.c_str());
        return 2;
    }
    fsx::tools::CheckOutcome outcome = fsx::tools::CheckReportBytes(file, bytes);
    std::string out = json ? fsx::tools::CheckJson(outcome) : fsx::tools::CheckText(outcome);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return outcome.ExitStatus();
}
