#include "console/number.hpp"

namespace console {

namespace {

struct Format {
  int fraction_bits;
  int max_field;  // the exponent field of infinities and NaNs: all ones
};

constexpr Format single_format{23, 0xFF};
constexpr Format double_format{52, 0x7FF};

uint64_t low_mask(int bits) { return (uint64_t{1} << bits) - 1; }

// The bit pattern in `format` nearest to (-1)^negative * (significand + f) *
// 2^exponent, with f as in nearest_single.
uint64_t pack_nearest(bool negative, uint64_t significand, int exponent, bool inexact,
                      Format format) {
  const int fraction_bits = format.fraction_bits;
  // The biased exponent less one: adding the kept bits, hidden bit included,
  // onto it lets a subnormal round up into the normals, and a carry out of
  // the significand into the next binade, with no special case.
  int field = 0;
  uint64_t kept = 0;
  if (significand != 0) {
    for (; (significand >> 63) == 0; --exponent) significand <<= 1;
    field = exponent + 63 + (format.max_field >> 1) - 1;
    // The bits below the result's last kept one; more for a subnormal, whose
    // last bit has the weight of the smallest normal's.
    int dropped = 63 - fraction_bits;
    if (field < 0) {
      dropped -= field;
      field = 0;
    }
    bool below_half = inexact;
    kept = shift_right_sticky(significand, dropped - 1, below_half);
    const bool half = (kept & 1) != 0;
    kept >>= 1;
    if (half && (below_half || (kept & 1) != 0)) ++kept;
    if (field + static_cast<int>(kept >> fraction_bits) >= format.max_field) {
      field = format.max_field;
      kept = 0;
    }
  }
  const uint64_t sign = negative ? static_cast<uint64_t>(format.max_field) + 1 : 0;
  return ((sign + static_cast<uint64_t>(field)) << fraction_bits) + kept;
}

}  // namespace

uint64_t shift_right_sticky(uint64_t value, int count, bool& sticky) {
  for (; count > 0 && value != 0; --count) {
    sticky = sticky || (value & 1) != 0;
    value >>= 1;
  }
  return value;
}

int bit_length(uint64_t value) {
  int length = 0;
  uint32_t high = static_cast<uint32_t>(value >> 32);
  uint32_t rest = static_cast<uint32_t>(value);
  if (high != 0) {
    length = 32;
    rest = high;
  }
  while (rest != 0) {
    ++length;
    rest >>= 1;
  }
  return length;
}

Single nearest_single(bool negative, uint64_t significand, int exponent, bool inexact) {
  return {
      static_cast<uint32_t>(pack_nearest(negative, significand, exponent, inexact, single_format))};
}

Double nearest_double(bool negative, uint64_t significand, int exponent, bool inexact) {
  return {pack_nearest(negative, significand, exponent, inexact, double_format)};
}

Single single_from_int(int32_t value) {
  const bool negative = value < 0;
  const uint32_t magnitude =
      negative ? 0U - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  return nearest_single(negative, magnitude, 0);
}

Exact exact(Single value) {
  const bool negative = (value.bits >> 31) != 0;
  const uint32_t field = (value.bits >> 23) & 0xFF;
  const uint32_t fraction = value.bits & 0x7FFFFF;
  if (field == 0xFF) {
    if (fraction != 0) return {};
    return {1, infinite_exponent, negative};
  }
  if (field == 0) return {fraction, -149, negative};
  return {fraction | (uint32_t{1} << 23), static_cast<int16_t>(field - 150), negative};
}

Exact exact(Double value) {
  const bool negative = (value.bits >> 63) != 0;
  const uint32_t field = static_cast<uint32_t>(value.bits >> 52) & 0x7FF;
  const uint64_t fraction = value.bits & low_mask(52);
  if (field == 0x7FF) {
    if (fraction != 0) return {};
    return {1, infinite_exponent, negative};
  }
  if (field == 0) return {fraction, -1074, negative};
  return {fraction | (uint64_t{1} << 52), static_cast<int16_t>(field - 1075), negative};
}

Double widen(Single value) {
  const uint64_t sign = static_cast<uint64_t>(value.bits >> 31) << 63;
  const uint32_t field = (value.bits >> 23) & 0xFF;
  const uint64_t fraction = value.bits & 0x7FFFFF;
  if (field == 0xFF) {
    const uint64_t quiet = fraction != 0 ? uint64_t{1} << 51 : 0;
    return {sign | (uint64_t{0x7FF} << 52) | (fraction << 29) | quiet};
  }
  const Exact x = exact(value);
  return nearest_double(x.negative, x.significand, x.exponent);
}

Exact multiply(Single value, int32_t factor) {
  Exact x = exact(value);
  const bool factor_negative = factor < 0;
  const uint32_t magnitude =
      factor_negative ? 0U - static_cast<uint32_t>(factor) : static_cast<uint32_t>(factor);
  x.significand *= magnitude;
  x.negative = x.negative != factor_negative;
  return x;
}

}  // namespace console
