// The command line of a test helper .COM: the tail DOS copies to offset 80h
// of the program segment prefix, read as numbers separated by blanks.
#pragma once

#include <stdint.h>

#include "platform/dos/real_mode.hpp"

namespace dos_test {

class CommandTail {
 public:
  // Reads the next number in base `base` (10 or 16) into `value`; false at
  // the end of the tail or at a character that is not a digit.
  bool next(uint16_t& value, uint16_t base) {
    const uint8_t length = dos::peek8(dos::code_segment(), 0x80);
    while (at_ < length && character() == ' ') ++at_;
    bool any = false;
    value = 0;
    for (; at_ < length && character() != ' '; ++at_) {
      const uint8_t c = character();
      uint16_t digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<uint16_t>(c - '0');
      } else if (base == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
        digit = static_cast<uint16_t>((c | 0x20) - 'a' + 10);
      } else {
        return false;
      }
      value = static_cast<uint16_t>(value * base + digit);
      any = true;
    }
    return any;
  }

 private:
  uint8_t character() const {
    return dos::peek8(dos::code_segment(), static_cast<uint16_t>(0x81 + at_));
  }

  uint8_t at_ = 0;
};

}  // namespace dos_test
