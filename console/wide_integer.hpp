// A whole number of fixed capacity in 16-bit limbs, for the exact decimal
// conversions. Every step uses at most 32-bit arithmetic, which the 16-bit
// build can do without a runtime library.
#pragma once

#include <stdint.h>

namespace console {

class WideInteger {
 public:
  // The largest value met is a decimal of 309 digits, below 2^1027.
  static constexpr uint8_t capacity = 65;

  void set(uint32_t value);

  // this = this * factor + addend. A carry past the capacity is dropped;
  // callers stay within it.
  void multiply_add(uint16_t factor, uint16_t addend);

  // this = floor(this / divisor), divisor > 0; returns the remainder.
  uint16_t divide(uint16_t divisor);

  int bit_count() const;

  // The value when it fits in 64 bits, else UINT64_MAX.
  uint64_t saturated() const;

 private:
  uint8_t used_ = 0;               // limbs in use; the top one is nonzero (none for zero)
  uint16_t limbs_[capacity] = {};  // least significant first
};

}  // namespace console
