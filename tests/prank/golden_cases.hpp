// The index of the fake-screen fixtures (tests/prank/golden/cases): the clock
// reading at start that makes the seeded draws give each fixture's exception
// digit and variant. Machine tests that freeze their clock read it to know
// which fixture a start at a given time must show.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "console/types.hpp"

namespace support {

struct FakeScreenCase {
  std::string fixture;  // a file name in golden_dir()
  console::ClockReading clock;
  int digit = 0;    // the exception digit, 0-15
  int variant = 0;  // the message variant, 0-5
};

// Names a case by its fixture in test listings and messages.
void PrintTo(const FakeScreenCase& c, std::ostream* out);
// A case's name in test listings: its fixture's, without the extension and
// with '_' for '-' ("fake_v0").
std::string case_name(const FakeScreenCase& c);

// Reads the index at `path` (by default golden_dir()'s). Throws
// std::runtime_error naming the line of a malformed case, and refuses an
// index without any case, so that no table test passes on an empty table.
std::vector<FakeScreenCase> load_fake_screen_cases(const std::string& path);
std::vector<FakeScreenCase> load_fake_screen_cases();

}  // namespace support
