#include "platform/pc/pc_keys.hpp"

namespace pc {
namespace {

constexpr uint8_t scan_escape = 1;
constexpr uint8_t scan_backspace = 14;
constexpr uint8_t scan_tab = 15;
constexpr uint8_t scan_enter = 28;
constexpr uint8_t scan_ctrl_2 = 3;

// Scan codes of the US layout, indexed by ASCII byte 32-126; shifted
// characters share their key's code.
constexpr uint8_t printable_scan[95] = {
    57, 2,  40, 4,  5,  6,  8,  40, 10, 11, 9,  13, 51, 12, 52, 53,  // space to /
    11, 2,  3,  4,  5,  6,  7,  8,  9,  10,                          // 0 to 9
    39, 39, 51, 13, 52, 53, 3,                                       // : to @
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,              // A to M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,              // N to Z
    26, 43, 27, 7,  12, 41,                                          // [ to `
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,              // a to m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,              // n to z
    26, 43, 27, 41};                                                 // { to ~

uint8_t scan_for_byte(uint8_t byte) {
  switch (byte) {
    case 0:
      return scan_ctrl_2;
    case 8:
    case 127:
      return scan_backspace;
    case 9:
      return scan_tab;
    case 10:
    case 13:
      return scan_enter;
    case 27:
      return scan_escape;
    case 28:
      return 43;  // Ctrl+Backslash
    case 29:
      return 27;  // Ctrl+]
    case 30:
      return 7;  // Ctrl+6
    case 31:
      return 12;  // Ctrl+minus
    default:
      break;
  }
  if (byte >= 1 && byte <= 26) return printable_scan['a' + byte - 1 - 32];
  if (byte >= 32 && byte <= 126) return printable_scan[byte - 32];
  return no_key_code;
}

struct ExtendedCodes {
  uint8_t plain, shift, ctrl, alt;
};

// Indexed by SpecialKey. Shift with a cursor or editing key gives the
// plain code, as on the PC's grey keys.
constexpr ExtendedCodes extended[22] = {
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},    {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110},   {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
    {71, 71, 119, 151},  // Home
    {72, 72, 141, 152},  // Up
    {73, 73, 132, 153},  // PgUp
    {75, 75, 115, 155},  // Left
    {77, 77, 116, 157},  // Right
    {79, 79, 117, 159},  // End
    {80, 80, 145, 160},  // Down
    {81, 81, 118, 161},  // PgDn
    {82, 82, 146, 162},  // Ins
    {83, 83, 147, 163},  // Del
};

}  // namespace

console::KeyPress key_for_byte(uint8_t byte) {
  const uint8_t character = byte == 127 ? 8 : byte;
  return console::KeyPress{character, scan_for_byte(byte)};
}

console::KeyPress alt_key_for_byte(uint8_t byte) {
  if (byte >= '1' && byte <= '9') return {0, static_cast<uint8_t>(120 + byte - '1')};
  if (byte == '0') return {0, 129};
  if (byte == '-') return {0, 130};
  if (byte == '=') return {0, 131};
  return {0, scan_for_byte(byte)};
}

console::KeyPress special_key(SpecialKey key, Modifiers modifiers) {
  const ExtendedCodes& codes = extended[static_cast<uint8_t>(key)];
  if (modifiers.ctrl) return {0, codes.ctrl};
  if (modifiers.alt) return {0, codes.alt};
  if (modifiers.shift) return {0, codes.shift};
  return {0, codes.plain};
}

}  // namespace pc
