/*
 * Checks the code page 932 helpers at the points where one character is not one byte: finding,
 * cutting and splitting text without mistaking a second byte for a character, converting to and
 * from UTF-8, and widening half-width text. The strings with a trail byte of 0x5C run through the
 * search, cut, split, conversion and widening tests, because a byte-wise search would take that
 * byte for a backslash. Conversion has a strict form, whose ConversionError must name the
 * offending character or bytes and their offset, and a lossy form that substitutes U+FFFD. The
 * widening tests mostly go through UTF-8 and back so that their tables stay readable. The last
 * tests check the single-character UTF-8 decoder directly.
 */
#include "framework/cp932/Cp932.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using fsx::cp932::ConversionError;
using fsx::cp932::CutAtBoundary;
using fsx::cp932::EndsWithBackslash;
using fsx::cp932::FindChar;
using fsx::cp932::FindLastChar;
using fsx::cp932::FromUtf8;
using fsx::cp932::IsLeadByte;
using fsx::cp932::IsTrailByte;
using fsx::cp932::SplitPathParts;
using fsx::cp932::ToFullWidth;
using fsx::cp932::ToUtf8;
using fsx::cp932::ToUtf8Lossy;
using ::testing::HasSubstr;
constexpr auto npos = std::string_view::npos;

// 表, ソ and 能 all end in 0x5C, the byte of the single-byte backslash.
const std::string kHyo = "\x95\x5C";
const std::string kSo = "\x83\x5C";
const std::string kNou = "\x94\x5C";

// Tries all 256 byte values, so both edges of the two ranges are covered: 0x80 and 0xA0 are no
// lead bytes, 0x81 and 0x9F are, and the half-width katakana between the ranges stay single bytes.
TEST(Cp932Bytes, LeadByteRanges) {
    // The counter is wider than a byte; an unsigned char would wrap from 255 to 0 and the loop
    // would never end.
    for (unsigned c = 0; c < 256; ++c) {
        bool expected = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(c)), expected) << c;
    }
}

TEST(Cp932Bytes, TrailByteScansFromTheStart) {
    // "a" 表 "\" ソ: the 0x5C bytes at 2 and 5 are second bytes, the one at 3 is a backslash.
    const std::string text = "a" + kHyo + "\\" + kSo;
    // The loop runs one index past the last byte, so six bytes give seven answers; the position at
    // the end must answer false and not read beyond the text.
    std::vector<bool> trail;
    for (std::size_t i = 0; i <= text.size(); ++i) trail.push_back(IsTrailByte(text, i));
    EXPECT_EQ(trail, (std::vector<bool>{false, false, true, false, false, true, false}));

    // A run of lead bytes pairs up from the start; only scanning from there tells.
    const std::string leads = "\x81\x81\x81";
    // The three bytes 0x81 read as one pair and one leftover: index 0 leads, 1 trails, 2 starts a
    // new character. Looking just at the byte before index 2 would wrongly call it a trail byte.
    EXPECT_FALSE(IsTrailByte(leads, 0));
    EXPECT_TRUE(IsTrailByte(leads, 1));
    EXPECT_FALSE(IsTrailByte(leads, 2));  // a lead byte with nothing after it
    EXPECT_FALSE(IsTrailByte("", 0));
}

// The text lies as 表 at 0-1, a backslash at 2, ソ at 3-4, 能 at 5-6, a backslash at 7 and x at 8.
// The bytes 0x5C at 1, 4 and 6 must not be found, so a search from 3 goes on to 7.
TEST(Cp932Search, FindCharStepsOverSecondBytes) {
    const std::string text = kHyo + "\\" + kSo + kNou + "\\x";
    EXPECT_EQ(FindChar(text, '\\'), 2u);
    EXPECT_EQ(FindChar(text, '\\', 3), 7u);
    EXPECT_EQ(FindChar(text, '\\', 8), npos);
    EXPECT_EQ(FindChar(kHyo + kSo + kNou, '\\'), npos);
    // Starting inside a character does not find its second byte.
    EXPECT_EQ(FindChar(kHyo + "\\", '\\', 1), 2u);
    EXPECT_EQ(FindChar(text, 'x'), 8u);
    EXPECT_EQ(FindChar("", '\\'), npos);
}

