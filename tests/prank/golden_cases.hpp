// The index of the fake-screen fixtures (tests/prank/golden/cases): the clock
// reading at start that makes the seeded draws give each fixture's exception
// digit and variant. Machine tests that freeze their clock read it to know
// which fixture a start at a given time must show.
#pragma once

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

// Reads the index; throws std::runtime_error with the line on a malformed one.
std::vector<FakeScreenCase> load_fake_screen_cases();

}  // namespace support
