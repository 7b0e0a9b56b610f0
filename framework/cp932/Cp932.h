// Code page 932 (Shift_JIS as Windows writes it) text toolkit.
//
// Every text inside the program is a std::string of code page 932 bytes. These helpers are the
// only place that knows the byte structure: a lead byte (0x81-0x9F, 0xE0-0xFC) and the byte after
// it form one double-byte character, whose second byte may be 0x5C ('\\'), as in 表, ソ and 能.
// Scans for single-byte characters step over double-byte characters; cuts happen at character
// boundaries only. Conversion to and from UTF-8 happens at the edges (store, transcript,
// terminal) and follows glibc's iconv "CP932" in both directions.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fsx::cp932 {

// True for a lead byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
bool IsLeadByte(unsigned char c);

// True when text[pos] is the second byte of a double-byte character, scanning from the start
// of the text (the multibyte runtime's _ismbstrail). pos past the end answers false.
bool IsTrailByte(std::string_view text, std::size_t pos);

// First / last position of the single-byte character c at or after from (FindChar) or at or
// before from (FindLastChar, npos = from the end), stepping over double-byte characters;
// npos when absent.
std::size_t FindChar(std::string_view text, char c, std::size_t from = 0);
std::size_t FindLastChar(std::string_view text, char c, std::size_t from = std::string_view::npos);

// True when the last character is a single-byte backslash.
bool EndsWithBackslash(std::string_view text);

// The longest prefix of at most maxBytes bytes that ends at a character boundary, and its
// length.
std::string CutAtBoundary(std::string_view text, std::size_t maxBytes);
std::size_t CutLength(std::string_view text, std::size_t maxBytes);

// The multibyte _splitpath: drive ("C:" or empty), directory (up to and including the last
// single-byte backslash or slash), file name and extension (from the last '.' of the file
// part, dot included).
struct SplitPath {
    std::string drive;
    std::string dir;
    std::string fname;
    std::string ext;
};
SplitPath SplitPathParts(std::string_view path);

// Conversion errors name the offending byte offset or character.
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// UTF-8 <-> code page 932; throw ConversionError on bytes or characters that do not map.
std::string FromUtf8(std::string_view utf8);
// The same into out (replaced; its storage is reused).
void FromUtf8(std::string_view utf8, std::string& out);
std::string ToUtf8(std::string_view cp932);
// As ToUtf8, but bytes that do not decode become U+FFFD (transcript, terminal).
std::string ToUtf8Lossy(std::string_view cp932);

// Decodes the one UTF-8 character at utf8[offset] into c; answers its length in bytes, 0 when
// the bytes there are not a well-formed character (truncated, overlong, a surrogate, beyond
// U+10FFFF).
std::size_t DecodeUtf8At(std::string_view utf8, std::size_t offset, char32_t& c);

// The full-width mapping of LCMapString(LCMAP_FULLWIDTH) for the Japanese locale: single-byte
// characters 0x20-0x7E and half-width katakana become their full-width forms (voiced and
// semi-voiced marks compose where code page 932 has the composed character); double-byte
// characters stay.
std::string ToFullWidth(std::string_view cp932);

}  // namespace fsx::cp932

// A UTF-8 literal of the source converted once to code page 932, e.g. FSX_SJ("決算書").
// Every Japanese text of the program is written this way, so that sources stay UTF-8.
#define FSX_SJ(utf8)                                                        \
    ([]() -> const std::string& {                                           \
        static const std::string converted_ = ::fsx::cp932::FromUtf8(utf8); \
        return converted_;                                                  \
    }())