// The third argument is the last index that may match, itself included: a limit of 5 still finds
// the backslash at 5, a limit of 4 falls back to the one at 2, and a limit of 1 finds nothing.
TEST(Cp932Search, FindLastCharStepsOverSecondBytes) {
    const std::string text = "C:\\" + kHyo + "\\" + kSo;  // backslashes at 2 and 5
    EXPECT_EQ(FindLastChar(text, '\\'), 5u);
    EXPECT_EQ(FindLastChar(text, '\\', 4), 2u);
    EXPECT_EQ(FindLastChar(text, '\\', 5), 5u);
    EXPECT_EQ(FindLastChar(text, '\\', 1), npos);
    EXPECT_EQ(FindLastChar("C:" + kHyo + kNou, '\\'), npos);
    EXPECT_EQ(FindLastChar("", '\\'), npos);
}

// The last byte alone does not decide: "C:\" and ソ both end in 0x5C, but in ソ it belongs to the
// character. A caller that appends a separator by the byte alone would leave it out after such a
// folder name.
TEST(Cp932Search, EndsWithBackslash) {
    EXPECT_TRUE(EndsWithBackslash("C:\\"));
    EXPECT_TRUE(EndsWithBackslash("C:\\" + kHyo + "\\"));
    EXPECT_TRUE(EndsWithBackslash(kSo + "\\"));
    EXPECT_FALSE(EndsWithBackslash("C:\\" + kHyo));
    EXPECT_FALSE(EndsWithBackslash(kSo));
    EXPECT_FALSE(EndsWithBackslash(kNou));
    EXPECT_FALSE(EndsWithBackslash("C:\\a"));
    EXPECT_FALSE(EndsWithBackslash(""));
}

// The limit counts bytes, and a limit inside a character moves back to its start: 2 falls inside 表
// (1-2) and gives "a", 4 falls inside ソ (3-4) and gives three bytes. A limit beyond the text keeps
// all of it.
TEST(Cp932Cut, NeverSplitsACharacter) {
    const std::string text = "a" + kHyo + kSo + "b";  // boundaries 0 1 3 5 6
    const std::vector<std::pair<std::size_t, std::string>> cases = {
        {0, ""},   {1, "a"},    {2, "a"}, {3, "a" + kHyo}, {4, "a" + kHyo}, {5, "a" + kHyo + kSo},
        {6, text}, {100, text},
    };
    for (const auto& [max, expected] : cases) EXPECT_EQ(CutAtBoundary(text, max), expected) << max;
    // A lead byte whose second byte is missing is a character of its own.
    EXPECT_EQ(CutAtBoundary("ab\x81", 3), "ab\x81");
}

// The four parts joined give the path back: the drive keeps its colon, the folder its last
// separator and the extension its dot. The extension starts at the last dot of the file name, so
// "a.b.c" splits into "a.b" and ".c", while the dot in "dir.d" belongs to the folder. A server
// path has an empty drive.
TEST(Cp932SplitPath, Parts) {
    struct Case {
        std::string path, drive, dir, fname, ext;
    };
    const std::vector<Case> cases = {
        {"C:\\data\\report.xml", "C:", "\\data\\", "report", ".xml"},
        {"C:report.xml", "C:", "", "report", ".xml"},
        {"\\\\server\\share\\a.b.c", "", "\\\\server\\share\\", "a.b", ".c"},
        {"C:/dir/name", "C:", "/dir/", "name", ""},
        {"C:\\dir.d\\name", "C:", "\\dir.d\\", "name", ""},
        {"C:\\dir\\", "C:", "\\dir\\", "", ""},
        {"name.", "", "", "name", "."},
        {"", "", "", "", ""},
        // Second bytes 0x5C are no separators.
        {"C:\\" + kHyo + "\\" + kSo + ".xml", "C:", "\\" + kHyo + "\\", kSo, ".xml"},
        {"C:\\" + kNou + kHyo, "C:", "\\", kNou + kHyo, ""},
        {kSo + ".txt", "", "", kSo, ".txt"},
        {"D:\\" + kHyo + "." + kNou, "D:", "\\", kHyo, "." + kNou},
    };
    for (const auto& c : cases) {
        auto parts = SplitPathParts(c.path);
        EXPECT_EQ(parts.drive, c.drive) << c.path;
        EXPECT_EQ(parts.dir, c.dir) << c.path;
        EXPECT_EQ(parts.fname, c.fname) << c.path;
        EXPECT_EQ(parts.ext, c.ext) << c.path;
    }
}

