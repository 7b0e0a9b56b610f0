/*
 * Checks a signed 64-bit amount held as a count of ten-thousandths: its split into whole part,
 * fraction and sign, its operators, and the point at which each refuses a result. Adding two
 * amounts throws once the sum reaches 10^18 in magnitude, while subtraction, += and an integer on
 * the left of + throw only when the result leaves the 64-bit range. Amounts are built from raw
 * counts and mostly read back through Count, so expected values are counts, not whole units.
 */
#include "src/aggregation/DecimalAmount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(DecimalAmount, SplitFormAndBack) {
    struct Case {
        std::int64_t count;
        std::int64_t whole;
        std::int32_t fraction;
        std::int16_t sign;
    };
    // Whole part and fraction are magnitudes, and the sign stands apart. For -9999 the whole part
    // is 0, so only Sign tells it from 9999. Zero has sign 1.
    const Case cases[] = {
        {0, 0, 0, 1},
        {-1, 0, 1, -1},
        {12345, 1, 2345, 1},
        {-12345, 1, 2345, -1},
        {10000, 1, 0, 1},
        {-9999, 0, 9999, -1},
        {kMax, kMax / 10000, static_cast<std::int32_t>(kMax % 10000), 1},
        // The most negative count has a magnitude of 2^63, which a signed count cannot hold.
        {kMin, 922337203685477, 5808, -1},
    };
    for (const Case& c : cases) {
        const DecimalAmount a(c.count);
        EXPECT_EQ(a.WholePart(), c.whole) << c.count;
        EXPECT_EQ(a.Fraction(), c.fraction) << c.count;
        EXPECT_EQ(a.Sign(), c.sign) << c.count;
        EXPECT_EQ(a.Count(), c.count);
    }
    const DecimalAmount zero;
    EXPECT_EQ(zero.Count(), 0);
    EXPECT_EQ(zero.Sign(), 1);
}

TEST(DecimalAmount, ArithmeticOnCounts) {
    const DecimalAmount a(-12345);
    const DecimalAmount b(20000);
    EXPECT_EQ((a + b).Count(), 7655);
    EXPECT_EQ((a - b).Count(), -32345);
    EXPECT_EQ((b - b).Count(), 0);
    EXPECT_EQ((b - b).Sign(), 1);
    EXPECT_EQ((a - a).Sign(), 1);
    // The integer operand is a count too, not five whole units: 5 - 12345 = -12340.
    EXPECT_EQ((5 + a).Count(), -12340);
    DecimalAmount c(1);
    c += a;
    EXPECT_EQ(c.Count(), -12344);
    DecimalAmount d;
    d = a;
    EXPECT_EQ(d.Count(), -12345);
    EXPECT_EQ(d.Sign(), -1);
}

TEST(DecimalAmount, GuardedAdditionLimit) {
    constexpr std::int64_t kLimit = 1'000'000'000'000'000'000;
    struct Case {
        std::int64_t a;
        std::int64_t b;
        bool overflows;
    };
    // The limit itself is already refused: (kLimit - 1) + 1 throws, while (kLimit - 2) + 1 passes.
    // The same holds on the negative side.
    const Case cases[] = {
        {kLimit - 1, 1, true},
        {-kLimit / 2, -kLimit / 2, true},
        {kLimit - 2, 1, false},
        {-(kLimit - 2), -1, false},
        {-(kLimit - 1), -1, true},
        {kLimit, -1, false},  // the guard looks at the sum, not at the operands
        {kMax, 1, true},      // beyond the 64-bit range as well
        {kMin, -1, true},
        {kMax, kMin, false},
    };
    for (const Case& c : cases) {
        if (c.overflows) {
            EXPECT_THROW(DecimalAmount(c.a) + DecimalAmount(c.b), DecimalOverflow)
                << c.a << " + " << c.b;
        } else {
            // The expected sum is plain 64-bit arithmetic, so a row marked as not overflowing must
            // have a sum that fits, as kMax + kMin = -1 does.
            EXPECT_EQ((DecimalAmount(c.a) + DecimalAmount(c.b)).Count(), c.a + c.b);
        }
    }
}

TEST(DecimalAmount, UnguardedOperationsStopOnlyAtTheRangeOfACount) {
    constexpr std::int64_t kLimit = 1'000'000'000'000'000'000;
    // Past 10^18 without a complaint...
    EXPECT_EQ((DecimalAmount(kLimit) - DecimalAmount(-kLimit)).Count(), 2 * kLimit);
    EXPECT_EQ((kLimit + DecimalAmount(kLimit)).Count(), 2 * kLimit);
    DecimalAmount a(kLimit);
    a += DecimalAmount(kLimit);
    EXPECT_EQ(a.Count(), 2 * kLimit);
    EXPECT_EQ((DecimalAmount(kMin + 1) - DecimalAmount(1)).Count(), kMin);
    // ...but never wrapping round.
    EXPECT_THROW(DecimalAmount(kMin) - DecimalAmount(1), DecimalOverflow);
    // The result would be 2^63, one more than kMax.
    EXPECT_THROW(DecimalAmount(0) - DecimalAmount(kMin), DecimalOverflow);
    EXPECT_THROW(kMax + DecimalAmount(1), DecimalOverflow);
    DecimalAmount b(kMin);
    EXPECT_THROW(b += DecimalAmount(-1), DecimalOverflow);
    EXPECT_EQ(b.Count(), kMin);  // unchanged by the refused addition
}

TEST(DecimalAmount, OverflowCarriesMinusOne) {
    // EXPECT_THROW checks only the type, so the exception is caught by hand to read its code.
    try {
        (void)(DecimalAmount(DecimalAmount::kLimit - 1) + DecimalAmount(1));
        FAIL() << "no overflow";
    } catch (const DecimalOverflow& e) {
        EXPECT_EQ(e.Code(), -1);
    }
}

}  // namespace
