// The code page 932 conversion tables, generated at build time from glibc's iconv "CP932"
// (framework/cp932/GenerateCp932Tables.py), so that every platform converts as glibc does. kNone
// marks a byte, pair or code point without a counterpart.
#pragma once

#include <cstdint>

namespace fsx::cp932::tables {

inline constexpr std::uint16_t kNone = 0xFFFF;

// The code point of a single byte.
extern const std::uint16_t kSingle[256];
// The code point of a lead byte 0x80-0xFF and a second byte: [(lead - 0x80) * 256 + second].
extern const std::uint16_t kDouble[128 * 256];
// The code page 932 code of a code point of the Basic Multilingual Plane: a single byte
// (below 0x100) or lead byte * 256 + second byte.
extern const std::uint16_t kEncode[0x10000];

}  // namespace fsx::cp932::tables
