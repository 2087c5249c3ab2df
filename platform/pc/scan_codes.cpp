/*
 * Turns a make code plus the held and lock keys into a key press, by trying one rule after
 * another. Keys with fixed forms are looked up first; what is left goes to Print Screen or the
 * grey keys when E0 was sent, else to the function keys, the keypad or the character keys.
 * Character keys find their bytes by searching pc_keys backwards, so the two agree on the layout.
 * No state is kept between calls: the caller passes the held and lock keys each time.
 */
#include "platform/pc/scan_codes.hpp"

#include "console/keyboard.hpp"
#include "platform/pc/cp437.hpp"

namespace pc {
namespace {

constexpr console::KeyPress nothing{0, no_key_code};
constexpr uint8_t grey_mark = 224;

// Make codes with a meaning of their own here.
enum Scan : uint8_t {
  escape = 0x01,
  two = 0x03,
  backspace = 0x0E,
  tab = 0x0F,
  enter = 0x1C,
  space = 0x39,
  f1 = 0x3B,
  f10 = 0x44,
  keypad_star = 0x37,
  keypad_home = 0x47,
  keypad_minus = 0x4A,
  keypad_five = 0x4C,
  keypad_plus = 0x4E,
  keypad_delete = 0x53,
  f11 = 0x57,
  f12 = 0x58,
  slash = 0x35,
  print_screen = 0x37,
};

// The unshifted characters of the US layout's character keys; each key's
// shifted character is the other byte that pc_keys gives the same scan code.
constexpr char unshifted[] = "`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./";

struct KeyBytes {
  uint8_t plain = 0;
  uint8_t shifted = 0;
};

// Tries the unshifted characters against key_for_byte, then the other printable bytes for the
// shifted one: scan 3 gives '2' and '@'. A `plain` of 0 means that no character key has this code.
KeyBytes bytes_of(uint8_t scan) {
  KeyBytes bytes;
  for (const char* c = unshifted; *c != 0; ++c) {
    if (key_for_byte(static_cast<uint8_t>(*c)).key == scan) bytes.plain = static_cast<uint8_t>(*c);
  }
  if (bytes.plain == 0) return bytes;
  for (int b = 33; b < 127; ++b) {
    if (b != bytes.plain && key_for_byte(static_cast<uint8_t>(b)).key == scan) {
      bytes.shifted = static_cast<uint8_t>(b);
    }
  }
  return bytes;
}

bool is_letter(uint8_t byte) { return byte >= 'a' && byte <= 'z'; }

// Ctrl with a character key: the control character, where the key has one.
console::KeyPress ctrl_key(uint8_t scan, uint8_t plain) {
  // The low five bits of a small letter are its place in the alphabet: 'x' is 0x78, giving 24.
  if (is_letter(plain)) return {static_cast<uint8_t>(plain & 0x1F), scan};
  switch (plain) {
    case '[':
      return {0x1B, scan};
    case ']':
      return {0x1D, scan};
    case '\\':
      return {0x1C, scan};
    case '-':
      return {0x1F, scan};
    case '6':
      return {0x1E, scan};
    case '2':
      return {0, two};
    default:
      return nothing;
  }
}

console::KeyPress character_key(uint8_t scan, Modifiers held, LockKeys locks) {
  const KeyBytes bytes = bytes_of(scan);
  if (bytes.plain == 0) return nothing;
  // The plain byte is passed whatever Shift does, so Alt+Shift+1 gives 120 just as Alt+1 does.
  if (held.alt) return alt_key_for_byte(bytes.plain);
  if (held.ctrl) return ctrl_key(scan, bytes.plain);
  // Caps Lock reverses Shift for letters and leaves the other keys alone: with it on, Shift+A
  // gives 'a' but Shift+1 still gives '!'.
  const bool capital = is_letter(bytes.plain) ? held.shift != locks.caps_lock : held.shift;
  return {capital ? bytes.shifted : bytes.plain, scan};
}

// Keys whose forms do not follow from a character: Esc, Backspace, Tab,
// Enter, Space and the keypad's operators. Each as plain, Shift, Ctrl, Alt.
struct Forms {
  console::KeyPress plain, shift, ctrl, alt;
};

// The tables are static because the caller gets a pointer to one of them. Null means that the key
// follows another rule, as make code 0x35 does without E0: it is then the character key /.
const Forms* fixed_forms(uint8_t scan, bool extended) {
  static constexpr Forms escape_forms{{27, escape}, {27, escape}, {27, escape}, {0, escape}};
  static constexpr Forms backspace_forms{
      {8, backspace}, {8, backspace}, {127, backspace}, {0, backspace}};
  static constexpr Forms tab_forms{{9, tab}, {0, tab}, {0, 148}, {0, 165}};
  static constexpr Forms enter_forms{{13, enter}, {13, enter}, {10, enter}, {0, enter}};
  static constexpr Forms space_forms{{' ', space}, {' ', space}, {' ', space}, {' ', space}};
  static constexpr Forms star_forms{
      {'*', keypad_star}, {'*', keypad_star}, {0, 150}, {0, keypad_star}};
  static constexpr Forms minus_forms{
      {'-', keypad_minus}, {'-', keypad_minus}, {0, 142}, {0, keypad_minus}};
  static constexpr Forms plus_forms{
      {'+', keypad_plus}, {'+', keypad_plus}, {0, 144}, {0, keypad_plus}};
  static constexpr Forms keypad_enter_forms{
      {13, grey_mark}, {13, grey_mark}, {10, grey_mark}, {0, 166}};
  static constexpr Forms keypad_slash_forms{{'/', grey_mark}, {'/', grey_mark}, {0, 149}, {0, 164}};
  if (extended) {
    if (scan == enter) return &keypad_enter_forms;
    if (scan == slash) return &keypad_slash_forms;
    return nullptr;
  }
  switch (scan) {
    case escape:
      return &escape_forms;
    case backspace:
      return &backspace_forms;
    case tab:
      return &tab_forms;
    case enter:
      return &enter_forms;
    case space:
      return &space_forms;
    case keypad_star:
      return &star_forms;
    case keypad_minus:
      return &minus_forms;
    case keypad_plus:
      return &plus_forms;
    default:
      return nullptr;
  }
}

console::KeyPress pick(const Forms& forms, Modifiers held) {
  if (held.alt) return forms.alt;
  if (held.ctrl) return forms.ctrl;
  if (held.shift) return forms.shift;
  return forms.plain;
}

// The cursor and editing keys by make code, 0x47-0x53; keypad 5 and the
// two keypad operators between them have none.
constexpr SpecialKey no_special = static_cast<SpecialKey>(0xFF);
// Indexed by make code minus 0x47. A no_special entry must not reach special_key, whose table has
// 22 rows.
constexpr SpecialKey cursor_keys[] = {
    SpecialKey::Home,     SpecialKey::Up,     SpecialKey::PageUp, no_special,      SpecialKey::Left,
    no_special,           SpecialKey::Right,  no_special,         SpecialKey::End, SpecialKey::Down,
    SpecialKey::PageDown, SpecialKey::Insert, SpecialKey::Delete};

constexpr char keypad_characters[] = "789-456+1230.";

console::KeyPress keypad_key(uint8_t scan, Modifiers held, LockKeys locks) {
  if (held.alt) return nothing;
  const int index = scan - keypad_home;
  // Shift and Num Lock cancel out, and Ctrl rules out characters: 0x4B is index 4, so without
  // Shift it gives '4' with Num Lock on and Left with it off.
  if (!held.ctrl && held.shift != locks.num_lock) {
    return {static_cast<uint8_t>(keypad_characters[index]), scan};
  }
  if (scan == keypad_five) return {0, static_cast<uint8_t>(held.ctrl ? 143 : keypad_five)};
  return special_key(cursor_keys[index], held);
}

console::KeyPress grey_key(uint8_t scan, Modifiers held) {
  const int index = scan - keypad_home;
  if (index < 0 || index > keypad_delete - keypad_home || cursor_keys[index] == no_special) {
    return nothing;
  }
  const console::KeyPress key = special_key(cursor_keys[index], held);
  // special_key lets Ctrl win over Alt, so the mark gives way to 0 only when the Alt code was
  // chosen: Alt+Up is {0, 152}, Ctrl+Alt+Up {224, 141}.
  return {held.alt && !held.ctrl ? uint8_t{0} : grey_mark, key.key};
}

// F1 to F10 have consecutive make codes, so 0x3C minus 0x3B gives 1, which is F2; F11 and F12 lie
// apart.
console::KeyPress function_key(uint8_t scan, Modifiers held) {
  const auto key = static_cast<SpecialKey>(scan == f11   ? static_cast<int>(SpecialKey::F11)
                                           : scan == f12 ? static_cast<int>(SpecialKey::F12)
                                                         : scan - f1);
  return special_key(key, held);
}

}  // namespace

console::KeyPress key_for_scan_code(uint8_t scan, bool extended, Modifiers held, LockKeys locks) {
  // This has to come first: keypad minus and plus lie inside the range 0x47-0x53, and keypad_key
  // could pass their no_special entries on.
  if (const Forms* forms = fixed_forms(scan, extended)) return pick(*forms, held);
  if (extended) {
    if (scan == print_screen) return held.ctrl ? console::KeyPress{0, 114} : nothing;
    return grey_key(scan, held);
  }
  if ((scan >= f1 && scan <= f10) || scan == f11 || scan == f12) return function_key(scan, held);
  if (scan >= keypad_home && scan <= keypad_delete) return keypad_key(scan, held, locks);
  return character_key(scan, held, locks);
}

console::KeyPress key_for_character(char32_t code_point) {
  const int code = code_for_code_point(code_point);
  // Tested before the cast, which would turn -1 into 255.
  if (code <= 0 || console::is_grey_key_marker(static_cast<uint8_t>(code))) {
    return {stand_in_character, no_key_code};
  }
  return {static_cast<uint8_t>(code), no_key_code};
}

}  // namespace pc
