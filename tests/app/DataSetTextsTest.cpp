#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/cp932/Cp932.h"
#include "src/app/DataSetTexts.h"

namespace {

StDATAINFO WithName(const std::string& name) {
    StDATAINFO data{};
    std::memcpy(data.companyName, name.data(), std::min(name.size(), sizeof data.companyName));
    return data;
}

TEST(CompanyText, BlankThenTheName) {
    EXPECT_EQ(fsx::app::CompanyText(WithName(FSX_SJ("株式会社テスト"))),
              " " + FSX_SJ("株式会社テスト"));
    EXPECT_EQ(fsx::app::CompanyText(WithName("")), " ");
}

TEST(CompanyText, AtMost49BytesCutAtACharacterBoundary) {
    const std::string ascii(60, 'A');
    EXPECT_EQ(fsx::app::CompanyText(WithName(ascii)), " " + std::string(49, 'A'));
    EXPECT_EQ(fsx::app::CompanyText(WithName(std::string(49, 'B'))), " " + std::string(49, 'B'));

    // 24 double-byte characters are 48 bytes; the 25th would end at byte 50 and is left out
    // whole, even when its second byte is 0x5C.
    std::string name;
    for (int i = 0; i < 30; ++i) name += "\x95\x5C";  // 表
    EXPECT_EQ(fsx::app::CompanyText(WithName(name)), " " + name.substr(0, 48));
    // One single-byte character first: 1 + 24 * 2 = 49 bytes fit exactly.
    EXPECT_EQ(fsx::app::CompanyText(WithName("A" + name)), " A" + name.substr(0, 48));
    // Half-width katakana are single bytes.
    const std::string kana(55, '\xB6');
    EXPECT_EQ(fsx::app::CompanyText(WithName(kana)), " " + kana.substr(0, 49));
}

TEST(CompanyText, NameWithoutTerminatorIsReadWithinItsField) {
    StDATAINFO data{};
    std::memset(data.companyName, 'C', sizeof data.companyName);
    data.periodStart = 0x41414141;  // bytes right after the field
    EXPECT_EQ(fsx::app::CompanyText(data), " " + std::string(49, 'C'));
}

TEST(PeriodText, DatesOfTheRecord) {
    StDATAINFO data{};
    data.periodStart = 20250401;
    data.periodEnd = 20260331;
    EXPECT_EQ(fsx::app::PeriodText(data), FSX_SJ(" 2025/04/01～2026/03/31"));
    EXPECT_EQ(fsx::app::PeriodText(StDATAINFO{}), FSX_SJ(" 0000/00/00～0000/00/00"));
}

}  // namespace
