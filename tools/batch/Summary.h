// The summary of a batch: DIR/summary.csv (UTF-8 with a byte-order mark, so that spreadsheet
// programs read the company names right) and DIR/summary.html, the index page that links each
// client's report and page. Both are replaced whole or not at all.
#pragma once

#include <string>
#include <vector>

#include "tools/batch/BatchPlan.h"
#include "tools/batch/BatchRun.h"

namespace fsx::batch {

struct SummaryRow {
    Job job;
    RunRecord record;
};

struct SummaryInfo {
    std::string store;
    std::string edition;
    std::string started;  // local time, "2026-12-18 20:15:03"
    double seconds = 0;
    bool html = false;
    std::size_t notStarted = 0;  // runs that Ctrl+C kept from starting
};

std::string SummaryCsv(const std::vector<SummaryRow>& rows);
std::string SummaryHtml(const std::vector<SummaryRow>& rows, const SummaryInfo& info);

// Writes both into dir; false with the reason in error.
bool WriteSummary(const std::string& dir, const std::vector<SummaryRow>& rows,
                  const SummaryInfo& info, std::string& error);

}  // namespace fsx::batch
