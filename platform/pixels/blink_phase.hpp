// The blink's cadence and its phases, the one rule every machine that draws
// the text screen itself blinks by. Freestanding: no library needed.
#pragma once

#include <stdint.h>

namespace pixels {

// A PC's text display shows 70 frames a second, and the blinks are counted
// in them: both turn every 16 frames. The cursor shows for 16 frames and
// hides for 16; blinking text shows for 32 and hides for 32.
inline constexpr uint32_t display_frames_per_second = 70;
inline constexpr uint32_t frames_per_blink_turn = 16;
// The time from one turn to the next, in whole milliseconds (228): the
// period of a machine's blink timer.
inline constexpr uint32_t blink_turn_milliseconds =
    frames_per_blink_turn * 1000 / display_frames_per_second;

// What the blink shows. The picture depends on the time only through this
// phase, so a machine repaints when it changes (and only if something
// blinks).
struct BlinkPhase {
  bool cursor_shown = true;
  bool blinking_text_shown = true;
  bool operator==(const BlinkPhase&) const = default;
};

// The blink phase at display frame `frame`, counted from any start.
BlinkPhase blink_phase(uint32_t frame);
// The blink phase after `turn` turns: a blink timer's `turn`-th tick.
BlinkPhase blink_phase_at_turn(uint32_t turn);

}  // namespace pixels
