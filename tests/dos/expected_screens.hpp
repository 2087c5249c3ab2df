// What the core draws on the in-memory machine for a given display and
// start-up clock: the screens the DOS runs are compared with where no fixed
// fixture can say in advance which one the emulator will show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/types.hpp"
#include "tests/support/screen_font.hpp"
#include "tests/support/screen_image.hpp"

namespace dos_test {

struct ExpectedRun {
  std::vector<support::ScreenImage> at_waits;  // the screen at each key wait, in order
  support::ScreenImage at_end;
};

// Runs the prank in memory on a display found as `found`, with the clock
// reading `clock` throughout; a key is typed at every wait, or standard input
// holds `stdin_bytes` when given.
ExpectedRun run_in_memory(const console::DisplayFound& found, console::ClockReading clock,
                          std::optional<std::string> stdin_bytes = std::nullopt);

// `image`, whose colours are display colours of `display_class`, as the
// emulator shows it: its display always shows the 64 colours of the EGA
// scheme, so a 200-line display's colour k shows as the palette value that
// the program sets for it, and a monochrome display's three as the greys
// the program sets them to (black, light grey, white). A cursor over a cell
// whose two colours are the same does not show.
support::ScreenImage as_shown(support::ScreenImage image, console::DisplayClass display_class);

// How long after CLOCK.COM's reading the program reads the clock itself:
// the load of the .COM and its start-up: the same tick of 55 ms in every run
// seen, and three more allowed.
inline constexpr int start_window_hundredths = 20;

// The start-up clock, from `earliest` to start_window_hundredths after it,
// whose run on a display found as `found` shows `screen` (read from the
// emulator's shots in `font`) at wait `wait` (or at the end, for wait -1),
// cell for cell as `font` shows them, without the cursor. Nothing when no reading in
// that span gives it.
std::optional<console::ClockReading> find_start_clock(
    const support::ScreenImage& screen, const support::ScreenFont& font,
    console::ClockReading earliest, int wait,
    const std::optional<std::string>& stdin_bytes = std::nullopt,
    const console::DisplayFound& found = {});

}  // namespace dos_test
