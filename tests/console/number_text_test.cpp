/*
 * Checks console::number_text, which turns the bits of a single into text, against hand-written
 * strings and an independent reference that works on decimal digits. For whole values and halves
 * DecimalCounter supplies the exact digits, so those long sweeps need no conversion from binary;
 * the other sweeps use the reference's float overload. text_of builds strings, while text_is
 * compares views to keep the two longest sweeps cheap. The reference is itself tested on known
 * decimals, because the sweeps rest on it.
 */
#include "console/number_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "tests/console/decimal_reference.hpp"

namespace {

using numbers_test::as_string;
using numbers_test::reference_number_text;

std::string text_of(float value) {
  return as_string(console::number_text({std::bit_cast<uint32_t>(value)}));
}

struct TextCase {
  float value;
  const char* text;
};

// The first character is the sign position, a space unless the value is negative; -0 and NaN get a
// space too. At most seven significant digits remain. The row 2345678.5 separates the rounding
// rules: half up gives 2345679, half to even would give 2345678.
TEST(NumberText, KnownValues) {
  const TextCase cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f, " 1"},
      {9.0f, " 9"},
      {12.0f, " 12"},
      {-3.0f, "-3"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {0.25f, " .25"},
      {2.5f, " 2.5"},
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {1e7f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {16777216.0f, " 1.677722E+07"},
      {1e-8f, " 1E-08"},
      {1e-7f, " .0000001"},
      {1.5e-7f, " 1.5E-07"},  // a decimal exponent below -7
      {0.1f, " .1"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {1234567.5f, " 1234568"},  // half up, not to even
      {2345678.5f, " 2345679"},
      {123456.5f, " 123456.5"},
      {8388607.5f, " 8388608"},
      {999999.5f, " 999999.5"},
      {36000.7f, " 36000.7"},    // the single 36000.69921875
      {86399.99f, " 86399.99"},  // the single 86399.9921875
      {100.0f, " 100"},
      {1e6f, " 1000000"},
      {1.5e10f, " 1.5E+10"},
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {std::numeric_limits<float>::min(), " 1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45"},
      {std::numeric_limits<float>::infinity(), " INF"},
      {-std::numeric_limits<float>::infinity(), "-INF"},
      {std::numeric_limits<float>::quiet_NaN(), " NAN"},
      {-std::numeric_limits<float>::quiet_NaN(), " NAN"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(text_of(c.value), c.text) << c.value;
}

TEST(NumberText, ReferenceRoundsHalfUpAndLaysOutAsTheRulesSay) {
  // The reference itself, on decimals written down by hand.
  EXPECT_EQ(reference_number_text(false, "12345675", 8), " 1.234568E+07");
  // 0.99999995 rounds at its eighth digit, and the carry runs through all seven nines, so the
  // point must move too.
  EXPECT_EQ(reference_number_text(false, "99999995", 0), " 1");
  EXPECT_EQ(reference_number_text(true, "5", 0), "-.5");
  // This row and the next straddle the change of layout: 1E-7 still prints plainly, 1E-8 needs an
  // exponent.
  EXPECT_EQ(reference_number_text(false, "1", -6), " .0000001");
  EXPECT_EQ(reference_number_text(false, "1", -7), " 1E-08");
  EXPECT_EQ(reference_number_text(false, "1", 8), " 1E+07");
}

// Counts upward in decimal, so that the exact digits of every whole value
// come without a conversion. Zero has no digits.
class DecimalCounter {
 public:
  explicit DecimalCounter(uint32_t value = 0) {
    // Digits are peeled off from the last and stored right to left, with first_ following the
    // leading one. A uint32_t has at most ten digits, so twelve places suffice.
    for (; value != 0; value /= 10) digits_[--first_] = static_cast<char>('0' + value % 10);
  }
  // The view points into digits_, so increment() changes what it shows; take a new one after each
  // step.
  std::string_view digits() const { return {digits_ + first_, static_cast<size_t>(size - first_)}; }
  // Trailing nines become zeros and the digit before them goes up by one. Places left of first_
  // already hold '0', so a carry past the leading digit needs no special case: 99 becomes 100 and
  // first_ moves one place left.
  void increment() {
    int i = size - 1;
    while (digits_[i] == '9') digits_[i--] = '0';
    ++digits_[i];
    if (i < first_) first_ = i;
  }

 private:
  static constexpr int size = 12;
  char digits_[size] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
  int first_ = size;
};

// Compares without building strings unless the texts differ.
::testing::AssertionResult text_is(float value, std::string_view expected) {
  const console::ShortText text = console::number_text({std::bit_cast<uint32_t>(value)});
  const std::string_view got(reinterpret_cast<const char*>(text.codes), text.length);
  if (got == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "number_text(" << std::bit_cast<uint32_t>(value)
                                       << ") is \"" << got << "\", expected \"" << expected << '"';
}

TEST(NumberText, EveryWholeValueUpTo2To24) {
  // The text of -n is that of n with "-" in the sign position (zero aside).
  DecimalCounter counter;
  char expected[numbers_test::reference_capacity];
  for (uint32_t n = 0; n <= (1U << 24); ++n, counter.increment()) {
    const std::string_view digits = counter.digits();
    // The digits are read as 0.d1d2d3..., so passing their count as the point makes them whole:
    // "125" with point 3 is 125.
    const size_t length =
        reference_number_text(false, digits, static_cast<int>(digits.size()), expected);
    const float value = static_cast<float>(n);
    ASSERT_TRUE(text_is(value, {expected, length}));
    // Only the sign position differs, which saves a second call to the reference. Zero is left out
    // because -0 prints as " 0".
    if (n != 0) expected[0] = '-';
    ASSERT_TRUE(text_is(-value, {expected, length}));
  }
}

TEST(NumberText, EveryHalfBelow2To23) {
  // n + 1/2 is exactly n.5: the last digit decides the rounding when n has
  // seven digits.
  DecimalCounter counter;
  char digits[16];
  char expected[numbers_test::reference_capacity];
  for (uint32_t n = 0; n < (1U << 23); ++n, counter.increment()) {
    const std::string_view whole = counter.digits();
    whole.copy(digits, whole.size());
    // The appended 5 falls just after the point, which stays at whole.size(): 1234567 becomes
    // "12345675" with point 7 and rounds to 1234568. For n = 0 the digits are just "5" with point
    // 0.
    digits[whole.size()] = '5';
    const size_t length = reference_number_text(false, {digits, whole.size() + 1},
                                                static_cast<int>(whole.size()), expected);
    ASSERT_TRUE(text_is(static_cast<float>(n) + 0.5f, {expected, length}));
  }
}

TEST(NumberText, PowersOfTenAndTheirNeighbours) {
  for (int power = -45; power <= 38; ++power) {
    const float nearest = static_cast<float>(std::pow(10.0L, power));
    uint32_t bits = std::bit_cast<uint32_t>(nearest);
    // Consecutive bit patterns are neighbouring singles, so this covers four on each side of the
    // power. Near zero the start is held at 0: for bits = 1, bits - 4 would wrap to a huge value
    // and the loop would not run.
    for (uint32_t b = bits < 4 ? 0 : bits - 4; b <= bits + 4; ++b) {
      const float value = std::bit_cast<float>(b);
      if (!std::isfinite(value)) continue;
      ASSERT_EQ(text_of(value), reference_number_text(value)) << b;
      ASSERT_EQ(text_of(-value), reference_number_text(-value)) << b;
    }
  }
}

TEST(NumberText, RandomBitPatterns) {
  std::mt19937 generator(20240601);
  for (int i = 0; i < 2'000'000; ++i) {
    const float value = std::bit_cast<float>(static_cast<uint32_t>(generator()));
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(text_of(value), reference_number_text(value)) << std::bit_cast<uint32_t>(value);
  }
}

TEST(NumberText, EverySignificandAtTheBinadeEdges) {
  // Every exponent, with the smallest and largest significands and a spread
  // between: subnormals, the carry from 9999999.5 up, and the largest values.
  for (uint32_t field = 0; field < 255; ++field) {
    for (uint32_t fraction : {0U, 1U, 2U, 0x400000U, 0x7FFFFEU, 0x7FFFFFU}) {
      const float value = std::bit_cast<float>(field << 23 | fraction);
      ASSERT_EQ(text_of(value), reference_number_text(value)) << field << ' ' << fraction;
    }
  }
}

}  // namespace
