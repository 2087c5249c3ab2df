#include "console/keyboard.hpp"

#include "console/program.hpp"
#include "console/state.hpp"

namespace console {

namespace {

struct KeyCodeRange {
  uint8_t first;
  uint8_t last;
};

// The key codes a press with character code 0 gives a result for.
constexpr KeyCodeRange recognised_key_codes[] = {
    {3, 3},      // Ctrl+2
    {15, 25},    // Shift+Tab; Alt with Q to P
    {30, 38},    // Alt with A to L
    {44, 50},    // Alt with Z to M
    {59, 68},    // F1 to F10
    {71, 73},    // Home, Up, PgUp
    {75, 75},    // Left
    {77, 77},    // Right
    {79, 140}};  // End to Del; F1-F10 with Shift, Ctrl, Alt; Ctrl with PrtSc and
                 // the cursor keys; Alt with the top row; F11, F12 and theirs

ShortText read_redirected_input() {
  machine().present();
  const int byte = machine().read_stdin_byte();
  if (byte < 0) end_program();
  ShortText text;
  text.push(static_cast<uint8_t>(byte));
  return text;
}

}  // namespace

bool key_code_recognised(uint8_t key) {
  for (const KeyCodeRange& range : recognised_key_codes) {
    if (key >= range.first && key <= range.last) return true;
  }
  return false;
}

bool key_press_counts(const KeyPress& press) {
  return (press.character != 0 && !is_grey_key_marker(press.character)) ||
         key_code_recognised(press.key);
}

ShortText poll_key() {
  if (!state.saved.stdin_is_console) return read_redirected_input();
  uint8_t& empty_polls = state.empty_polls;
  // The first poll since a key or a drawing: the program has drawn all it
  // means to show before it asks for a key, and the screen goes out before
  // the machine is polled, so nothing stands between a key and its answer.
  if (empty_polls == 0) machine().present();
  const KeyWait wait = empty_polls < empty_polls_before_rest ? KeyWait::Poll : KeyWait::Rest;
  ShortText text;
  KeyPress press;
  while (machine().take_key(press, wait)) {
    const uint8_t character = is_grey_key_marker(press.character) ? 0 : press.character;
    if (character != 0) {
      text.push(character);
    } else if (key_code_recognised(press.key)) {
      text.push(0);
      text.push(press.key);
    } else {
      continue;
    }
    empty_polls = 0;
    return text;
  }
  if (empty_polls < empty_polls_before_rest) ++empty_polls;
  return text;
}

}  // namespace console
