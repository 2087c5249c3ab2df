// Runs the whole prank on the in-memory machine and keeps the screens a
// person would see while it waits for keys.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "console/types.hpp"
#include "tests/support/memory_machine.hpp"
#include "tests/support/screen_image.hpp"

namespace prank_test {

struct PrankRun {
  std::vector<support::ScreenImage> at_polls;  // the screen at each poll, in order
  std::vector<size_t> calls_at_polls;          // how many display calls each poll followed
  support::ScreenImage at_end;                 // what the run left on the screen
  int status = -1;
};

// The key the tests type; any key with a character will do.
inline constexpr console::KeyPress any_key{'x', 0x2D};

// Runs the prank on `machine`, taking the screen at every poll. When a poll
// finds no key waiting, `answer` is typed (if given), so each wait ends at
// its first poll. A run that goes on polling without end fails the test.
PrankRun run_prank_on(support::MemoryMachine& machine,
                      std::optional<console::KeyPress> answer = any_key);

// The golden fixture of this name, from tests/prank/golden.
support::Golden golden(const std::string& name);

// Expects `run` to have ended with status 0 after its two waits, showing
// `intro` at the first, `fake_screen` at the second and `reveal` at the end.
void expect_whole_run(const PrankRun& run, const support::ScreenImage& intro,
                      const support::ScreenImage& fake_screen, const support::ScreenImage& reveal);

}  // namespace prank_test
