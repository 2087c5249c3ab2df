// The console's numbers, held as IEEE 754 bit patterns and computed with
// integers only, so the same code runs on a machine without a floating-point
// unit and gives the very results the IEEE arithmetic gives.
#pragma once

#include <stdint.h>

namespace console {

// An IEEE 754 single-precision value, by its bit pattern.
struct Single {
  uint32_t bits = 0;
};

// An IEEE 754 double-precision value, by its bit pattern.
struct Double {
  uint64_t bits = 0;
};

// An exact intermediate result: (-1)^negative * significand * 2^exponent.
// Products of a single and a whole number fit without rounding, which is what
// extended-precision arithmetic gives for them too.
struct Exact {
  uint64_t significand = 0;
  int16_t exponent = 0;
  bool negative = false;
};

// The exponent an infinity is given as an Exact: far beyond any finite value.
inline constexpr int16_t infinite_exponent = INT16_MAX;

// The single nearest to a whole number (ties to even); exact below 2^24.
Single single_from_int(int32_t value);

// A single widened to double: always exact. A NaN stays a NaN (made quiet).
Double widen(Single value);

// The exact value of a single or a double. An infinity gives significand 1
// with infinite_exponent, keeping its sign; a NaN gives zero.
Exact exact(Single value);
Exact exact(Double value);

// value * factor, exactly (the significand of a single times a 32-bit whole
// number needs at most 56 bits).
Exact multiply(Single value, int32_t factor);

// The single or double nearest to (-1)^negative * (significand + f) *
// 2^exponent, where 0 <= f < 1 and f > 0 exactly when `inexact`: rounding to
// nearest, ties to even, with subnormal results and overflow to infinity.
Single nearest_single(bool negative, uint64_t significand, int exponent, bool inexact = false);
Double nearest_double(bool negative, uint64_t significand, int exponent, bool inexact = false);

// floor(value / 2^count); sets `sticky` when that drops a set bit, and
// leaves it as it was otherwise.
uint64_t shift_right_sticky(uint64_t value, int count, bool& sticky);

// Number of significant bits of a whole number (0 for 0).
int bit_length(uint64_t value);

}  // namespace console
