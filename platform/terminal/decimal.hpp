// The decimal numbers inside escape sequences.
#pragma once

#include <cstdint>
#include <string>

namespace terminal {

// Appends `n` in decimal digits, with no sign and no leading zeros.
inline void append_decimal(std::string& out, uint32_t n) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) out.push_back(digits[--count]);
}

}  // namespace terminal
