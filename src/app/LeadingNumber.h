// Numbers in texts read the way the 32-bit runtime's atol reads them: leading white space, an
// optional sign, decimal digits; the first other character ends the number, a text without
// digits gives 0, and a number beyond the 32-bit range stops at its limit.
#pragma once

#include <cstdint>
#include <string_view>

namespace fsx::app {

std::int32_t ReadLeadingNumber(std::string_view text);

}  // namespace fsx::app
