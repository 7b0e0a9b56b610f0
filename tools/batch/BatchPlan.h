// Which data sets a batch runs and how: read from the store before any run starts.
//
// A data set that cannot be run is decided here and never started: its data id is not safe as
// a file name, an earlier data set has the same data_no (choosing that number always reaches
// the earlier one), or DIR already holds its report and --overwrite was not given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/Document.h"
#include "tools/batch/BatchOptions.h"

namespace fsx::batch {

struct Job {
    std::string dataId;
    std::int32_t dataNo = 0;
    std::string company;  // UTF-8
    std::int32_t periodStart = 0;
    std::int32_t periodEnd = 0;
    int startMonth = 0;
    int endMonth = 0;
    // Set when the data set is not run: "failed" or "skipped", and why.
    std::optional<std::string> verdict;
    std::string reason;
};

struct Plan {
    std::vector<Job> jobs;  // in the store's order
    std::string error;      // an --only id that the store lacks
};

Plan MakePlan(const store::Document& store, const BatchOptions& options);

// The whole fiscal year of a period in the host's accounting months: the month of the start
// date and the calendar month of the end date.
std::pair<int, int> WholeYearMonths(std::int32_t periodStart, std::int32_t periodEnd);

// A data id becomes the names DATA_ID.xml, DATA_ID.html and runs/DATA_ID only when it is made
// of letters, digits, "-", "_", "." and characters outside ASCII, does not begin with ".", and
// is not "summary" (whose page is the summary's).
bool IsSafeFileName(const std::string& dataId);

// "2025/04/01-2026/03/31"
std::string PeriodText(std::int32_t periodStart, std::int32_t periodEnd);

}  // namespace fsx::batch
