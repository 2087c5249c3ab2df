/*
 * Replays the prank on an in-memory machine and turns the screens it draws into the form read back
 * from emulator shots. A run yields one image per key poll plus a final one, and as_shown maps
 * their colours to what the emulator displays. The clock search joins the two: it reruns the whole
 * prank for each candidate start time until one image matches the screen given.
 */
#include "tests/dos/expected_screens.hpp"

#include "prank/prank.hpp"
#include "tests/dos/emulator.hpp"
#include "tests/support/frame_reader.hpp"
#include "tests/support/memory_machine.hpp"

namespace dos_test {
namespace {

constexpr console::KeyPress space_key{' ', 0x39};

}  // namespace

ExpectedRun run_in_memory(const console::DisplayFound& found, console::ClockReading clock,
                          std::optional<std::string> stdin_bytes) {
  support::MemoryMachine machine(found);
  machine.clock = clock;
  machine.stdin_bytes = std::move(stdin_bytes);
  ExpectedRun run;
  machine.on_poll = [&run](support::MemoryMachine& m, int) {
    // The image is taken before the key is queued, so it shows the screen as the program left it
    // when it began to wait. Queuing only into an empty list keeps at most one space pending.
    run.at_waits.push_back(m.image());
    if (m.keys.empty()) m.keys.push_back(space_key);
  };
  machine.run(prank::run_prank);
  run.at_end = machine.image();
  return run;
}

support::ScreenImage as_shown(support::ScreenImage image, console::DisplayClass display_class) {
  const auto shown = [display_class](uint8_t colour) -> uint8_t {
    switch (display_class) {
      case console::DisplayClass::Colour16:
        // Bits 0-2 stay and the intensity bit moves from bit 3 to bit 4, so colour 12 becomes 4 +
        // 16 = 20 and colour 6 stays 6.
        return static_cast<uint8_t>((colour & 0x07) | (colour & 0x08) << 1);
      case console::DisplayClass::Mono3:
        return colour == 0 ? 0 : colour == 1 ? 7 : 63;
      case console::DisplayClass::Colour64:
      case console::DisplayClass::NoPalette:
        break;
    }
    return colour;
  };
  for (support::SeenCell& cell : image.cells) {
    cell.foreground = shown(cell.foreground);
    cell.background = shown(cell.background);
  }
  // The cursor takes its cell's foreground colour: over a cell of one
  // colour it does not show.
  if (image.cursor_visible) {
    // Tested after the mapping, because two different colours can become one: on Mono3 everything
    // above 1 turns into 63.
    const support::SeenCell& under = image.at(image.cursor_row, image.cursor_column);
    if (under.foreground == under.background) image.cursor_visible = false;
  }
  return image;
}

std::optional<console::ClockReading> find_start_clock(const support::ScreenImage& screen,
                                                      const support::ScreenFont& font,
                                                      console::ClockReading earliest, int wait,
                                                      const std::optional<std::string>& stdin_bytes,
                                                      const console::DisplayFound& found) {
  const int first =
      ((earliest.hour * 60 + earliest.minute) * 60 + earliest.second) * 100 + earliest.hundredths;
  // Both ends are included, so a window of 20 hundredths tries 21 clocks, earliest first. The hour
  // is taken modulo 24, so a search begun just before midnight carries on at 0:00.
  for (int at = first; at <= first + start_window_hundredths; ++at) {
    const console::ClockReading clock{
        static_cast<uint8_t>(at / 360000 % 24), static_cast<uint8_t>(at / 6000 % 60),
        static_cast<uint8_t>(at / 100 % 60), static_cast<uint8_t>(at % 100)};
    const ExpectedRun run = run_in_memory(found, clock, stdin_bytes);
    const support::ScreenImage* candidate = nullptr;
    if (wait < 0) {
      candidate = &run.at_end;
    } else if (static_cast<size_t>(wait) < run.at_waits.size()) {
      candidate = &run.at_waits[static_cast<size_t>(wait)];
    }
    // A run with fewer waits than asked for is no match, and the search goes on with the next
    // clock.
    if (candidate == nullptr) continue;
    const support::ScreenImage shown =
        support::as_read(as_shown(*candidate, found.display_class), shown_cell_dots, font);
    if (shown.columns == screen.columns && shown.cells == screen.cells) return clock;
  }
  return std::nullopt;
}

}  // namespace dos_test
