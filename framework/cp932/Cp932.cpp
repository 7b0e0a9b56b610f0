/*
 * Scans, cuts, splits and converts code page 932 text. A byte's role depends on the bytes before
 * it, so the scans walk forward from the start of the text, with CharLength giving the step. The
 * conversions run through EncodeRun and DecodeRun, which stop at the first character that fails
 * and return its offset; the strict callers turn that into a ConversionError, the lossy one puts
 * in a replacement and goes on. The full-width mapping uses a table built on first use from the
 * same encoding table.
 */
#include "framework/cp932/Cp932.h"

#include "framework/cp932/Cp932Tables.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace fsx::cp932 {

namespace {

// Length of the character that starts at i: a lead byte takes the next byte with it whatever
// that byte is, except the end of the text or a NUL (as the multibyte runtime scans).
std::size_t CharLength(std::string_view text, std::size_t i) {
    // The caller must pass i < text.size(). A lead byte before a NUL counts as one byte, so a scan
    // does not swallow the terminator.
    if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
        text[i + 1] != '\0') {
        return 2;
    }
    return 1;
}

// Lets the conversions copy plain ASCII unchanged, without a table lookup.
bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// digits is a minimum, padded with zeros: 0x41 with 4 digits gives "0041", while 0x1F600 keeps its
// five.
std::string Hex(unsigned value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, value);
    return buf;
}

// Converts as much of in as the tables allow and appends it to out. Returns the number of input
// bytes consumed: all of them, or the offset of the first character that does not convert.
std::size_t EncodeRun(std::string_view in, std::string& out) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(in[i]); };
    std::size_t i = 0;
    while (i < in.size()) {
        const unsigned char b = byte(i);
        std::size_t len = 0;
        char32_t cp = 0;
        // The least code point that needs this length; a smaller result is an overlong form and is
        // refused below.
        char32_t min = 0;
        if (b < 0x80) {
            len = 1;
            cp = b;
        } else if ((b >> 5) == 0x6) {
            len = 2;
            cp = b & 0x1Fu;
            min = 0x80;
        } else if ((b >> 4) == 0xE) {
            len = 3;
            cp = b & 0x0Fu;
            min = 0x800;
        } else {
            break;  // a four-byte form lies beyond the tables; anything else is not UTF-8
        }
        // The sequence is cut off by the end of the text; the check also keeps the reads below in
        // bounds.
        if (i + len > in.size()) break;
        bool wellFormed = true;
        for (std::size_t k = 1; k < len; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) wellFormed = false;
            // Each continuation byte adds six bits: E3 82 BD gives 3, then 0xC2, then 0x30BD (ソ).
            cp = (cp << 6) | (byte(i + k) & 0x3Fu);
        }
        if (!wellFormed || cp < min || (cp >= 0xD800 && cp <= 0xDFFF)) break;
        // Three bytes carry at most 16 bits, so cp stays within the table's 0x10000 entries.
        const std::uint16_t code = tables::kEncode[cp];
        if (code == tables::kNone) break;
        // Codes from 0x100 up are two bytes, lead byte first.
        if (code >= 0x100) out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
        i += len;
    }
    return i;
}

// Three bytes are the longest form needed, as the decoding tables hold 16-bit code points.
void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// As EncodeRun, from code page 932 to UTF-8.
std::size_t DecodeRun(std::string_view in, std::string& out) {
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        std::uint16_t cp = tables::kSingle[b];
        std::size_t len = 1;
        // The single-byte table goes first, so half-width katakana never take the next byte with
        // them. For 0x83 0x5C the pair's index is 3 * 256 + 0x5C = 860.
        if (cp == tables::kNone && b >= 0x80 && i + 1 < in.size()) {
            cp = tables::kDouble[(b - 0x80u) * 256u + static_cast<unsigned char>(in[i + 1])];
            len = 2;
        }
        // Reached for an unknown single byte, an unknown pair, or a first byte at the end of the
        // text; out keeps what was converted so far.
        if (cp == tables::kNone) break;
        AppendUtf8(cp, out);
        i += len;
    }
    return i;
}