// The half-width ｶﾞ must stay two single bytes, 0xB6 0xDE; composing it into one character is the
// work of ToFullWidth, and doing it here would break the round trip.
TEST(Cp932Conversion, RoundTripsJapaneseText) {
    const std::string utf8 = "決算書 表ソ能\\~ ｶﾞ";
    const std::string cp932 = FromUtf8(utf8);
    EXPECT_EQ(cp932, "\x8C\x88\x8E\x5A\x8F\x91 " + kHyo + kSo + kNou + "\\~ \xB6\xDE");
    EXPECT_EQ(ToUtf8(cp932), utf8);
    EXPECT_EQ(FSX_SJ("表"), kHyo);
}

TEST(Cp932Conversion, CodesFixedByThePlatform) {
    struct Case {
        std::string cp932, utf8;
    };
    // 0x5C and 0x7E decode to the plain backslash and tilde, not to a yen sign and an overline, so
    // paths survive conversion. Decoding is tested apart from encoding because several codes can
    // stand for one character, and then the way back is a choice.
    const std::vector<Case> decode = {
        {"\x5C", "\\"},    {"\x7E", "~"},     {"\x81\x60", "～"}, {"\xA1", "｡"},
        {"\xB1", "ｱ"},     {"\xDF", "ﾟ"},     {"\x81\x5F", "＼"}, {"\xFA\x57", "＂"},
        {"\x87\x54", "Ⅰ"}, {"\xFA\x40", "ⅰ"},
    };
    for (const auto& c : decode) EXPECT_EQ(ToUtf8(c.cp932), c.utf8) << c.utf8;
    // Characters with more than one code: JIS X 0208 first, then NEC row 13, then IBM.
    const std::vector<Case> encode = {
        {"\xFA\x57", "＂"}, {"\x87\x54", "Ⅰ"},  {"\xFA\x40", "ⅰ"},
        {"\x81\x60", "～"}, {"\x81\xCA", "¬"},  {"\x81\xE6", "∵"},
        {"\x81\xE0", "≒"},  {"\xA1\xDF", "｡ﾟ"}, {"\\~", "\\~"},
    };
    for (const auto& c : encode) EXPECT_EQ(FromUtf8(c.utf8), c.cp932) << c.utf8;
}

// The offset counts bytes of the UTF-8 input from 0: "a" and "b" take 0 and 1, so the euro sign is
// reported at 2.
TEST(Cp932Conversion, UnmappableCharacterIsNamed) {
    try {
        FromUtf8("ab€c");  // U+20AC has no code page 932 form
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_THAT(e.what(), HasSubstr("U+20AC"));
        EXPECT_THAT(e.what(), HasSubstr("offset 2"));
    }
    EXPECT_THROW(FromUtf8("ヷ"), ConversionError);
    EXPECT_THROW(FromUtf8("😀"), ConversionError);
}

// The offset is that of the character's first byte, not of the byte where decoding broke off: in
// "a\xC3(" the sequence fails at the bracket, index 2, yet 1 is reported.
TEST(Cp932Conversion, InvalidUtf8IsNamed) {
    for (const std::string bad : {"a\xFF", "a\xE6\xB1", "a\xC3(", "a\x80"}) {
        try {
            FromUtf8(bad);
            FAIL() << "no error";
        } catch (const ConversionError& e) {
            EXPECT_THAT(e.what(), HasSubstr("offset 1"));
            EXPECT_THAT(e.what(), HasSubstr("UTF-8"));
        }
    }
}

