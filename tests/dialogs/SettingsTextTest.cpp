#include <gtest/gtest.h>

#include "framework/cp932/Cp932.h"
#include "src/dialogs/SettingsFile.h"

namespace fd = fsx::dialogs;

namespace {

TEST(SettingsText, KeyAndLineFormat) {
    const std::string key = fd::SettingsKey("U001", 1, 5);
    EXPECT_EQ(key, "U001/1/5:");
    EXPECT_EQ(fd::SettingsKey("U", -3, 2147483647), "U/-3/2147483647:");
    EXPECT_EQ(fd::SettingsLine(key, {4, 3, 2, "D:\\Export\\result.xml"}),
              "U001/1/5:4/3/2/D:\\Export\\result.xml\n");
    EXPECT_EQ(fd::SettingsLine(key, {-1, 12, 1, ""}), "U001/1/5:-1/12/1/\n");
}

TEST(SettingsText, FindsTheLineThatBeginsWithTheKey) {
    const std::string content =
        "BA/1/5:1/2/1/C:\\ba.xml\n"
        "A/1/5:4/3/2/C:\\a.xml\n"
        "A/1/50:5/6/1/C:\\a50.xml";
    const auto a = fd::FindSettingsRecord(content, "A/1/5:");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->startMonth, 4);
    EXPECT_EQ(a->endMonth, 3);
    EXPECT_EQ(a->variant, 2);
    EXPECT_EQ(a->outputPath, "C:\\a.xml");

    // The last line has no line feed: read to the end of the content.
    const auto a50 = fd::FindSettingsRecord(content, "A/1/50:");
    ASSERT_TRUE(a50);
    EXPECT_EQ(a50->outputPath, "C:\\a50.xml");

    EXPECT_FALSE(fd::FindSettingsRecord(content, "B/1/5:"));  // only inside "BA/1/5:"
    EXPECT_FALSE(fd::FindSettingsRecord("A/1/50:5/6/1/x\n", "A/1/5:"));
    EXPECT_FALSE(fd::FindSettingsRecord("", "A/1/5:"));
}

TEST(SettingsText, DamagedValuesAreReadAsFarAsTheyGo) {
    struct Case {
        std::string value;
        fd::SettingsRecord expected;
    };
    const Case cases[] = {
        {"x/3/2/C:\\a.xml", {0, 3, 2, "C:\\a.xml"}},
        {"4/y/7/C:\\a.xml", {4, 0, 7, "C:\\a.xml"}},
        {"4/3/12/C:\\a.xml", {4, 3, 2, "C:\\a.xml"}},  // one character before the last slash
        {"4/3/x/", {4, 3, 0, ""}},
        {"4", {4, 0, 0, ""}},
        {"", {0, 0, 0, ""}},
        {"99999/3/1/p", {static_cast<std::int16_t>(99999 % 65536), 3, 1, "p"}},
    };
    for (const Case& c : cases) {
        const auto r = fd::FindSettingsRecord("K:" + c.value + "\n", "K:");
        ASSERT_TRUE(r) << c.value;
        EXPECT_EQ(r->startMonth, c.expected.startMonth) << c.value;
        EXPECT_EQ(r->endMonth, c.expected.endMonth) << c.value;
        EXPECT_EQ(r->variant, c.expected.variant) << c.value;
        EXPECT_EQ(r->outputPath, c.expected.outputPath) << c.value;
    }
}

TEST(SettingsText, PathLongerThan260BytesCountsAsNoRecord) {
    const std::string at260 = "C:\\" + std::string(257, 'a');
    const std::string at261 = "C:\\" + std::string(258, 'a');
    EXPECT_TRUE(fd::FindSettingsRecord("K:4/3/1/" + at260 + "\n", "K:"));
    EXPECT_FALSE(fd::FindSettingsRecord("K:4/3/1/" + at261 + "\n", "K:"));
}

TEST(SettingsText, ReplaceMovesTheKeyToTheEnd) {
    const std::string line = "A/1/5:9/9/1/new\n";
    // First save: the file is created with one line.
    EXPECT_EQ(fd::ReplaceSettingsLine("", "A/1/5:", line), line);
    // Another key is appended.
    EXPECT_EQ(fd::ReplaceSettingsLine("B/1/5:1/1/1/b\n", "A/1/5:", line), "B/1/5:1/1/1/b\n" + line);
    // The key's line leaves its place, BA's line stays untouched.
    EXPECT_EQ(fd::ReplaceSettingsLine("A/1/5:4/3/1/old\nBA/1/5:1/1/1/ba\nC/0/0:1/1/1/c\n",
                                      "A/1/5:", line),
              "BA/1/5:1/1/1/ba\nC/0/0:1/1/1/c\n" + line);
    // A last line without line feed: the new line still starts a line of its own, whether the
    // unterminated line is another key's or the one replaced.
    EXPECT_EQ(fd::ReplaceSettingsLine("B/1/5:1/1/1/b", "A/1/5:", line), "B/1/5:1/1/1/b\n" + line);
    EXPECT_EQ(fd::ReplaceSettingsLine("A/1/5:4/3/1/old\nB/1/5:1/1/1/b", "A/1/5:", line),
              "B/1/5:1/1/1/b\n" + line);
    EXPECT_EQ(fd::ReplaceSettingsLine("B/1/5:1/1/1/b\nA/1/5:4/3/1/old", "A/1/5:", line),
              "B/1/5:1/1/1/b\n" + line);
}

}  // namespace
