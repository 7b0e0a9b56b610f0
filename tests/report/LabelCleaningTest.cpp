#include <gtest/gtest.h>

#include <string>

#include "framework/cp932/Cp932.h"
#include "src/report/ReportWriter.h"

namespace {

using fsx::cp932::FromUtf8;

std::string Clean(const std::string& cp932) {
    std::string result = "untouched";
    ReportWriter::CleanLabel(cp932, result);
    return result;
}

TEST(CleanLabel, DropsBlanksBracketsAndTheManufacturingMark) {
    struct Case {
        const char* name;
        const char* label;
    };
    const Case cases[] = {
        {"【仮】未払金（本社）", "仮未払金本社"},
        {"現 金　預金", "現金預金"},
        {"《特》［別］", "特別"},
        {"(製)材料費", "材料費"},
        {"（　）", ""},
        {"(材料)", "(材料)"},  // half-width parentheses stay unless they enclose 製
        {"(製", "(製"},
        {"ABC 12", "ABC12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Clean(FromUtf8(c.name)), FromUtf8(c.label)) << c.name;
    }
}

TEST(CleanLabel, EmptyTextLeavesResultAndAnswersZero) {
    std::string result = "kept";
    EXPECT_EQ(ReportWriter::CleanLabel("", result), 0);
    EXPECT_EQ(result, "kept");
    EXPECT_EQ(ReportWriter::CleanLabel(" ", result), 1);
    EXPECT_EQ(result, "");
}

TEST(CleanLabel, NeverLooksInsideADoubleByteCharacter) {
    // 0x81 0x40 (full-width blank) stands in the middle of 0x88 0x81 0x40 0x41 only when the
    // walk starts at the second byte of a character: 0x88 0x81 is one character here.
    const std::string text = "\x88\x81\x40\x41";
    EXPECT_EQ(Clean(text), text);
    // 0x81 0x69 is "（"; inside 0x95 0x81 0x69 0x81 it is split over two characters.
    const std::string shifted = "\x95\x81\x69\x81";
    EXPECT_EQ(Clean(shifted), shifted);
    // A blank right after a character whose second byte is 0x5C is still dropped.
    EXPECT_EQ(Clean(FromUtf8("表 示")), FromUtf8("表示"));
    // A lone lead byte at the end is copied as it is.
    EXPECT_EQ(Clean(std::string("A \x82")), std::string("A\x82"));
}

}  // namespace
