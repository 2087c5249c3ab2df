/*
 * Checks the console's rounding, widening, floor and multiply operations on raw single and double
 * bit patterns, mostly against the host's own arithmetic. Inputs are hand-picked edges plus long
 * runs from generators with fixed seeds, so a failure repeats. Expected floating results pass
 * through bits_of, because comparing bits tells -0 from 0 and lets NaN results match, which == on
 * the values would not. The random loops use ASSERT and stop at the first mismatch, while the
 * tables use EXPECT and report each bad row.
 */
#include "console/number.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "console/random.hpp"

namespace {

using console::Double;
using console::Single;

uint32_t bits_of(float value) { return std::bit_cast<uint32_t>(value); }
uint64_t bits_of(double value) { return std::bit_cast<uint64_t>(value); }

// A significand of random length, so that every rounding position is met.
uint64_t random_significand(std::mt19937_64& generator, int max_bits) {
  // bits runs from 1 to max_bits, so for max_bits up to 64 the shift stays within 0 to 63; a shift
  // by 64 would be undefined. The OR sets the top bit and so fixes the length: bits = 3 yields 4
  // to 7.
  const int bits = 1 + static_cast<int>(generator() % max_bits);
  return (generator() >> (64 - bits)) | (uint64_t{1} << (bits - 1));
}

TEST(Number, NearestSingleAndDoubleRoundAsTheHostDoes) {
  // The host rounds an exact long double (64-bit significand) once.
  std::mt19937_64 generator(7);
  for (int i = 0; i < 1'000'000; ++i) {
    const uint64_t significand = random_significand(generator, 64);
    const bool negative = (i & 1) != 0;
    // Both exponent ranges overshoot their format, -230 to 129 here and -1180 to 1119 for doubles,
    // so the results include underflow to zero, subnormals and overflow to infinity.
    const int single_exponent = static_cast<int>(generator() % 360) - 230;
    const int double_exponent = static_cast<int>(generator() % 2300) - 1180;
    long double magnitude = std::ldexp(static_cast<long double>(significand), single_exponent);
    const float expected_single = static_cast<float>(negative ? -magnitude : magnitude);
    ASSERT_EQ(console::nearest_single(negative, significand, single_exponent).bits,
              bits_of(expected_single))
        << significand << " * 2^" << single_exponent;
    magnitude = std::ldexp(static_cast<long double>(significand), double_exponent);
    const double expected_double = static_cast<double>(negative ? -magnitude : magnitude);
    ASSERT_EQ(console::nearest_double(negative, significand, double_exponent).bits,
              bits_of(expected_double))
        << significand << " * 2^" << double_exponent;
  }
}

TEST(Number, InexactSignificandRoundsAsAValueJustAboveIt) {
  // With the rounding position above the significand's last bit, any value
  // strictly between significand and significand + 1 rounds as their midpoint.
  std::mt19937_64 generator(8);
  for (int i = 0; i < 1'000'000; ++i) {
    // Bit 54 makes the significand at least 55 bits long, more than the 53 a double keeps, and the
    // limit of 63 bits leaves room for 2 * significand + 1 in 64. With exponent 0, an exact 2^54 +
    // 2 would tie to the even 2^54, but the inexact one must give 2^54 + 4.
    const uint64_t significand = random_significand(generator, 63) | (uint64_t{1} << 54);
    const int exponent = static_cast<int>(generator() % 2300) - 1180;
    const long double midpoint =
        std::ldexp(static_cast<long double>(2 * significand + 1), exponent - 1);
    ASSERT_EQ(console::nearest_single(false, significand, exponent, true).bits,
              bits_of(static_cast<float>(midpoint)));
    ASSERT_EQ(console::nearest_double(false, significand, exponent, true).bits,
              bits_of(static_cast<double>(midpoint)));
  }
}

TEST(Number, SingleFromInt) {
  // A single holds 24 significant bits, so 16777217 ties down to 16777216 and 16777219 ties up to
  // 16777220. 2147483583 is one below a tie and goes down to 2147483520.
  const int32_t edges[] = {0,         1,         -1,        16777216,   16777217,  16777219,
                           -16777217, INT32_MAX, INT32_MIN, 2147483520, 2147483583};
  for (int32_t n : edges)
    EXPECT_EQ(console::single_from_int(n).bits, bits_of(static_cast<float>(n))) << n;
  std::mt19937 generator(9);
  for (int i = 0; i < 1'000'000; ++i) {
    const auto n = static_cast<int32_t>(generator());
    ASSERT_EQ(console::single_from_int(n).bits, bits_of(static_cast<float>(n))) << n;
  }
}

TEST(Number, WidenIsTheHostConversion) {
  std::mt19937 generator(10);
  for (int i = 0; i < 4'000'000; ++i) {
    const uint32_t bits = generator();
    const double widened = static_cast<double>(std::bit_cast<float>(bits));
    ASSERT_EQ(console::widen({bits}).bits, bits_of(widened)) << bits;
  }
  // Random patterns rarely hit these: both zeros, the smallest subnormal, both infinities, a quiet
  // and a signalling NaN.
  for (uint32_t bits : {0U, 0x80000000U, 1U, 0x7F800000U, 0xFF800000U, 0x7FC00000U, 0x7F800001U}) {
    EXPECT_EQ(console::widen({bits}).bits, bits_of(static_cast<double>(std::bit_cast<float>(bits))))
        << bits;
  }
}

struct RoundDownCase {
  double value;
  int32_t whole;
};

// Values beyond the int32_t range clamp to its nearer limit and NaN gives 0. Even the smallest
// negative subnormal must reach -1, so a tiny fraction may not be dropped.
TEST(Number, RoundDownGoesTowardMinusInfinity) {
  const double inf = std::numeric_limits<double>::infinity();
  const RoundDownCase cases[] = {
      {2.7, 2},
      {-0.5, -1},
      {-2.0, -2},
      {0.0, 0},
      {-0.0, 0},
      {0.999999999, 0},
      {-1e-300, -1},
      {std::numeric_limits<double>::denorm_min(), 0},
      {-std::numeric_limits<double>::denorm_min(), -1},
      {2147483647.0, INT32_MAX},
      {2147483647.9, INT32_MAX},
      {2147483648.0, INT32_MAX},
      {-2147483648.0, INT32_MIN},
      {-2147483647.5, INT32_MIN},
      {-2147483648.5, INT32_MIN},
      {1e300, INT32_MAX},
      {-1e300, INT32_MIN},
      {inf, INT32_MAX},
      {-inf, INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const RoundDownCase& c : cases) {
    EXPECT_EQ(console::round_down(Double{bits_of(c.value)}), c.whole) << c.value;
  }
}

TEST(Number, RoundDownMatchesFloorOnRandomDoubles) {
  std::mt19937_64 generator(11);
  for (int i = 0; i < 1'000'000; ++i) {
    // Magnitudes from 2^-60 to 2^40, both signs: fractions, the range edges
    // and beyond.
    const double value = std::ldexp(static_cast<double>(generator() >> 11),
                                    static_cast<int>(generator() % 100) - 113) *
                         ((i & 1) != 0 ? -1 : 1);
    const double floored = std::floor(value);
    // The limits are tested before the cast, since converting a double outside the int32_t range
    // is undefined.
    const int32_t expected = floored >= 2147483647.0    ? INT32_MAX
                             : floored <= -2147483648.0 ? INT32_MIN
                                                        : static_cast<int32_t>(floored);
    ASSERT_EQ(console::round_down(Double{bits_of(value)}), expected) << value;
  }
}

TEST(Number, MultiplyIsExact) {
  // 0.99999994 * 16 and * 6, and a negative factor, as exact products.
  const Single largest_draw{bits_of(1.0f - 0x1p-24f)};
  EXPECT_EQ(console::round_down(console::multiply(largest_draw, 16)), 15);
  EXPECT_EQ(console::round_down(console::multiply(largest_draw, 6)), 5);
  // The product is about -5.9999996, so flooring gives -6 where truncation would give -5.
  EXPECT_EQ(console::round_down(console::multiply(largest_draw, -6)), -6);
  EXPECT_EQ(console::round_down(console::multiply(Single{bits_of(-2.5f)}, 3)), -8);
  EXPECT_EQ(console::round_down(console::multiply(Single{bits_of(0.0f)}, 16)), 0);
}

}  // namespace
