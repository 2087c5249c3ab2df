#include "tests/dos/expected_screens.hpp"

#include "prank/prank.hpp"
#include "tests/dos/screen_decoder.hpp"
#include "tests/support/memory_machine.hpp"

namespace dos_test {
namespace {

constexpr console::KeyPress space_key{' ', 0x39};

bool same_cells(const support::ScreenImage& a, const support::ScreenImage& b) {
  return a.columns == b.columns && a.rows == b.rows && canonical(a).cells == canonical(b).cells;
}

}  // namespace

ExpectedRun run_in_memory(const console::DisplayFound& found, console::ClockReading clock,
                          std::optional<std::string> stdin_bytes) {
  support::MemoryMachine machine(found);
  machine.clock = clock;
  machine.stdin_bytes = std::move(stdin_bytes);
  ExpectedRun run;
  machine.on_poll = [&run](support::MemoryMachine& m, int) {
    run.at_waits.push_back(m.image());
    if (m.keys.empty()) m.keys.push_back(space_key);
  };
  machine.run(prank::run_prank);
  run.at_end = machine.image();
  return run;
}

std::optional<console::ClockReading> find_start_clock(
    const support::ScreenImage& screen, console::ClockReading earliest, int wait,
    const std::optional<std::string>& stdin_bytes) {
  const int first =
      ((earliest.hour * 60 + earliest.minute) * 60 + earliest.second) * 100 + earliest.hundredths;
  for (int at = first; at <= first + start_window_hundredths; ++at) {
    const console::ClockReading clock{
        static_cast<uint8_t>(at / 360000 % 24), static_cast<uint8_t>(at / 6000 % 60),
        static_cast<uint8_t>(at / 100 % 60), static_cast<uint8_t>(at % 100)};
    const ExpectedRun run = run_in_memory({}, clock, stdin_bytes);
    const support::ScreenImage* candidate = nullptr;
    if (wait < 0) {
      candidate = &run.at_end;
    } else if (static_cast<size_t>(wait) < run.at_waits.size()) {
      candidate = &run.at_waits[static_cast<size_t>(wait)];
    }
    if (candidate != nullptr && same_cells(*candidate, screen)) return clock;
  }
  return std::nullopt;
}

std::string screen_differences(const support::ScreenImage& expected,
                               const support::ScreenImage& actual) {
  // The cells first, then the cursor, whose position counts only when shown.
  support::ScreenImage cells_expected = canonical(expected), cells_actual = canonical(actual);
  cells_expected.cursor_visible = cells_actual.cursor_visible = false;
  cells_expected.cursor_row = cells_actual.cursor_row = 1;
  cells_expected.cursor_column = cells_actual.cursor_column = 1;
  std::string report = support::differences(cells_expected, cells_actual);
  if (expected.cursor_visible != actual.cursor_visible ||
      (expected.cursor_visible && (expected.cursor_row != actual.cursor_row ||
                                   expected.cursor_column != actual.cursor_column))) {
    report += "cursor: expected " +
              (expected.cursor_visible ? "visible at " + std::to_string(expected.cursor_row) + "," +
                                             std::to_string(expected.cursor_column)
                                       : std::string("hidden")) +
              ", got " +
              (actual.cursor_visible ? "visible at " + std::to_string(actual.cursor_row) + "," +
                                           std::to_string(actual.cursor_column)
                                     : std::string("hidden")) +
              "\n";
  }
  return report;
}

}  // namespace dos_test
