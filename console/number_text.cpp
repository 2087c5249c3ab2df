#include "console/number_text.hpp"

#include "console/wide_integer.hpp"

namespace console {

namespace {

constexpr uint32_t ten_to_7 = 10000000;
constexpr uint32_t ten_to_8 = 100000000;
constexpr uint64_t ten_to_12 = 1000000000000;
constexpr uint16_t powers_of_5[] = {1, 5, 25, 125, 625, 3125, 15625};

// Pushes significand * 2^exponent (> 0) rounded half up to 7 significant
// digits, in fixed or scientific form. The first eight significant digits of
// the exact value decide the rounding: half up looks only at the first digit
// dropped.
void push_magnitude(ShortText& text, uint32_t significand, int exponent) {
  // The value as a whole number times a power of ten: 2^-n = 5^n * 10^-n.
  WideInteger value;
  value.set(significand);
  if (exponent >= 0) {
    for (int left = exponent; left > 0; left -= 15)
      value.multiply_add(static_cast<uint16_t>(1U << (left < 15 ? left : 15)), 0);
  } else {
    for (int left = -exponent; left > 0; left -= 6)
      value.multiply_add(powers_of_5[left < 6 ? left : 6], 0);
  }
  int power = exponent < 0 ? exponent : 0;
  // Then exactly eight digits: floors taken one after the other give the
  // floor of the whole quotient, and scaling up is exact.
  while (value.saturated() >= ten_to_12) {
    value.divide(10000);
    power += 4;
  }
  while (value.saturated() >= ten_to_8) {
    value.divide(10);
    ++power;
  }
  while (value.saturated() < ten_to_7) {
    value.multiply_add(10, 0);
    --power;
  }

  uint32_t rounded = (static_cast<uint32_t>(value.saturated()) + 5) / 10;
  int leading = power + 7;  // the decimal exponent of the first digit
  if (rounded == ten_to_7) {
    rounded = ten_to_7 / 10;
    ++leading;
  }
  uint8_t digits[7] = {};
  for (int i = 7; i-- > 0; rounded /= 10) digits[i] = static_cast<uint8_t>('0' + rounded % 10);
  int count = 7;
  while (digits[count - 1] == '0') --count;

  // Scientific form past 7 digits before the point or below 10^-7 at the
  // last digit; then one digit goes before the point.
  const bool scientific = leading >= 7 || leading - count + 1 < -7;
  const int point = scientific ? 1 : leading + 1;  // digits before the point
  if (point <= 0) text.push('.');
  for (int i = point; i < 0; ++i) text.push('0');
  const int end = count > point ? count : point;
  for (int i = 0; i < end; ++i) {
    if (i != 0 && i == point) text.push('.');
    text.push(i < count ? digits[i] : '0');
  }
  if (scientific) {
    const int magnitude = leading < 0 ? -leading : leading;
    text.push('E');
    text.push(leading < 0 ? '-' : '+');
    text.push(static_cast<uint8_t>('0' + magnitude / 10));
    text.push(static_cast<uint8_t>('0' + magnitude % 10));
  }
}

void push_word(ShortText& text, const char* word) {
  while (*word != 0) text.push(static_cast<uint8_t>(*word++));
}

}  // namespace

ShortText number_text(Single value) {
  ShortText text;
  const bool negative = (value.bits >> 31) != 0;
  const uint32_t field = (value.bits >> 23) & 0xFF;
  const uint32_t fraction = value.bits & 0x7FFFFF;

  if (field == 0xFF && fraction != 0) {
    push_word(text, " NAN");
    return text;
  }
  const uint32_t magnitude = value.bits & 0x7FFFFFFF;
  text.push(negative && magnitude != 0 ? '-' : ' ');
  if (field == 0xFF) {
    push_word(text, "INF");
  } else if (magnitude == 0) {
    text.push('0');
  } else {
    const Exact x = exact(value);
    push_magnitude(text, static_cast<uint32_t>(x.significand), x.exponent);
  }
  return text;
}

}  // namespace console
