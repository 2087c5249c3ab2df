/*
 * Steps a 24-bit linear congruential generator kept in the shared console state, rounds values
 * down to 32-bit integers and spells integers in hexadecimal. Seeding leaves the state's low byte
 * alone, so the draws that follow depend on earlier draws as well as on the seed. The arithmetic
 * is on integers and bit patterns only.
 */
#include "console/random.hpp"

#include "console/state.hpp"

namespace console {

namespace {

constexpr uint32_t state_mask = 0xFFFFFF;
constexpr uint32_t multiplier = 0xFD43FD;
constexpr uint32_t increment = 0xC39EC3;

}  // namespace

uint16_t seed_word(Double seed) {
  // The pattern's low 32 bits are ignored, so seeds differing only there give the same word.
  return static_cast<uint16_t>((seed.bits >> 48) ^ (seed.bits >> 32));
}

void seed_random(Double seed) {
  state.random_state = (state.random_state & 0xFF) | (uint32_t{seed_word(seed)} << 8);
}

// The product wraps modulo 2^32, which leaves its low 24 bits intact.
uint32_t advance_random_state(uint32_t current) {
  return (multiplier * current + increment) & state_mask;
}

Single random_fraction(uint32_t current) {
  return nearest_single(false, current & state_mask, -24);
}

Single next_random() {
  state.random_state = advance_random_state(state.random_state);
  return random_fraction(state.random_state);
}

int32_t round_down(const Exact& value) {
  if (value.significand == 0) return 0;
  uint64_t whole = value.significand;
  bool fraction = false;
  if (value.exponent >= 0) {
    // Also catches infinities, and keeps the shift below within 64 bits.
    if (bit_length(whole) + value.exponent > 32) {
      return value.negative ? INT32_MIN : INT32_MAX;
    }
    whole <<= value.exponent;
  } else {
    whole = shift_right_sticky(whole, -value.exponent, fraction);
  }
  if (value.negative) {
    // A dropped fraction moves a negative value away from zero: -2.5 as 5 * 2^-1 shifts to 2, then
    // becomes -3.
    const uint64_t magnitude = whole + (fraction ? 1 : 0);
    if (magnitude >= uint64_t{1} << 31) return INT32_MIN;
    return -static_cast<int32_t>(magnitude);
  }
  if (whole > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(whole);
}

int32_t round_down(Double value) { return round_down(exact(value)); }

ShortText hex_text(int32_t n) {
  const uint32_t bits = static_cast<uint32_t>(n);
  ShortText text;
  bool started = false;
  for (int shift = 28; shift >= 0; shift -= 4) {
    const uint32_t digit = (bits >> shift) & 0xF;
    // The last digit is exempt, so zero gives "0".
    if (digit == 0 && !started && shift != 0) continue;
    started = true;
    text.push(hex_digit(digit));
  }
  return text;
}

}  // namespace console
