/*
 * Moves between character boundaries, forward by the length of a character and backward by
 * scanning from the start.
 */
#include "framework/cp932/Cp932Steps.h"

#include "framework/cp932/Cp932.h"

namespace fsx::cp932 {

std::size_t CharLength(std::string_view text, std::size_t pos) {
    return IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

std::size_t NextBoundary(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    return pos + CharLength(text, pos);
}

std::size_t PreviousBoundary(std::string_view text, std::size_t pos) {
    if (pos == 0) return 0;
    // For 0x83 0x5C and pos 2 this gives 0.
    return IsTrailByte(text, pos - 1) ? pos - 2 : pos - 1;
}

}  // namespace fsx::cp932
