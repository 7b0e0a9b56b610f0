// One check of a report file as fsexport-check runs it, and its two forms of output: lines for a
// person and one JSON object for other tools.
//
// The JSON object (stable; new keys may be added, none removed or changed in meaning):
//   {"tool": "fsexport-check", "version": 1, "file": "REPORT.xml",
//    "well_formed": true, "valid": true, "checks_hold": true, "exit": 0,
//    (checks_hold: the report was read and no check differs unexpectedly)
//    "faults": [{"line": 12, "path": "/REPORT/DATA/...", "kind": "schema", "message": "..."}],
//    "checks": [{"check": "balance-sheet", "path": "/REPORT/DATA/BalanceSheet",
//                "title": "...", "status": "ok",
//                "left": {"name": "assets", "amount": 716790600},
//                "right": {"name": "liabilities + net assets", "amount": 716790600},
//                "difference": 0, "reason": ""}]}
// kind: "file", "declaration", "encoding", "xml", "schema"; status: "ok", "differs",
// "differs-as-expected", "not-checked" (left and right are absent then). Amounts are whole yen,
// exact integers. All texts are UTF-8.
#pragma once

#include <string>
#include <vector>

#include "tools/report/AccountingChecks.h"
#include "tools/report/ReportDocument.h"

namespace fsx::tools {

struct CheckOutcome {
    std::string file;  // as given
    ReportDocument report;
    std::vector<CheckResult> checks;
    bool Holds() const { return report.Valid() && ChecksHold(checks); }
    int ExitStatus() const { return Holds() ? 0 : 1; }
};

// Reads and checks the bytes of a report.
CheckOutcome CheckReportBytes(std::string file, std::string_view bytes);

// One line per fault ("FILE:LINE: PATH: KIND: MESSAGE"), one per check, and a summary line.
std::string CheckText(const CheckOutcome& outcome);
// The check result line alone: "TITLE: ok", "TITLE: differs: ...", ...
std::string CheckLine(const CheckResult& check);
std::string CheckJson(const CheckOutcome& outcome);

}  // namespace fsx::tools
