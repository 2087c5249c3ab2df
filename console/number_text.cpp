#include "console/number_text.hpp"

#include "console/wide_integer.hpp"

namespace console {

namespace {

constexpr uint32_t ten_to_7 = 10000000;
constexpr uint32_t ten_to_8 = 100000000;
constexpr uint64_t ten_to_12 = 1000000000000;
constexpr uint16_t powers_of_5[] = {1, 5, 25, 125, 625, 3125, 15625};  // NOLINT(*-avoid-c-arrays)

// A magnitude rounded to at most 7 significant digits: digits * 10^exponent,
// with no trailing zero in digits.
struct Decimal {
  uint32_t digits;
  int exponent;
};

// The first eight significant digits of the exact value decide the rounding:
// half up looks only at the first digit dropped.
Decimal round_to_7_digits(uint32_t significand, int exponent) {
  // significand * 2^exponent as a whole number times a power of ten:
  // 2^-n = 5^n * 10^-n.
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

  Decimal decimal{(static_cast<uint32_t>(value.saturated()) + 5) / 10, power + 1};
  if (decimal.digits == ten_to_7) {
    decimal.digits = ten_to_7 / 10;
    ++decimal.exponent;
  }
  while (decimal.digits % 10 == 0) {
    decimal.digits /= 10;
    ++decimal.exponent;
  }
  return decimal;
}

void push_zeros(ShortText& text, int count) {
  for (int i = 0; i < count; ++i) text.push('0');
}

void push_digits(ShortText& text, const uint8_t* digits, int first, int end) {
  for (int i = first; i < end; ++i) text.push(digits[i]);
}

void push_form(ShortText& text, Decimal decimal) {
  uint8_t digits[7] = {};  // NOLINT(*-avoid-c-arrays)
  int count = 0;
  for (uint32_t rest = decimal.digits; rest != 0; rest /= 10) ++count;
  uint32_t rest = decimal.digits;
  for (int i = count; i-- > 0; rest /= 10) digits[i] = static_cast<uint8_t>('0' + rest % 10);

  const int e = decimal.exponent;
  if (e < -7 || e > 7 || count + e > 7) {
    text.push(digits[0]);
    if (count > 1) {
      text.push('.');
      push_digits(text, digits, 1, count);
    }
    const int power = e + count - 1;
    const int magnitude = power < 0 ? -power : power;
    text.push('E');
    text.push(power < 0 ? '-' : '+');
    text.push(static_cast<uint8_t>('0' + magnitude / 10));
    text.push(static_cast<uint8_t>('0' + magnitude % 10));
    return;
  }
  const int before_point = count + e;
  if (before_point >= count) {
    push_digits(text, digits, 0, count);
    push_zeros(text, before_point - count);
  } else if (before_point > 0) {
    push_digits(text, digits, 0, before_point);
    text.push('.');
    push_digits(text, digits, before_point, count);
  } else {
    text.push('.');
    push_zeros(text, -before_point);
    push_digits(text, digits, 0, count);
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
    push_form(text, round_to_7_digits(static_cast<uint32_t>(x.significand), x.exponent));
  }
  return text;
}

}  // namespace console