// Describes the UTF-8 text at offset: the character (U+XXXX) when it is well formed, else the
// byte.
std::string DescribeUtf8At(std::string_view text, std::size_t offset) {
    char32_t cp = 0;
    // DecodeUtf8At also accepts four-byte forms, which EncodeRun refuses, so such a character is
    // named by its code point and not as a bad byte.
    if (DecodeUtf8At(text, offset, cp) > 0) {
        return "character U+" + Hex(cp, 4) + " at byte offset " + std::to_string(offset) +
               " has no code page 932 form";
    }
    return "invalid UTF-8 byte 0x" + Hex(static_cast<unsigned char>(text[offset]), 2) +
           " at byte offset " + std::to_string(offset);
}

std::string DescribeCp932At(std::string_view text, std::size_t offset) {
    std::size_t len = CharLength(text, offset);
    std::string bytes = Hex(static_cast<unsigned char>(text[offset]), 2);
    if (len == 2) bytes += Hex(static_cast<unsigned char>(text[offset + 1]), 2);
    // CharLength gives a lead byte length 1 only at the end of the text or before a NUL.
    if (len == 1 && IsLeadByte(static_cast<unsigned char>(text[offset]))) {
        return "code page 932 lead byte 0x" + bytes + " at byte offset " + std::to_string(offset) +
               " has no second byte";
    }
    return "code page 932 bytes 0x" + bytes + " at byte offset " + std::to_string(offset) +
           " do not decode";
}

// Leaves out 0x7F, which is no second byte.
bool IsTrailRange(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Code page 932 bytes of one full-width character (empty when code page 932 has none).
std::string Cp932Of(unsigned codePoint) {
    const std::uint16_t code = codePoint < 0x10000 ? tables::kEncode[codePoint] : tables::kNone;
    std::string out;
    if (code == tables::kNone) return out;
    if (code >= 0x100) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
    return out;
}

// Full-width counterparts of the half-width katakana and punctuation 0xA1-0xDF.
constexpr std::array<char16_t, 63> kKanaFullWidth = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ',
    u'ョ', u'ッ', u'ー', u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ',
    u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ',
    u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ', u'ム', u'メ', u'モ', u'ヤ',
    u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜'};

// Maps by byte value to ready code page 932 strings. An empty entry means that there is no such
// form, and ToFullWidth then falls back to the plain form or to the byte itself.
struct FullWidthTable {
    std::array<std::string, 256> plain;       // by single byte; empty = byte stays
    std::array<std::string, 256> voiced;      // kana + 0xDE, when code page 932 has it
    std::array<std::string, 256> semiVoiced;  // kana + 0xDF, when code page 932 has it

    FullWidthTable() {
        plain[0x20] = Cp932Of(0x3000);
        // The full-width forms follow ASCII order from U+FF01: 'A' (0x41) becomes 0xFF00 + 0x21 =
        // U+FF21.
        for (unsigned c = 0x21; c <= 0x7E; ++c) plain[c] = Cp932Of(0xFF00 + (c - 0x20));
        for (unsigned c = 0xA1; c <= 0xDF; ++c) plain[c] = Cp932Of(kKanaFullWidth[c - 0xA1]);
        // From カ to ト Unicode puts the voiced kana right after the plain one: カ is U+30AB, ガ is
        // U+30AC.
        for (unsigned c = 0xB6; c <= 0xC4; ++c) voiced[c] = Cp932Of(kKanaFullWidth[c - 0xA1] + 1u);
        // From ハ to ホ each kana is followed by its voiced and then its semi-voiced form: ハ U+30CF,
        // バ U+30D0, パ U+30D1.
        for (unsigned c = 0xCA; c <= 0xCE; ++c) {
            voiced[c] = Cp932Of(kKanaFullWidth[c - 0xA1] + 1u);
            semiVoiced[c] = Cp932Of(kKanaFullWidth[c - 0xA1] + 2u);
        }
        voiced[0xB3] = Cp932Of(0x30F4);  // ヴ
        voiced[0xDC] = Cp932Of(0x30F7);  // ヷ: code page 932 has none, stays ワ゛
        voiced[0xA6] = Cp932Of(0x30FA);  // ヺ: likewise
    }
};

const FullWidthTable& FullWidth() {
    // Built on the first call; the language makes that initialization thread-safe.
    static const FullWidthTable table;
    return table;
}

}  // namespace

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The byte value cannot decide this, as 0x5C may be a backslash or a second byte; hence the walk
// from the start, whose cost grows with pos. In 0x83 0x5C, pos 1 is a second byte.
bool IsTrailByte(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return false;
    std::size_t i = 0;
    while (i < pos) {
        std::size_t len = CharLength(text, i);
        if (len == 2 && i + 1 == pos) return true;
        i += len;
    }
    return false;
}

