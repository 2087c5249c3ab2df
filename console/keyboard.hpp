// The keyboard poll.
#pragma once

#include "console/text.hpp"
#include "console/types.hpp"

namespace console {

// The oldest waiting key press as 0, 1 or 2 characters; never waits on the
// console keyboard. Key presses that give no result are taken and skipped.
// With standard input redirected, one byte of it (waiting for it), and the
// end of the input ends the run normally.
ShortText poll_key();

// Whether a key press with character code 0 and this key code gives a result.
bool key_code_recognised(uint8_t key);

// Whether `press` gives a result, and so ends a wait for a key: the one rule
// that every machine asks when it must know whether a key press counts.
bool key_press_counts(const KeyPress& press);

// Whether a key press's character code is the mark a 101/102-key keyboard
// puts on its grey keys (224 or 240): such a press counts as character code
// 0, so a machine must not report a typed character with either code.
constexpr bool is_grey_key_marker(uint8_t character) {
  return character == 224 || character == 240;
}

}  // namespace console
