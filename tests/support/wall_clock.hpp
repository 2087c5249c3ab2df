// The wall clock a test sets for a program it starts: environment entries
// that preload the wall-clock library into the program and every process it
// starts, so that their wall clock reads a given local time.
#pragma once

#include <string>
#include <vector>

namespace support {

// A local time in this process's zone, which the started program inherits.
struct LocalTime {
  int year = 2026, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

enum class WallClock {
  stands_still,  // reads `at` whenever it is read
  runs_on,       // reads `at` now, and runs on at the real rate
};

std::vector<std::string> wall_clock_environment(const LocalTime& at, WallClock how);

// The same entries as one line of a shell command: "NAME=value NAME=value ".
std::string wall_clock_assignments(const LocalTime& at, WallClock how);

}  // namespace support
