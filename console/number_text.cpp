#include "console/number_text.hpp"

#include "console/wide_integer.hpp"

namespace console {

namespace {

constexpr uint32_t ten_to_7 = 10000000;
constexpr uint32_t ten_to_8 = 100000000;
constexpr uint16_t powers_of_5[] = {1, 5, 25, 125, 625, 3125, 15625};  // NOLINT(*-avoid-c-arrays)
constexpr uint16_t powers_of_10[] = {1, 10, 100, 1000, 10000};         // NOLINT(*-avoid-c-arrays)

// The largest value met is a significand times 5^53 (the smallest subnormal
// scaled up to eight digits): below 2^130.
using ScaledInteger = WideInteger<9>;

// floor(significand * 2^exponent * 10^scale), or UINT64_MAX when that does
// not fit in 64 bits. 10^scale = 5^scale * 2^scale, so a positive scale is a
// multiplication by 5^scale and a shift; a negative one divides, and floors
// taken one after the other give the floor of the whole quotient.
uint64_t scaled_floor(uint32_t significand, int exponent, int scale) {
  ScaledInteger value;
  value.set(significand);
  int shift = exponent;
  if (scale > 0) {
    for (int left = scale; left > 0; left -= 6)
      value.multiply_add(powers_of_5[left < 6 ? left : 6], 0);
    shift += scale;
  }
  if (shift >= 0) {
    value.shift_left(shift);
  } else {
    value.shift_right(-shift);
  }
  for (int left = -scale; left > 0; left -= 4) value.divide(powers_of_10[left < 4 ? left : 4]);
  return value.saturated();
}

// A magnitude rounded to at most 7 significant digits: digits * 10^exponent,
// with no trailing zero in digits.
struct Decimal {
  uint32_t digits;
  int exponent;
};

// The first eight significant digits of the exact value decide the rounding:
// half up looks only at the first digit dropped.
Decimal round_to_7_digits(uint32_t significand, int exponent) {
  const int binary_exponent = bit_length(significand) - 1 + exponent;
  // 1233 / 4096 is just below log10(2): a first guess at the decimal
  // exponent, put right by the loops below.
  int scale = 7 - ((binary_exponent * 1233) >> 12);
  uint64_t first_8 = scaled_floor(significand, exponent, scale);
  while (first_8 < ten_to_7) first_8 = scaled_floor(significand, exponent, ++scale);
  while (first_8 >= ten_to_8) first_8 = scaled_floor(significand, exponent, --scale);

  Decimal decimal{(static_cast<uint32_t>(first_8) + 5) / 10, 1 - scale};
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