std::size_t FindChar(std::string_view text, char c, std::size_t from) {
    // Starts at 0 even for a later from, as from may lie inside a double-byte character.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = CharLength(text, i);
        if (len == 1 && i >= from && text[i] == c) return i;
        i += len;
    }
    return std::string_view::npos;
}

// Walks forward and remembers the latest match, since character boundaries cannot be told
// backwards. A match exactly at from counts.
std::size_t FindLastChar(std::string_view text, char c, std::size_t from) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < text.size() && i <= from;) {
        std::size_t len = CharLength(text, i);
        if (len == 1 && text[i] == c) found = i;
        i += len;
    }
    return found;
}

bool EndsWithBackslash(std::string_view text) {
    // Holds the answer for the latest character, so an empty text gives false and a final 0x83
    // 0x5C is not taken for a backslash.
    bool last = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = CharLength(text, i);
        last = len == 1 && text[i] == '\\';
        i += len;
    }
    return last;
}

std::size_t CutLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();  // every character fits
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t len = CharLength(text, end);
        // For 'A' 0x83 0x5C and maxBytes 2, the pair would end at 3, so the cut falls at 1.
        if (end + len > maxBytes) break;
        end += len;
    }
    return end;
}

std::string CutAtBoundary(std::string_view text, std::size_t maxBytes) {
    return std::string(text.substr(0, CutLength(text, maxBytes)));
}

SplitPath SplitPathParts(std::string_view path) {
    SplitPath parts;
    // A lead byte in front would take the colon as its second byte, so that is no drive.
    if (path.size() >= 2 && path[1] == ':' && !IsLeadByte(static_cast<unsigned char>(path[0]))) {
        parts.drive = std::string(path.substr(0, 2));
        // The positions found below count from after the drive.
        path.remove_prefix(2);
    }
    std::size_t lastSep = std::string_view::npos;
    std::size_t lastDot = std::string_view::npos;
    for (std::size_t i = 0; i < path.size();) {
        std::size_t len = CharLength(path, i);
        if (len == 1) {
            if (path[i] == '\\' || path[i] == '/') lastSep = i;
            if (path[i] == '.') lastDot = i;
        }
        i += len;
    }
    std::size_t nameStart = lastSep == std::string_view::npos ? 0 : lastSep + 1;
    parts.dir = std::string(path.substr(0, nameStart));
    std::string_view file = path.substr(nameStart);
    // A dot before the last separator belongs to a folder: "a.b\c" has no extension. "file.tar.gz"
    // splits into "file.tar" and ".gz", and ".x" has an empty name and the extension ".x".
    if (lastDot != std::string_view::npos && lastDot >= nameStart) {
        parts.fname = std::string(file.substr(0, lastDot - nameStart));
        parts.ext = std::string(file.substr(lastDot - nameStart));
    } else {
        parts.fname = std::string(file);
    }
    return parts;
}

std::string FromUtf8(std::string_view utf8) {
    std::string out;
    FromUtf8(utf8, out);
    return out;
}

