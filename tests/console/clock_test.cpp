/*
 * Checks how a clock reading becomes time text, seconds since midnight and a seed word, and how
 * digit text becomes a double. Tests pass readings and text straight in, except one that puts a
 * MemoryMachine into the global console state and takes it out again. Exact results are compared
 * as bit patterns, against values worked out with plain integers, the compiler's literals or the C
 * library.
 */
#include "console/clock.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "console/random.hpp"
#include "console/state.hpp"
#include "tests/console/decimal_reference.hpp"
#include "tests/support/memory_machine.hpp"

namespace {

using console::ClockReading;
using numbers_test::as_string;

// Passes the string's own bytes by pointer and length, so keep the string alive for as long as the
// view is used.
console::TextView view_of(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())};
}

double number_of(const std::string& text) {
  return std::bit_cast<double>(console::text_to_number(view_of(text)).bits);
}

// `text` is the whole rounded time; `hour` comes from that rounded text and not from the reading,
// so 9:59:59.50 expects 10.
struct TimeCase {
  ClockReading reading;
  const char* text = "";
  double hour = 0;  // text_to_number of the first two characters
};

// Half a second rounds up and carries through minutes and hours. The day does not wrap:
// 23:59:59.50 gives 24:00:00, while .49 stays at 23:59:59.
TEST(Clock, TimeTextRoundsToTheNearestSecond) {
  const TimeCase cases[] = {
      {{0, 5, 9, 20}, "00:05:09", 0},     {{12, 30, 0, 0}, "12:30:00", 12},
      {{9, 59, 59, 50}, "10:00:00", 10},  {{23, 59, 59, 50}, "24:00:00", 24},
      {{23, 59, 59, 49}, "23:59:59", 23}, {{23, 59, 59, 99}, "24:00:00", 24},
      {{10, 0, 0, 70}, "10:00:01", 10},   {{7, 8, 59, 50}, "07:09:00", 7},
      {{0, 0, 0, 0}, "00:00:00", 0},
  };
  for (const TimeCase& c : cases) {
    const std::string text = as_string(console::time_text(c.reading));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(number_of(text.substr(0, 2)), c.hour) << text;
  }
}

TEST(Clock, ReadsTheMachineClockOnce) {
  support::MemoryMachine machine;
  console::state.machine = &machine;
  machine.clock = {10, 0, 0, 70};
  EXPECT_EQ(as_string(console::time_text()), "10:00:01");
  // Floats near 36000 are 1/256 apart; 0.7 * 256 = 179.2, so the nearest one is 36000 + 179/256.
  EXPECT_EQ(console::seconds_since_midnight().bits, std::bit_cast<uint32_t>(36000.69921875f));
  // The machine is a local, so the global pointer must be cleared before it goes out of scope.
  console::state.machine = nullptr;
}

TEST(Clock, SecondsSinceMidnightAndTheSeedWordForEveryReading) {
  uint32_t hundredths = 0;
  for (uint8_t hour = 0; hour < 24; ++hour) {
    for (uint8_t minute = 0; minute < 60; ++minute) {
      for (uint8_t second = 0; second < 60; ++second) {
        for (uint8_t cents = 0; cents < 100; ++cents, ++hundredths) {
          // The count of hundredths is a whole number, so the single division is not burdened by
          // errors summed over hours, minutes and seconds.
          const float expected = static_cast<float>(static_cast<long double>(hundredths) / 100);
          const console::Single seconds =
              console::seconds_since_midnight(ClockReading{hour, minute, second, cents});
          ASSERT_EQ(seconds.bits, std::bit_cast<uint32_t>(expected)) << hundredths;
          const auto pattern = std::bit_cast<uint64_t>(static_cast<double>(expected));
          // The seed word is the double's top 16 bits XORed with the next 16: 1.0 is
          // 0x3FF0000000000000 and gives 0x3FF0.
          const auto word = static_cast<uint16_t>((pattern >> 48) ^ (pattern >> 32));
          ASSERT_EQ(console::seed_word(console::widen(seconds)), word) << hundredths;
        }
      }
    }
  }
  EXPECT_EQ(hundredths, 8'640'000U);
}

TEST(Clock, SecondsAtTheEndsOfTheDay) {
  EXPECT_EQ(console::seconds_since_midnight({0, 0, 0, 0}).bits, 0U);
  EXPECT_EQ(console::seconds_since_midnight({23, 59, 59, 99}).bits,
            std::bit_cast<uint32_t>(86399.9921875f));
}

TEST(Clock, TextToNumberOfDigits) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"07", 7},
      {"00", 0},
      {"12", 12},
      {"24", 24},
      {"", 0},
      {"12:30", 12},  // stops at the first character that is no digit
      {"x12", 0},
      {" 7", 0},
      {"-5", 0},
      {"000000000000000000000000000000000000042", 42},
      {"9007199254740993", 9007199254740992.0},  // 2^53 + 1: ties to even
      {"9007199254740995", 9007199254740996.0},
      {"18446744073709551617", 18446744073709551616.0},
  };
  for (const auto& c : cases) EXPECT_EQ(number_of(c.text), c.value) << c.text;
}

TEST(Clock, TextToNumberOfLongDigitRunsIsTheNearestDouble) {
  // The C library's conversion is correctly rounded; so must ours be, up to
  // and past the largest double.
  std::mt19937 generator(12);
  for (int i = 0; i < 20'000; ++i) {
    // Lengths run from 1 to 330 digits, past the 309 digits of the largest double, so overflow is
    // covered too.
    std::string text(1 + generator() % 330, '0');
    for (char& c : text) c = static_cast<char>('0' + generator() % 10);
    // Every third text keeps 1 to 20 leading digits and is zeros after that: few significant
    // digits with a large exponent.
    if (i % 3 == 0) {
      const size_t keep = std::min<size_t>(text.size(), 1 + generator() % 20);
      std::fill(text.begin() + static_cast<std::ptrdiff_t>(keep), text.end(), '0');
    }
    ASSERT_EQ(console::text_to_number(view_of(text)).bits,
              std::bit_cast<uint64_t>(std::strtod(text.c_str(), nullptr)))
        << text;
  }
  const std::string largest = "17976931348623157" + std::string(292, '0');
  EXPECT_EQ(number_of(largest), std::numeric_limits<double>::max());
  EXPECT_EQ(number_of("1" + std::string(309, '0')), std::numeric_limits<double>::infinity());
  EXPECT_EQ(number_of("1" + std::string(400, '0')), std::numeric_limits<double>::infinity());
}

}  // namespace
