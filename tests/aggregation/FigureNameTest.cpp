#include "src/aggregation/FigureName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/Concat.h"

namespace {

using fsx::testing::Concat;

std::string Copied(const std::string& name, std::size_t sourceSize = 65) {
    std::string source = name;
    source.resize(sourceSize, '\0');
    char field[31];
    std::memset(field, 0x55, sizeof field);
    CopyFigureName(field, source.data(), source.size());
    // The field is the name, then zeros to its end.
    const std::size_t length = ::strnlen(field, sizeof field);
    for (std::size_t i = length; i < sizeof field; ++i) EXPECT_EQ(field[i], '\0') << i;
    return std::string(field, length);
}

TEST(FigureName, CutsAtThirtyBytesOnACharacterBoundary) {
    const std::string ascii30(30, 'A');
    const std::string kanji = "\x8c\xbb";  // 現
    struct Case {
        std::string name;
        std::string copied;
    };
    const Case cases[] = {
        {"", ""},
        {"Cash", "Cash"},
        {ascii30, ascii30},
        {Concat({ascii30, "B"}), ascii30},
        {Concat({std::string(29, 'A'), kanji}),
         std::string(29, 'A')},  // 30th byte would be a lead byte
        {Concat({std::string(28, 'A'), kanji, "C"}), Concat({std::string(28, 'A'), kanji})},
        {[&] {
             std::string s;
             for (int i = 0; i < 20; ++i) s += kanji;
             return s;
         }(),
         [&] {
             std::string s;
             for (int i = 0; i < 15; ++i) s += kanji;
             return s;
         }()},
        // A second byte of 0x5C is part of its character.
        {Concat({std::string(28, 'A'), "\x95\x5c", "x"}),
         Concat({std::string(28, 'A'), "\x95\x5c"})},
    };
    for (const Case& c : cases) EXPECT_EQ(Copied(c.name), c.copied) << c.name;
}

TEST(FigureName, ReadsNoFurtherThanTheHostField) {
    // The second name's field holds 21 bytes; a host that fills them all leaves no NUL.
    const std::vector<char> full(21, 'N');
    char field[31];
    CopyFigureName(field, full.data(), full.size());
    EXPECT_EQ(std::string(field), std::string(21, 'N'));
}

}  // namespace
