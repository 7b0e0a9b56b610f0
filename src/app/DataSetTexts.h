// The data set's facts as the conditions dialog shows them, both with a leading blank: the
// company name (at most 49 bytes of it, cut at a character boundary) and the accounting period
// as " yyyy/mm/dd～yyyy/mm/dd".
#pragma once

#include <string>

#include "host/Records.h"

namespace fsx::app {

inline constexpr std::size_t kCompanyTextNameBytes = 49;

std::string CompanyText(const StDATAINFO& data);
std::string PeriodText(const StDATAINFO& data);

}  // namespace fsx::app