// A pair with a lead byte is named as one four-digit code, a lone byte with two digits. 表 fills
// bytes 0 and 1, so what follows it is at offset 2.
TEST(Cp932Conversion, UndecodableBytesAreNamed) {
    struct Case {
        std::string cp932, bytes;
    };
    const std::vector<Case> cases = {
        {"ab\x80", "0x80 at byte offset 2"},
        {"ab\xA0", "0xA0 at byte offset 2"},
        {"ab\xFD", "0xFD at byte offset 2"},
        {kHyo + "\x85\x40", "0x8540 at byte offset 2"},  // unassigned row
        {kHyo + "\x81", "0x81 at byte offset 2"},        // second byte missing
    };
    for (const auto& c : cases) {
        try {
            ToUtf8(c.cp932);
            FAIL() << c.bytes;
        } catch (const ConversionError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.bytes));
        }
    }
}

// One U+FFFD stands for one undecodable character, not for one byte: 0x85 0x40 is a pair and gives
// one, while 0xFF is no lead byte, so two of them give two.
TEST(Cp932Conversion, LossyReplacesUndecodableCharacters) {
    EXPECT_EQ(ToUtf8Lossy("a\x80" + kHyo), "a\uFFFD表");
    EXPECT_EQ(ToUtf8Lossy("\x85\x40z"), "\uFFFDz");  // one unknown double-byte character
    EXPECT_EQ(ToUtf8Lossy("x\x81"), "x\uFFFD");
    EXPECT_EQ(ToUtf8Lossy("\xFF\xFF"), "\uFFFD\uFFFD");
    EXPECT_EQ(ToUtf8Lossy("plain"), "plain");
}

// Lets the tests below state input and result in UTF-8 although ToFullWidth works on code page 932
// bytes. A character without a code there throws from FromUtf8 before anything is widened.
std::string FullWidthUtf8(const std::string& utf8) { return ToUtf8(ToFullWidth(FromUtf8(utf8))); }

TEST(Cp932FullWidth, SingleByteCharacters) {
    EXPECT_EQ(FullWidthUtf8("!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                            "abcdefghijklmnopqrstuvwxyz{|}~"),
              "！＂＃＄％＆＇（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪ"
              "ＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［＼］＾＿｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔ"
              "ｕｖｗｘｙｚ｛｜｝～");
    // The five whose code page 932 bytes are easy to get wrong.
    EXPECT_EQ(ToFullWidth(" "), "\x81\x40");
    EXPECT_EQ(ToFullWidth("\\"), "\x81\x5F");
    EXPECT_EQ(ToFullWidth("~"), "\x81\x60");
    // The full-width quotation mark and apostrophe lie at 0xFA57 and 0xFA56, away from the 0x81
    // row of the three above, so a plain offset from the ASCII code cannot yield them.
    EXPECT_EQ(ToFullWidth("\""), "\xFA\x57");
    EXPECT_EQ(ToFullWidth("'"), "\xFA\x56");
    // Control characters stay.
    EXPECT_EQ(ToFullWidth("\t\r\n\x7F"), "\t\r\n\x7F");
}

TEST(Cp932FullWidth, HalfWidthKatakana) {
    EXPECT_EQ(FullWidthUtf8("｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ"),
              "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
              "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
}

// A mark joins the kana directly before it if a composed form exists, and otherwise becomes a
// full-width character of its own. In ｶﾞﾞ the first mark is used up by ガ, so the second stands
// alone; after a letter or a double-byte character a mark never joins.
TEST(Cp932FullWidth, VoicedMarksCompose) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ｶﾞｷﾞｸﾞｹﾞｺﾞ", "ガギグゲゴ"},
        {"ｻﾞｼﾞｽﾞｾﾞｿﾞ", "ザジズゼゾ"},
        {"ﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞ", "ダヂヅデド"},
        {"ﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞ", "バビブベボ"},
        {"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "パピプペポ"},
        {"ｳﾞ", "ヴ"},
        {"ﾜﾞ", "ワ゛"},  // no composed form in code page 932
        {"ｦﾞ", "ヲ゛"},
        {"ｶﾟ", "カ゜"},
        {"ｱﾞ", "ア゛"},
        {"ﾞﾟ", "゛゜"},
        {"ｶﾞﾞ", "ガ゛"},
        {"Aﾞ", "Ａ゛"},
        {"表ﾞ", "表゛"},
        {"ﾃﾞｰﾀﾍﾞｰｽ", "データベース"},
    };
    for (const auto& [in, expected] : cases) EXPECT_EQ(FullWidthUtf8(in), expected) << in;
}

// Widening must step by whole characters: the second byte of 表 would otherwise be widened as a
// backslash and the pair torn apart. In the mixed case the "a" becomes 0x82 0x81, 表 is copied, and
// the real backslash becomes 0x81 0x5F.
TEST(Cp932FullWidth, DoubleByteCharactersStay) {
    const std::string text = kHyo + kSo + kNou + "\x82\xA0" + "\x81\x40";
    EXPECT_EQ(ToFullWidth(text), text);
    EXPECT_EQ(ToFullWidth("a" + kHyo + "\\"), "\x82\x81" + kHyo + "\x81\x5F");
    // A lead byte at the end stays as it is.
    EXPECT_EQ(ToFullWidth("a\x81"), "\x82\x81\x81");
    EXPECT_EQ(ToFullWidth(""), "");
}

}  // namespace

