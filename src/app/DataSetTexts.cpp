/*
 * Formats a data set record's company name and period for display; each function builds a new
 * string from the record alone and keeps no state.
 */
#include "src/app/DataSetTexts.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "framework/cp932/Cp932.h"

namespace fsx::app {

std::string CompanyText(const StDATAINFO& data) {
    // The host's field need not hold its terminator; never read past it.
    std::string_view name(data.companyName, strnlen(data.companyName, sizeof data.companyName));
    return " " + cp932::CutAtBoundary(name, kCompanyTextNameBytes);
}

namespace {

// 20240401 splits into 2024, 401 / 100 = 4 and 401 % 100 = 1, giving "2024/04/01"; a zeroed record
// gives "0000/00/00".
std::string DateText(std::int32_t yyyymmdd) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", yyyymmdd / 10000, yyyymmdd % 10000 / 100,
                  yyyymmdd % 100);
    return buffer;
}

}  // namespace

std::string PeriodText(const StDATAINFO& data) {
    return " " + DateText(data.periodStart) + FSX_SJ("～") + DateText(data.periodEnd);
}

}  // namespace fsx::app
