#include "framework/cp932/Cp932Steps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace fsx::cp932;

// "a表b" with 表 as 0x95 0x5C, its trail byte a backslash; then a lead byte alone at the end.
TEST(Cp932Steps, StepOverDoubleByteCharactersAndStayInTheText) {
    const std::string text =
        "a\x95\x5C"
        "b\x81";
    EXPECT_EQ(CharLength(text, 0), 1u);
    EXPECT_EQ(CharLength(text, 1), 2u);
    EXPECT_EQ(CharLength(text, 4), 1u);  // a lead byte with nothing after it
    EXPECT_EQ(NextBoundary(text, 0), 1u);
    EXPECT_EQ(NextBoundary(text, 1), 3u);
    EXPECT_EQ(NextBoundary(text, 3), 4u);
    EXPECT_EQ(NextBoundary(text, 4), 5u);
    EXPECT_EQ(NextBoundary(text, 5), 5u);
    EXPECT_EQ(NextBoundary(text, 9), 5u);
    EXPECT_EQ(PreviousBoundary(text, 5), 4u);
    EXPECT_EQ(PreviousBoundary(text, 4), 3u);
    EXPECT_EQ(PreviousBoundary(text, 3), 1u);
    EXPECT_EQ(PreviousBoundary(text, 1), 0u);
    EXPECT_EQ(PreviousBoundary(text, 0), 0u);
}

}  // namespace