namespace {

// One UTF-8 character decoded, or refused, as the conversion and the terminal take it.
TEST(Utf8Decode, WellFormedCharactersOnly) {
    struct Case {
        std::string bytes;
        std::size_t length;  // 0: refused
        char32_t character;
    };
    const std::vector<Case> cases = {
        {"A", 1, U'A'},
        {"\xC3\xA9", 2, U'\u00E9'},
        {"\xE6\xB1\xBA", 3, U'\u6C7A'},
        {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"\xC0\xAF", 0, 0},          // overlong '/'
        {"\xE0\x80\xAF", 0, 0},      // overlong '/'
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
        {"\xE6\xB1", 0, 0},          // cut short
        {"\x80", 0, 0},              // a continuation byte alone
        {"\xE6"
         "A\xBA",
         0, 0},  // a continuation byte missing
    };
    for (const Case& c : cases) {
        char32_t got = 0;
        EXPECT_EQ(fsx::cp932::DecodeUtf8At(c.bytes, 0, got), c.length) << c.bytes;
        // A refused sequence is checked by its length of 0 alone; what the output then holds is
        // left open.
        if (c.length > 0) {
            EXPECT_EQ(got, c.character) << c.bytes;
        }
    }
    char32_t got = 0;
    // Decoding at the end of the text also answers 0, so a caller has to check the position before
    // it treats 0 as a malformed byte.
    EXPECT_EQ(fsx::cp932::DecodeUtf8At("ab", 2, got), 0u);
}

// The two failures are worded differently: a malformed sequence is named by its first byte and
// offset, a well-formed character without a code page 932 form by its code point.
TEST(Utf8Decode, ConversionErrorsNameTheByteOfAnOverlongForm) {
    try {
        (void)FromUtf8("ab\xC0\xAF");
        FAIL() << "an overlong form was converted";
    } catch (const ConversionError& e) {
        EXPECT_THAT(e.what(), HasSubstr("invalid UTF-8 byte 0xC0 at byte offset 2"));
    }
    try {
        (void)FromUtf8("a\xF0\x9F\x98\x80");
        FAIL() << "a character outside code page 932 was converted";
    } catch (const ConversionError& e) {
        EXPECT_THAT(e.what(), HasSubstr("character U+1F600 at byte offset 1"));
    }
}

}  // namespace
