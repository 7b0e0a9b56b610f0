// The runtime's atol (and atoi) as the host platform has them, where long and int are 32 bits:
// leading white space, an optional sign, decimal digits up to the first other character; a
// text without digits gives 0. The text is a view: its end ends the number.
//
// Past 32 bits the runtime's answer is not one to rely on, so each caller says what it keeps:
// the nearest limit, or the low 32 bits (for fields that keep only their low 16 bits, the
// caller's cast then takes those of the exact value).
#pragma once

#include <cstdint>
#include <string_view>

namespace fsx::framework {

enum class NumberOverflow { Saturate, Wrap };

std::int32_t RuntimeAtol(std::string_view text, NumberOverflow overflow = NumberOverflow::Saturate);

}  // namespace fsx::framework
