// The seeded random source and the conversions applied to its draws.
#pragma once

#include <stdint.h>

#include "console/number.hpp"
#include "console/text.hpp"

namespace console {

inline constexpr uint32_t initial_random_state = 0x050000;

// Bits 8-23 of the random state become the high 16 bits of the double's
// pattern XOR the next 16; bits 0-7 keep their value.
void seed_random(Double seed);
// The next draw, a whole multiple of 2^-24 from 0 up to, not including, 1.
Single next_random();

// The largest whole number not greater than the value (toward minus infinity).
// Values beyond the 32-bit range give its nearest end (infinities too); a NaN
// gives 0.
int32_t round_down(const Exact& value);
int32_t round_down(Double value);

// Upper-case hexadecimal digits of n read as unsigned, without leading zeros.
ShortText hex_text(int32_t n);

// The pure steps under seed_random and next_random.
// The 16-bit word the seed puts into bits 8-23 of the state.
uint16_t seed_word(Double seed);
// (16,598,013 * current + 12,820,163) mod 2^24.
uint32_t advance_random_state(uint32_t current);
// A 24-bit state as a draw: current / 2^24, exactly.
Single random_fraction(uint32_t current);

}  // namespace console
