/*
 * Pins down how RuntimeAtol turns text into a 32-bit number: leading white space is skipped, one
 * sign is allowed, and reading stops at the first character that is not a digit. Text without a
 * number gives 0 and no error. The tests differ in what happens beyond the range: by default the
 * value stops at the nearest limit, with NumberOverflow::Wrap it keeps its low 32 bits.
 */
#include "framework/RuntimeNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

namespace {

using fsx::framework::NumberOverflow;
using fsx::framework::RuntimeAtol;

TEST(RuntimeNumber, ReadsAsAtol) {
    EXPECT_EQ(RuntimeAtol(""), 0);
    EXPECT_EQ(RuntimeAtol("+"), 0);
    EXPECT_EQ(RuntimeAtol("abc"), 0);
    EXPECT_EQ(RuntimeAtol(" \t\r\n\v\f42"), 42);
    EXPECT_EQ(RuntimeAtol("-17x3"), -17);
    // The sign must touch the digits, so the blank ends the number before it starts.
    EXPECT_EQ(RuntimeAtol("- 5"), 0);
    EXPECT_EQ(RuntimeAtol("2147483647"), 2147483647);
    EXPECT_EQ(RuntimeAtol("2147483648"), 2147483647);
    EXPECT_EQ(RuntimeAtol("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(RuntimeAtol("-2147483649"), std::numeric_limits<std::int32_t>::min());
    // A view ends the number even where the underlying text goes on.
    EXPECT_EQ(RuntimeAtol(std::string_view("123456", 3)), 123);
}

TEST(RuntimeNumber, ReadsNumbersAsAtolDoes) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // The lower limit is written as -2147483647 - 1 because 2147483648 does not fit an int
    // literal. The long run of zeros guards against judging overflow by the number of digits.
    const Case cases[] = {
        {"12", 12},
        {"  7x", 7},
        {"\t\r\n-3", -3},
        {"+4", 4},
        {"", 0},
        {"abc", 0},
        {"- 5", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999", -2147483647 - 1},
        {"0000000000000000000000000012", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(RuntimeAtol(c.text), c.value) << c.text;
}

// Wrapping keeps the low 32 bits of the exact number, so a 16-bit field's cast gets its low 16.
TEST(RuntimeNumber, WrapKeepsTheLowBits) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // 4294967297 is 2^32 + 1, so 1 is left, and its negative leaves -1.
    const Case cases[] = {
        {" 12/3", 12},     {"-7", -7},
        {"", 0},           {"2147483648", std::numeric_limits<std::int32_t>::min()},
        {"4294967297", 1}, {"-4294967297", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RuntimeAtol(c.text, NumberOverflow::Wrap), c.value) << c.text;
    }
    // 99999 - 65536 = 34463, which a signed 16-bit field shows as 34463 - 65536 = -31073.
    EXPECT_EQ(static_cast<std::int16_t>(RuntimeAtol("99999", NumberOverflow::Wrap)),
              static_cast<std::int16_t>(99999 % 65536));
    // The remainder is 6676, so the field holds -6676, although the number is far beyond 32 bits.
    EXPECT_EQ(static_cast<std::int16_t>(RuntimeAtol("-123456789012", NumberOverflow::Wrap)),
              static_cast<std::int16_t>(-(123456789012 % 65536)));
}

}  // namespace
