#include <gtest/gtest.h>

#include "framework/cp932/Cp932.h"
#include "src/dialogs/PathRules.h"

namespace fd = fsx::dialogs;

namespace {

TEST(PathRules, SplitStepsOverSecondByteBackslash) {
    // 表 is 0x95 0x5C: its second byte is no separator.
    const std::string path = FSX_SJ("C:\\帳表\\out.xml");
    const fd::PathParts parts = fd::SplitAtLastBackslash(path);
    EXPECT_EQ(parts.folder, FSX_SJ("C:\\帳表\\"));
    EXPECT_EQ(parts.file, "out.xml");

    const fd::PathParts ending = fd::SplitAtLastBackslash(FSX_SJ("C:\\ソ"));
    EXPECT_EQ(ending.folder, "C:\\");
    EXPECT_EQ(ending.file, FSX_SJ("ソ"));

    const fd::PathParts bare = fd::SplitAtLastBackslash("out.xml");
    EXPECT_EQ(bare.folder, "");
    EXPECT_EQ(bare.file, "out.xml");

    const fd::PathParts colon = fd::SplitAtLastColon("C:out.xml");
    EXPECT_EQ(colon.folder, "C:");
    EXPECT_EQ(colon.file, "out.xml");
}

TEST(PathRules, InvalidCharacters) {
    struct Case {
        std::string path;
        bool valid;
    };
    const Case cases[] = {
        {"C:\\dir\\out.xml", true},
        {"C:\\dir\\\\out.xml", false},  // doubled backslash
        {"C:\\dir\\a*b.xml", false},
        {"Z:\\tmp\\*.xml", false},  // the unchanged default text
        {"C:\\a/b.xml", false},
        {"C:\\a:b.xml", false},
        {"C:\\a,b.xml", false},
        {"C:\\a;b.xml", false},
        {"C:\\a?b.xml", false},
        {"C:\\a\"b.xml", false},
        {"C:\\a>b.xml", false},
        {"C:\\a<b.xml", false},
        {"C:\\a|b.xml", false},
        {"out.xml", true},
        {"a,b.xml", false},                 // no colon: the whole path is examined
        {FSX_SJ("C:\\ポ.xml"), true},       // ポ is 0x83 0x7C: no vertical bar
        {FSX_SJ("C:\\表\\out.xml"), true},  // 表\ is no doubled backslash
        {FSX_SJ("C:\\ソ\\\\x.xml"), false},
        {"\\\\server\\share\\out.xml", true},
        {"\\\\server\\share\\\\out.xml", false},
        {"\\\\server\\share\\a:b.xml", false},
        {"\\\\\\share\\out.xml", true},  // the doubled backslashes before the fourth character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fd::CheckInvalidChars(c.path), c.valid) << fsx::cp932::ToUtf8Lossy(c.path);
    }
}

TEST(PathRules, AddTrailingBackslash) {
    std::string empty;
    EXPECT_FALSE(fd::AddTrailingBackslash(empty, 261));

    std::string plain = "C:\\a";
    EXPECT_TRUE(fd::AddTrailingBackslash(plain, 261));
    EXPECT_EQ(plain, "C:\\a\\");
    EXPECT_TRUE(fd::AddTrailingBackslash(plain, 261));
    EXPECT_EQ(plain, "C:\\a\\");

    std::string kanji = FSX_SJ("C:\\表");  // ends with 0x5C as a second byte
    EXPECT_TRUE(fd::AddTrailingBackslash(kanji, 261));
    EXPECT_EQ(kanji, FSX_SJ("C:\\表\\"));

    std::string full(259, 'a');
    EXPECT_TRUE(fd::AddTrailingBackslash(full, 261));  // 260 bytes and the terminator fit
    EXPECT_EQ(full.size(), 260u);
    std::string over(260, 'a');
    EXPECT_FALSE(fd::AddTrailingBackslash(over, 261));
    EXPECT_EQ(over.size(), 260u);
    std::string overKanji = std::string(256, 'a') + FSX_SJ("表表");
    EXPECT_FALSE(fd::AddTrailingBackslash(overKanji, 261));
}

TEST(PathRules, FolderNormalForm) {
    EXPECT_EQ(fd::FolderNormalForm("C:\\a\\b\\"), "C:\\a\\b\\");
    EXPECT_EQ(fd::FolderNormalForm("C:\\a\\b"), "C:\\a\\");
    EXPECT_EQ(fd::FolderNormalForm(FSX_SJ("C:\\帳表\\")), FSX_SJ("C:\\帳表\\"));
    EXPECT_EQ(fd::FolderNormalForm(FSX_SJ("C:\\帳表")), "C:\\");
    EXPECT_EQ(fd::FolderNormalForm("C:\\"), "C:\\");
    EXPECT_EQ(fd::FolderNormalForm("\\\\server\\share\\a\\"), "\\\\server\\share\\a\\");
}

TEST(PathRules, EqualIgnoringCaseFoldsAsciiOnly) {
    EXPECT_TRUE(fd::EqualIgnoringCase("C:\\Dir\\", "c:\\dIR\\"));
    EXPECT_FALSE(fd::EqualIgnoringCase("C:\\Dir\\", "C:\\Dirx"));
    // Second bytes in the letter range are compared exactly: ア (0x83 0x41) and
    // ヂ (0x83 0x61) differ although 0x41 and 0x61 are 'A' and 'a'.
    EXPECT_FALSE(fd::EqualIgnoringCase(FSX_SJ("ア"), FSX_SJ("ヂ")));
}

}  // namespace
