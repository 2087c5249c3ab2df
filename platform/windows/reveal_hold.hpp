// How long the reveal stays up whatever keys come: a victim who presses a
// key twice at the fake screen still sees it. Plain integer code, tested on
// any host.
#pragma once

#include <stdint.h>

namespace win {

inline constexpr uint32_t reveal_hold_ms = 1500;

// Whether a key or button press at `pressed` closes the reveal shown at
// `shown`, both in milliseconds of the system's tick count, which wraps
// after 49.7 days: a new press (not the auto-repeat of a key still held)
// made reveal_hold_ms or more after the reveal showed. A press made before
// it showed, but taken only after, closes nothing.
inline bool press_closes_reveal(uint32_t shown, uint32_t pressed, bool repeat) {
  const uint32_t since = pressed - shown;
  return !repeat && since >= reveal_hold_ms && since < 0x80000000U;
}

}  // namespace win
