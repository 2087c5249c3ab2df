// An independent, text-based account of the number text: it starts from the
// exact decimal digits of a value (as the C library prints them, or as a test
// writes them down) and applies the rounding and layout rules to characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace numbers_test {

// Room for any number text.
inline constexpr size_t reference_capacity = 32;

// Writes the number text of (-1)^negative * 0.d1d2d3... * 10^point into
// `out`, where `digits` is d1d2d3... with no leading zero (empty for zero),
// and returns its length. Written into a buffer, so that the exhaustive loops
// stay fast.
size_t reference_number_text(bool negative, std::string_view digits, int point,
                             char (&out)[reference_capacity]);
std::string reference_number_text(bool negative, std::string_view digits, int point);

// The number text of a finite float, from the C library's exact expansion.
std::string reference_number_text(float value);

// The characters of a text returned by the console.
template <typename Text>
std::string as_string(const Text& text) {
  return std::string(reinterpret_cast<const char*>(text.codes), text.length);
}

}  // namespace numbers_test
