/*
 * Reads a decimal number from the front of a text without failing, keeping two running values so
 * that the caller can choose between clamping and wrapping when it does not fit 32 bits.
 */
#include "framework/RuntimeNumber.h"

#include <limits>

namespace fsx::framework {

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::int32_t RuntimeAtol(std::string_view text, NumberOverflow overflow) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    // One sign at most is taken, so "+-5" has no digits after it and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The low 32 bits of the magnitude, and whether it went past the range (once past, the
    // rest of the digits cannot bring it back).
    constexpr std::uint64_t kPastRange =
        std::uint64_t{std::numeric_limits<std::int32_t>::max()} + 2;
    std::uint32_t low = 0;
    std::uint64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint32_t>(text[i] - '0');
        low = low * 10u + digit;
        // Stops growing at 2147483649, one past the magnitude of the lowest value, so
        // "-2147483648" stays exact and 64 bits cannot overflow.
        if (magnitude < kPastRange) magnitude = magnitude * 10u + digit;
    }
    if (overflow == NumberOverflow::Wrap) {
        // "4294967297" wraps to 1, where saturating gives 2147483647.
        return static_cast<std::int32_t>(negative ? 0u - low : low);
    }
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace fsx::framework
