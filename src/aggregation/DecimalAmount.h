// The signed amount type of the aggregation: a count of 1/10000 yen held in split form (whole
// part, fraction, sign), exact in both directions for every signed 64-bit count.
//
// Two kinds of arithmetic:
// - Add (and operator+ between two amounts) is the guarded addition: a sum whose magnitude is
//   10^18 or more raises DecimalOverflow instead of returning.
// - Everything else (subtraction, +=, count + amount) has no 10^18 limit.
// Neither ever wraps: a result outside the signed 64-bit range raises DecimalOverflow as well,
// so no amount is ever silently wrong.
//
// DecimalOverflow is the only exception of the program's own. The aggregation does not catch
// it; the run sequence treats it as a failed aggregation (the run ends with the failure
// message and result code 2, and no report is written).
#pragma once

#include <cstdint>
#include <stdexcept>

class DecimalOverflow : public std::overflow_error {
  public:
    DecimalOverflow();
    // The integer that the error carries: always -1.
    int Code() const noexcept { return -1; }
};

class DecimalAmount {
  public:
    // The guard of the guarded addition: magnitudes from here on are refused.
    static constexpr std::int64_t kLimit = 1'000'000'000'000'000'000;

    DecimalAmount() = default;
    explicit DecimalAmount(std::int64_t count);
    DecimalAmount(const DecimalAmount&) = default;
    DecimalAmount& operator=(const DecimalAmount&) = default;
    virtual ~DecimalAmount() = default;

    std::int64_t Count() const;
    std::int64_t WholePart() const { return whole_; }
    std::int32_t Fraction() const { return fraction_; }
    std::int16_t Sign() const { return sign_; }

    // The guarded addition (10^18 limit).
    static DecimalAmount Add(const DecimalAmount& a, const DecimalAmount& b);

    DecimalAmount& operator+=(const DecimalAmount& b);

  private:
    std::int64_t whole_ = 0;     // magnitude / 10000, never negative
    std::int32_t fraction_ = 0;  // magnitude % 10000
    std::int16_t sign_ = 1;      // +1 or -1; zero carries +1
};

// The guarded addition.
DecimalAmount operator+(const DecimalAmount& a, const DecimalAmount& b);
// Unguarded (only the 64-bit range is checked).
DecimalAmount operator-(const DecimalAmount& a, const DecimalAmount& b);
DecimalAmount operator+(std::int64_t a, const DecimalAmount& b);
