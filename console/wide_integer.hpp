// A whole number of fixed capacity in 16-bit limbs, for the exact decimal
// conversions. Every step uses at most 32-bit arithmetic, which the 16-bit
// build can do without a runtime library.
#pragma once

#include <stdint.h>

namespace console {

// `capacity` limbs; each user picks the size its largest value needs.
template <uint8_t Capacity>
struct WideInteger {
  static constexpr uint8_t capacity = Capacity;

  uint8_t used = 0;               // limbs in use; the top one is nonzero (none for zero)
  uint16_t limbs[capacity] = {};  // NOLINT(*-avoid-c-arrays) least significant first

  constexpr bool is_zero() const { return used == 0; }

  constexpr void set(uint64_t value) {
    used = 0;
    while (value != 0) {
      limbs[used++] = static_cast<uint16_t>(value);
      value >>= 16;
    }
  }

  // this = this * factor + addend. A carry past the capacity is dropped;
  // callers stay within it.
  constexpr void multiply_add(uint16_t factor, uint16_t addend) {
    uint32_t carry = addend;
    for (uint8_t i = 0; i < used; ++i) {
      carry += static_cast<uint32_t>(limbs[i]) * factor;
      limbs[i] = static_cast<uint16_t>(carry);
      carry >>= 16;
    }
    if (carry != 0 && used < capacity) limbs[used++] = static_cast<uint16_t>(carry);
  }

  // this = floor(this / divisor), divisor > 0; returns the remainder.
  constexpr uint16_t divide(uint16_t divisor) {
    uint32_t remainder = 0;
    for (uint8_t i = used; i-- > 0;) {
      const uint32_t part = (remainder << 16) | limbs[i];
      limbs[i] = static_cast<uint16_t>(part / divisor);
      remainder = part % divisor;
    }
    trim();
    return static_cast<uint16_t>(remainder);
  }

  constexpr int bit_count() const {
    if (used == 0) return 0;
    int count = (used - 1) * 16;
    for (uint16_t top = limbs[used - 1]; top != 0; top >>= 1) ++count;
    return count;
  }

  // Whether any bit below bit `position` (counted from 0) is set.
  constexpr bool any_bit_below(int position) const {
    const int whole = position / 16;
    for (int i = 0; i < whole && i < used; ++i) {
      if (limbs[i] != 0) return true;
    }
    const int part = position % 16;
    return whole < used && part != 0 && (limbs[whole] & ((1U << part) - 1)) != 0;
  }

  // this = this * 2^bits. Bits past the capacity are dropped; callers stay
  // within it.
  constexpr void shift_left(int bits) {
    if (used == 0 || bits <= 0) return;
    const int whole = bits / 16;
    const int part = bits % 16;
    int top = used + whole + 1;
    if (top > capacity) top = capacity;
    for (int i = top - 1; i >= 0; --i) {
      const int from = i - whole;
      const uint32_t high = from >= 0 && from < used ? limbs[from] : 0;
      const uint32_t low = from - 1 >= 0 && from - 1 < used ? limbs[from - 1] : 0;
      limbs[i] = static_cast<uint16_t>(((high << 16 | low) << part) >> 16);
    }
    used = static_cast<uint8_t>(top);
    trim();
  }

  // this = floor(this / 2^bits).
  constexpr void shift_right(int bits) {
    if (bits <= 0) return;
    const int whole = bits / 16;
    const int part = bits % 16;
    for (int i = 0; i < used; ++i) {
      const int from = i + whole;
      const uint32_t low = from < used ? limbs[from] : 0;
      const uint32_t high = from + 1 < used ? limbs[from + 1] : 0;
      limbs[i] = static_cast<uint16_t>((high << 16 | low) >> part);
    }
    used = whole >= used ? 0 : static_cast<uint8_t>(used - whole);
    trim();
  }

  // The value when it fits in 64 bits, else UINT64_MAX.
  constexpr uint64_t saturated() const {
    if (used > 4) return UINT64_MAX;
    uint64_t value = 0;
    for (uint8_t i = used; i-- > 0;) value = value << 16 | limbs[i];
    return value;
  }

 private:
  constexpr void trim() {
    while (used > 0 && limbs[used - 1] == 0) --used;
  }
};

}  // namespace console
