/*
 * Checks the random number generator bit by bit against values worked out by the host, along with
 * the hexadecimal text of numbers. Seeding, drawing and the reset between tests all go through the
 * one global console::state.random_state, so the order of calls decides every result. A draw is
 * the new 24-bit state divided by 2^24, and the tests scale it by 16 or 6 and round down to get a
 * whole number. The tests cover known seeds, both ends of the range and one full cycle of the
 * generator.
 */
#include "console/random.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "console/number.hpp"
#include "console/state.hpp"
#include "tests/console/decimal_reference.hpp"

namespace {

using console::Single;
using numbers_test::as_string;

// These helpers copy the host's bit pattern unchanged, so later comparisons can demand equal bits
// and not just nearly equal values.
Single single_of(float value) { return {std::bit_cast<uint32_t>(value)}; }
console::Double double_of(double value) { return {std::bit_cast<uint64_t>(value)}; }

// Multiplies and rounds down in the console's own arithmetic, so a draw below 1 gives 0 to factor
// - 1.
int draw_times(Single draw, int32_t factor) {
  return console::round_down(console::multiply(draw, factor));
}

class RandomSource : public ::testing::Test {
 protected:
  // The state is global, so it is reset before and after each test; otherwise the draws of one
  // test would leak into the next.
  void SetUp() override { console::state.random_state = console::initial_random_state; }
  void TearDown() override { console::state.random_state = console::initial_random_state; }
};

struct SeedCase {
  double seed;
  uint32_t state;
  uint32_t first_draw;  // the state after the first next_random, over 2^24
  int hex_digit;        // first draw * 16, rounded down
  uint32_t second_draw;
  int variant;  // second draw * 6, rounded down
};

TEST_F(RandomSource, SeedsAndTheirFirstTwoDraws) {
  const SeedCase cases[] = {
      {0.0, 0, 12'820'163, 12, 6'000'250, 2},
      {43200.0, 0x58E500, 9'236'419, 8, 8'625'018, 3},
  };
  for (const SeedCase& c : cases) {
    // Seeding keeps the low eight bits of the old state. Without this reset the second case would
    // inherit 0x7A from the draw 6'000'250 and start at 0x58E57A.
    console::state.random_state = console::initial_random_state;
    // 43200.0 has the bit pattern 0x40E5180000000000, and 0x40E5 xor 0x1800 is 0x58E5, the upper
    // 16 bits of the expected state.
    console::seed_random(double_of(c.seed));
    EXPECT_EQ(console::state.random_state, c.state);
    const Single first = console::next_random();
    // A 24-bit integer fits a float exactly and ldexp changes just the exponent, so the expected
    // value carries no rounding error.
    EXPECT_EQ(first.bits,
              std::bit_cast<uint32_t>(std::ldexp(static_cast<float>(c.first_draw), -24)));
    // 12'820'163 / 2^24 is about 0.764, and times 16 that is 12.23, hence 12.
    EXPECT_EQ(draw_times(first, 16), c.hex_digit);
    const Single second = console::next_random();
    EXPECT_EQ(second.bits,
              std::bit_cast<uint32_t>(std::ldexp(static_cast<float>(c.second_draw), -24)));
    EXPECT_EQ(draw_times(second, 6), c.variant);
  }
}

// 0xABCDEF ends in EF, and the same seed that gave 0x58E500 from the initial state now gives
// 0x58E5EF.
TEST_F(RandomSource, SeedingKeepsTheLowEightBits) {
  EXPECT_EQ(console::state.random_state, 327'680U);
  console::state.random_state = 0xABCDEF;
  console::seed_random(double_of(43200.0));
  EXPECT_EQ(console::state.random_state, 0x58E5EFU);
}

TEST_F(RandomSource, LargestAndSmallestDraw) {
  // The largest float below 1. Times 16 it is just under 16, so a product rounded up too early
  // would give 16, one past the last hex digit.
  const Single largest = single_of(1.0f - 0x1p-24f);
  EXPECT_EQ(console::random_fraction(0xFFFFFF).bits, largest.bits);
  EXPECT_EQ(draw_times(largest, 16), 15);
  EXPECT_EQ(draw_times(largest, 6), 5);
  EXPECT_EQ(console::random_fraction(0).bits, 0U);
  EXPECT_EQ(draw_times(console::random_fraction(0), 16), 0);
  EXPECT_EQ(draw_times(console::random_fraction(0), 6), 0);
}

TEST_F(RandomSource, EveryStateOnceAndItsDrawsAsTheHostComputesThem) {
  // From state 0, 2^24 steps visit every state and come back to 0 only at
  // the end; each draw, times 16 and times 6 in extended precision and
  // rounded down, must equal the host's.
  console::state.random_state = 0;
  uint64_t expected_state = 0;
  for (uint32_t step = 1; step <= (1U << 24); ++step) {
    // The product reaches about 2.8 * 10^14, which the 64-bit operand holds exactly before the
    // remainder is taken.
    expected_state = (16'598'013 * expected_state + 12'820'163) % (1U << 24);
    const Single draw = console::next_random();
    ASSERT_EQ(console::state.random_state, expected_state);
    // Had any state come up twice, the sequence would have returned to 0 early or not at all, so
    // this one test proves that all 2^24 states occur once.
    ASSERT_EQ(expected_state == 0, step == (1U << 24)) << step;
    const float expected = std::ldexp(static_cast<float>(expected_state), -24);
    ASSERT_EQ(draw.bits, std::bit_cast<uint32_t>(expected));
    const long double r = expected;
    ASSERT_EQ(draw_times(draw, 16), static_cast<int>(std::floor(r * 16.0L))) << expected_state;
    ASSERT_EQ(draw_times(draw, 6), static_cast<int>(std::floor(r * 6.0L))) << expected_state;
  }
}

// Negative numbers appear as their 32-bit two's complement pattern, so -1 gives eight Fs. Leading
// zeros are dropped, but zero itself keeps one digit.
TEST(HexText, Digits) {
  const struct {
    int32_t n;
    const char* text;
  } cases[] = {{0, "0"},
               {9, "9"},
               {10, "A"},
               {15, "F"},
               {255, "FF"},
               {-1, "FFFFFFFF"},
               {0x10, "10"},
               {0x7FFFFFFF, "7FFFFFFF"},
               {INT32_MIN, "80000000"},
               {0x00ABC000, "ABC000"}};
  for (const auto& c : cases) EXPECT_EQ(as_string(console::hex_text(c.n)), c.text) << c.n;
}

}  // namespace
