/*
 * Turns a local time into the environment entries that the preloaded clock library reads. The time
 * becomes seconds since the epoch; for a running clock the real time of this call is added, so
 * time spent before the program starts counts as elapsed.
 */
#include "tests/support/wall_clock.hpp"

#include <cstdio>
#include <ctime>

namespace support {
namespace {

// Seconds since the epoch with two decimals: "1709294399.50".
std::string seconds_text(time_t seconds, int hundredths) {
  char text[32];
  // Two padded digits keep 5 hundredths as ".05" and not ".5".
  std::snprintf(text, sizeof text, "%lld.%02d", static_cast<long long>(seconds), hundredths);
  return text;
}

}  // namespace

std::vector<std::string> wall_clock_environment(const LocalTime& at, WallClock how) {
  std::tm local{};
  // tm counts years from 1900 and months from 0: January 2026 is 126 and 0.
  local.tm_year = at.year - 1900;
  local.tm_mon = at.month - 1;
  local.tm_mday = at.day;
  local.tm_hour = at.hour;
  local.tm_min = at.minute;
  local.tm_sec = at.second;
  local.tm_isdst = -1;  // whichever the zone has on that day
  std::vector<std::string> env = {
      std::string("LD_PRELOAD=") + QUIBBLETRAP_WALL_CLOCK_LIBRARY,
      "WALL_CLOCK_SECONDS=" + seconds_text(mktime(&local), at.hundredths)};
  if (how == WallClock::runs_on) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    env.push_back("WALL_CLOCK_RUNS_FROM=" +
                  seconds_text(now.tv_sec, static_cast<int>(now.tv_nsec / 10'000'000)));
  }
  return env;
}

std::string wall_clock_assignments(const LocalTime& at, WallClock how) {
  std::string line;
  for (const std::string& entry : wall_clock_environment(at, how)) line += entry + " ";
  return line;
}

}  // namespace support
