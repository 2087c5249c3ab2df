/*
 * Counts empty polls in a row: the first 63 return 0, later ones the time to sleep.
 */
#include "platform/terminal/key_wait.hpp"

#include <algorithm>
#include <climits>

namespace terminal {

int sleep_timeout_ms(std::optional<int64_t> deadline_ms, int64_t now_ms) {
  if (!deadline_ms) return -1;
  // Clamped before narrowing, so a distant deadline cannot turn negative and mean no limit.
  return static_cast<int>(std::clamp<int64_t>(*deadline_ms - now_ms, 0, INT_MAX));
}

int KeyWaitPolicy::sleep_after_empty_poll(std::optional<int64_t> held_deadline_ms, int64_t now_ms) {
  if (empty_polls_ < empty_polls_before_sleeping) ++empty_polls_;
  if (empty_polls_ < empty_polls_before_sleeping) return 0;
  return sleep_timeout_ms(held_deadline_ms, now_ms);
}

}  // namespace terminal
