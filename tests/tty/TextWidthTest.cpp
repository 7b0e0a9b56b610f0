#include "framework/tty/TextWidth.h"

#include <gtest/gtest.h>

#include "framework/cp932/Cp932.h"

namespace fsx::framework::tty {
namespace {

class TextWidthTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(EnsureUtf8Locale()); }
};

TEST_F(TextWidthTest, WideAndFullWidthCharactersTakeTwoCells) {
    struct Case {
        const char* utf8;
        int cells;
    } cases[] = {
        {"abc", 3},
        {"事業所名", 8},  // kanji
        {"：", 2},        // full-width colon
        {"～", 2},        // U+FF5E, code page 932's wave dash
        {"ｶｻｻｷﾞ", 5},     // half-width katakana, voiced mark as its own character
        {" 2025/04/01～2026/03/31", 23},
        {"株主／社員資本", 14},
        {"e\xCC\x81", 1},  // a combining mark joins the letter before it
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8Width(c.utf8), c.cells) << c.utf8;
}

TEST_F(TextWidthTest, CodePage932TextIsMeasuredByItsCharacters) {
    std::string text = FSX_SJ("表示ソ");  // second bytes 0x5C
    std::vector<TextChar> chars = CharsOfCp932(text);
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[1].offset, 2u);
    EXPECT_EQ(chars[2].utf8, "ソ");
    EXPECT_EQ(WidthOf(chars), 6);
    // A lead byte at the end and a control character are shown as one cell each.
    std::vector<TextChar> odd = CharsOfCp932(std::string("a\x01\x82", 3));
    ASSERT_EQ(odd.size(), 3u);
    EXPECT_EQ(odd[1].utf8, "?");
    EXPECT_EQ(WidthOf(odd), 3);
}

TEST_F(TextWidthTest, FitCountNeverCutsAWideCharacter) {
    std::vector<TextChar> chars = CharsOfUtf8("月度(S)");
    EXPECT_EQ(FitCount(chars, 6), 4u);  // 月度(S
    EXPECT_EQ(FitCount(chars, 3), 1u);  // 月, not half of 度
    EXPECT_EQ(FitCount(chars, 0), 0u);
}

TEST_F(TextWidthTest, LabelsShowTheirMnemonicUnderlined) {
    Label l = MakeLabel(FSX_SJ("月度(&S)"));
    std::string shown;
    for (const TextChar& c : l.chars) shown += c.utf8;
    EXPECT_EQ(shown, "月度(S)");
    ASSERT_EQ(l.mnemonic, 3);
    EXPECT_EQ(l.chars[3].utf8, "S");

    Label amp = MakeLabel("Fish && &Chips");
    shown.clear();
    for (const TextChar& c : amp.chars) shown += c.utf8;
    EXPECT_EQ(shown, "Fish & Chips");
    EXPECT_EQ(amp.chars[amp.mnemonic].utf8, "C");

    Label plain = MakeLabel("a&b", false);
    EXPECT_EQ(plain.chars.size(), 3u);
    EXPECT_EQ(plain.mnemonic, -1);
}

}  // namespace
}  // namespace fsx::framework::tty