void FromUtf8(std::string_view utf8, std::string& out) {
    // The input must not be a view of out, which is cleared before the input is read. After a
    // ConversionError, out holds the part before the failing character.
    out.clear();
    if (IsAscii(utf8)) {
        out.assign(utf8);
        return;
    }
    // No character takes more bytes in code page 932 than in UTF-8.
    out.reserve(utf8.size());
    std::size_t done = EncodeRun(utf8, out);
    if (done != utf8.size()) throw ConversionError(DescribeUtf8At(utf8, done));
}

std::string ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932)) return std::string(cp932);
    std::string out;
    // Sized for double-byte text, two bytes becoming three. Half-width katakana grow from one byte
    // to three, and the string then enlarges itself.
    out.reserve(cp932.size() * 3 / 2);
    std::size_t done = DecodeRun(cp932, out);
    if (done != cp932.size()) throw ConversionError(DescribeCp932At(cp932, done));
    return out;
}

std::string ToUtf8Lossy(std::string_view cp932) {
    if (IsAscii(cp932)) return std::string(cp932);
    std::string out;
    out.reserve(cp932.size() * 3 / 2);
    while (!cp932.empty()) {
        std::size_t done = DecodeRun(cp932, out);
        if (done == cp932.size()) break;
        // The undecodable character: a lead byte with a byte of the second-byte range is one
        // unknown double-byte character, anything else a single bad byte.
        std::size_t bad = 1;
        // Skipping only one byte otherwise saves the byte after a stray lead byte: in 0x81 0x20
        // the space is still converted.
        if (IsLeadByte(static_cast<unsigned char>(cp932[done])) && done + 1 < cp932.size() &&
            IsTrailRange(static_cast<unsigned char>(cp932[done + 1]))) {
            bad = 2;
        }
        out += "\xEF\xBF\xBD";
        // Drops the converted run together with the bad character, so each round shortens the text
        // and the loop ends.
        cp932.remove_prefix(done + bad);
    }
    return out;
}

std::string ToFullWidth(std::string_view cp932) {
    const FullWidthTable& table = FullWidth();
    std::string out;
    out.reserve(cp932.size() * 2);
    for (std::size_t i = 0; i < cp932.size();) {
        std::size_t len = CharLength(cp932, i);
        auto c = static_cast<unsigned char>(cp932[i]);
        // Double-byte characters, control codes and other bytes without a full-width form are
        // copied as they are.
        if (len == 2 || table.plain[c].empty()) {
            out.append(cp932.substr(i, len));
            i += len;
            continue;
        }
        if (i + 1 < cp932.size()) {
            auto mark = static_cast<unsigned char>(cp932[i + 1]);
            const std::string* composed = mark == 0xDE   ? &table.voiced[c]
                                          : mark == 0xDF ? &table.semiVoiced[c]
                                                         : nullptr;
            // 0xB6 0xDE becomes the single character ガ. 0xB1 0xDE has no composed form, so ア is
            // written and the mark follows as its own character in the next round.
            if (composed != nullptr && !composed->empty()) {
                out += *composed;
                i += 2;
                continue;
            }
        }
        out += table.plain[c];
        ++i;
    }
    return out;
}

std::size_t DecodeUtf8At(std::string_view utf8, std::size_t offset, char32_t& c) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    if (offset >= utf8.size()) return 0;
    const unsigned char b = byte(offset);
    // The first byte's high bits give the length; 0 marks a continuation byte or an impossible
    // first byte.
    const std::size_t n = b < 0x80           ? 1
                          : (b >> 5) == 0x6  ? 2
                          : (b >> 4) == 0xE  ? 3
                          : (b >> 3) == 0x1E ? 4
                                             : 0;
    if (n == 0 || offset + n > utf8.size()) return 0;
    char32_t value = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(offset + k) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(offset + k) & 0x3F);
    }
    // Indexed by length, to refuse overlong forms: C0 80 decodes to 0, below the 0x80 that two
    // bytes require.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kLeast[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    // Written only on success; on a 0 answer the caller's c is unchanged.
    c = value;
    return n;
}

}  // namespace fsx::cp932
