// What the test helper .COMs write to standard output: text, numbers, and
// the last line, with which they end.
#pragma once

#include <stdint.h>

#include "platform/dos/dos_machine.hpp"

namespace dos_test {

inline void write_text(dos::DosMachine& machine, const char* text) {
  for (; *text != '\0'; ++text) machine.write_stdout(static_cast<uint8_t>(*text));
}

// `value` in decimal, with leading zeros to `digits` digits.
inline void write_decimal(dos::DosMachine& machine, uint32_t value, int digits = 1) {
  if (digits > 1 || value >= 10) write_decimal(machine, value / 10, digits - 1);
  machine.write_stdout(static_cast<uint8_t>('0' + value % 10));
}

// `value` in `digits` hexadecimal digits, in capitals.
inline void write_hex(dos::DosMachine& machine, uint16_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    const int digit = (value >> shift) & 15;
    machine.write_stdout(static_cast<uint8_t>(digit < 10 ? '0' + digit : 'A' + digit - 10));
  }
}

// Writes `line` and a line break, and ends the program with status 0.
[[noreturn]] inline void end_with(dos::DosMachine& machine, const char* line) {
  write_text(machine, line);
  write_text(machine, "\r\n");
  machine.exit_process(0, true);
}

}  // namespace dos_test
