/*
 * Splits a signed count into whole part, fraction and sign, and joins them again for arithmetic.
 * Each operation takes the operands' counts, works on plain 64-bit integers with an overflow check
 * and builds a new amount from the result, so the split parts are never added directly.
 */
#include "src/aggregation/DecimalAmount.h"

namespace {

constexpr std::uint64_t kScale = 10000;

}  // namespace

DecimalOverflow::DecimalOverflow() : std::overflow_error("amount out of range") {}

DecimalAmount::DecimalAmount(std::int64_t count) {
    // The magnitude in unsigned arithmetic, so that the most negative count has one too.
    const std::uint64_t magnitude =
        count < 0 ? 0u - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    // A count of -12345 gives whole part 1, fraction 2345 and sign -1.
    whole_ = static_cast<std::int64_t>(magnitude / kScale);
    fraction_ = static_cast<std::int32_t>(magnitude % kScale);
    sign_ = count < 0 ? -1 : 1;
}

std::int64_t DecimalAmount::Count() const {
    const std::uint64_t magnitude =
        static_cast<std::uint64_t>(whole_) * kScale + static_cast<std::uint64_t>(fraction_);
    // Modular conversion: exact for every magnitude that a count produced, 2^63 included.
    return static_cast<std::int64_t>(sign_ < 0 ? 0u - magnitude : magnitude);
}

DecimalAmount DecimalAmount::Add(const DecimalAmount& a, const DecimalAmount& b) {
    std::int64_t sum = 0;
    // The overflow check comes first because sum holds a wrapped value when it reports one.
    if (__builtin_add_overflow(a.Count(), b.Count(), &sum) || sum >= kLimit || sum <= -kLimit) {
        throw DecimalOverflow();
    }
    return DecimalAmount(sum);
}

DecimalAmount& DecimalAmount::operator+=(const DecimalAmount& b) {
    std::int64_t sum = 0;
    // Throwing before the assignment leaves this amount unchanged.
    if (__builtin_add_overflow(Count(), b.Count(), &sum)) throw DecimalOverflow();
    return *this = DecimalAmount(sum);
}

// Goes through Add, so a + b can throw where a += b succeeds.
DecimalAmount operator+(const DecimalAmount& a, const DecimalAmount& b) {
    return DecimalAmount::Add(a, b);
}

DecimalAmount operator-(const DecimalAmount& a, const DecimalAmount& b) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a.Count(), b.Count(), &difference)) throw DecimalOverflow();
    return DecimalAmount(difference);
}

// The left operand is a raw count: 5 + b adds 0.0005 yen.
DecimalAmount operator+(std::int64_t a, const DecimalAmount& b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b.Count(), &sum)) throw DecimalOverflow();
    return DecimalAmount(sum);
}
