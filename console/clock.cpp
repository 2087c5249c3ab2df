#include "console/clock.hpp"

#include "console/state.hpp"
#include "console/wide_integer.hpp"

namespace console {

namespace {

void push_two_digits(ShortText& text, uint32_t value) {
  text.push(static_cast<uint8_t>('0' + value / 10 % 10));
  text.push(static_cast<uint8_t>('0' + value % 10));
}

// Decimals of more digits than this are at least 10^309, past the largest
// double; 309 digits fit a WideInteger.
constexpr uint32_t max_significant_digits = 309;

bool is_digit(uint8_t code) { return code >= '0' && code <= '9'; }

}  // namespace

ShortText time_text(const ClockReading& reading) {
  uint32_t hour = reading.hour;
  uint32_t minute = reading.minute;
  uint32_t second = reading.second;
  if (reading.hundredths >= 50 && ++second == 60) {
    second = 0;
    if (++minute == 60) {
      minute = 0;
      ++hour;
    }
  }
  ShortText text;
  push_two_digits(text, hour);
  text.push(':');
  push_two_digits(text, minute);
  text.push(':');
  push_two_digits(text, second);
  return text;
}

ShortText time_text() { return time_text(machine().read_clock()); }

Single seconds_since_midnight(const ClockReading& reading) {
  const uint32_t hundredths =
      ((uint32_t{reading.hour} * 60 + reading.minute) * 60 + reading.second) * 100 +
      reading.hundredths;
  if (hundredths == 0) return {};
  // Scaled up to fill 32 bits, the quotient by 100 keeps at least 25
  // significant bits: one more than a single holds, so the remainder only
  // has to say whether anything lies below it.
  const int shift = 32 - bit_length(hundredths);
  const uint32_t scaled = hundredths << shift;
  return nearest_single(false, scaled / 100, -shift, scaled % 100 != 0);
}

Single seconds_since_midnight() { return seconds_since_midnight(machine().read_clock()); }

Double text_to_number(TextView text) {
  uint32_t i = 0;
  while (i < text.length && text[i] == '0') ++i;
  WideInteger value;
  for (uint32_t digits = 0; i < text.length && is_digit(text[i]); ++i) {
    if (++digits > max_significant_digits) return {uint64_t{0x7FF} << 52};
    value.multiply_add(10, static_cast<uint16_t>(text[i] - '0'));
  }
  // Down to 64 bits, noting whether anything was dropped: floors taken one
  // after the other give the floor of the whole quotient.
  int exponent = 0;
  bool inexact = false;
  for (;;) {
    const int excess = value.bit_count() - 64;
    if (excess <= 0) break;
    const int step = excess < 15 ? excess : 15;
    inexact = value.divide(static_cast<uint16_t>(1U << step)) != 0 || inexact;
    exponent += step;
  }
  return nearest_double(false, value.saturated(), exponent, inexact);
}

}  // namespace console
