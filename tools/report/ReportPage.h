// The report as one readable page and as CSV tables, for fsexport-view.
//
// The page is one self-contained UTF-8 HTML file: inline CSS, no scripts, no external
// resources. It opens with the company, the accounting period, the chosen months (when the
// caller knows them: the report does not record them) and the product, then the results of
// the checks, then each statement as a table (items indented by level, amounts right-aligned
// with thousands separators, negative amounts with △, sections and totals in bold), the changes
// in net assets as a grid and the notes with their texts. Printed, it fits A4 with each
// statement on a page of its own.
#pragma once

#include <string>
#include <vector>

#include "tools/report/CheckReport.h"

namespace fsx::tools {

struct PageOptions {
    std::string months;  // e.g. "4月～3月"; empty when not known
};

// The page of a well-formed report (outcome.report.doc set).
std::string ReportPageHtml(const CheckOutcome& outcome, const PageOptions& options);

struct CsvFile {
    std::string name;  // file name, e.g. "balance-sheet.csv"
    std::string text;  // UTF-8, CR LF line ends, without byte-order mark
};

// One CSV per statement: label, level, amount for the three statements, the grid for the
// changes in net assets.
std::vector<CsvFile> StatementCsvFiles(const CheckOutcome& outcome);

// Amounts as the page shows them: 1,234,567 and △1,234.
std::string PageAmount(std::int64_t amount);

}  // namespace fsx::tools
