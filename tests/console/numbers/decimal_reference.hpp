// An independent, string-based account of the number text: it starts from
// the exact decimal digits of a value (as the C library prints them, or as a
// test writes them down) and applies the rounding and layout rules to text.
#pragma once

#include <string>

namespace numbers_test {

// The number text of (-1)^negative * 0.d1d2d3... * 10^point, where `digits`
// is d1d2d3... with no leading zero. Empty digits stand for zero.
std::string reference_number_text(bool negative, const std::string& digits, int point);

// The number text of a finite float, from the C library's exact expansion.
std::string reference_number_text(float value);

// The characters of a text returned by the console.
template <typename Text>
std::string as_string(const Text& text) {
  return std::string(reinterpret_cast<const char*>(text.codes), text.length);
}

}  // namespace numbers_test
