/*
 * Decides, before anything is started, which data sets become jobs and which of those carry a
 * verdict that keeps them from running. MakePlan goes through the store in its order and fills a
 * job from each chosen data set, with WholeYearMonths supplying the months when none were given
 * and IsSafeFileName judging the id. PeriodText only formats a period and takes no part in the
 * plan.
 */
#include "tools/batch/BatchPlan.h"

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <set>

#include "host/ClAccPeriod.h"

namespace fsx::batch {

// Dates are whole numbers in the form yyyymmdd: for 20250401, % 10000 gives 401 and / 100 gives
// month 4. The end month is cut out the same way.
std::pair<int, int> WholeYearMonths(std::int32_t periodStart, std::int32_t periodEnd) {
    // As the conditions dialog proposes the year: the host's calendar decides the first month.
    long first = periodStart % 10000 / 100;
    ClAccPeriod period;
    period.SetPeriod(periodStart, periodEnd);
    long closingDay = 31;
    period.GetClosingDayByEndDate(periodEnd, 0, &closingDay);
    period.SetClosingDay(closingDay);
    period.GetAMonthByDate(periodStart, &first, 0);
    return {static_cast<int>(first), static_cast<int>(periodEnd % 10000 / 100)};
}

bool IsSafeFileName(const std::string& dataId) {
    if (dataId.empty() || dataId[0] == '.') return false;
    for (unsigned char c : dataId) {
        const bool ascii = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '.';
        if (!ascii && c < 0x80) return false;
    }
    // Compared in lower case, so "Summary" is refused too; on a file system that ignores case it
    // would be the same name.
    std::string lower;
    for (char c : dataId) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower != "summary";
}

std::string PeriodText(std::int32_t periodStart, std::int32_t periodEnd) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d-%04d/%02d/%02d", periodStart / 10000,
                  periodStart % 10000 / 100, periodStart % 100, periodEnd / 10000,
                  periodEnd % 10000 / 100, periodEnd % 100);
    return text;
}

Plan MakePlan(const store::Document& store, const BatchOptions& options) {
    Plan plan;
    std::set<std::string> wanted(options.only.begin(), options.only.end());
    // One unknown id stops the whole plan before any job is made.
    for (const std::string& id : options.only) {
        bool found = false;
        for (const store::DataSet& d : store.dataSets) found = found || d.dataId == id;
        if (!found) {
            plan.error = "the store has no data set " + id;
            return plan;
        }
    }
    std::map<std::int32_t, std::string> firstWithNumber;
    for (const store::DataSet& d : store.dataSets) {
        // Recorded before the --only filter, so a data set left out still holds its number: if A
        // and then B have number 5, "--only B" fails B and names A.
        auto [first, isNew] = firstWithNumber.emplace(d.dataNo, d.dataId);
        if (!wanted.empty() && wanted.count(d.dataId) == 0) continue;
        Job job;
        job.dataId = d.dataId;
        job.dataNo = d.dataNo;
        job.company = d.companyName;
        job.periodStart = d.periodStart;
        job.periodEnd = d.periodEnd;
        std::tie(job.startMonth, job.endMonth) =
            options.months ? *options.months : WholeYearMonths(d.periodStart, d.periodEnd);
        // The name test comes first, so the path for lstat is built only from an accepted id.
        // lstat also counts a dangling symbolic link as a report in place.
        struct stat st {};
        if (!IsSafeFileName(d.dataId)) {
            job.verdict = "failed";
            job.reason =
                "the data id cannot be used as a file name (letters, digits, - _ . and "
                "non-ASCII characters only, not beginning with \".\", not \"summary\")";
        } else if (!isNew) {
            job.verdict = "failed";
            job.reason =
                "data_no " + std::to_string(d.dataNo) + " also numbers " + first->second +
                ", which comes first in the store: the host cannot be started on this data set";
        } else if (!options.overwrite &&
                   ::lstat((options.outDir + "/" + d.dataId + ".xml").c_str(), &st) == 0) {
            job.verdict = "skipped";
            job.reason =
                "the report " + d.dataId + ".xml is there already (--overwrite replaces it)";
        }
        plan.jobs.push_back(std::move(job));
    }
    return plan;
}

}  // namespace fsx::batch
