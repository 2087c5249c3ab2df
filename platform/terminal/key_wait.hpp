// When the machine's keyboard poll sleeps, and for how long. The console
// waits for a key by polling in a loop; after a run of empty polls the
// machine sleeps on the terminal instead, with no time limit unless held
// bytes of a key fall due. Signals still end the sleep, through the
// signal pipe it watches beside the terminal.
#pragma once

#include <cstdint>
#include <optional>

namespace terminal {

// The poll() timeout that sleeps until `deadline_ms`: -1 (no limit) when
// there is none, 0 once it has passed, else the milliseconds left.
int sleep_timeout_ms(std::optional<int64_t> deadline_ms, int64_t now_ms);

class KeyWaitPolicy {
 public:
  // Empty polls in a row before one sleeps: a program that polls between
  // steps of its work gets its answer at once, one that polls in a loop is
  // waiting for a key.
  static constexpr int empty_polls_before_sleeping = 64;

  // A poll found a key press: the next wait starts afresh.
  void key_found() { empty_polls_ = 0; }

  // A poll found nothing. Returns its poll() timeout for sleeping on the
  // terminal: 0 (do not sleep) early in a run of empty polls, then no limit
  // (-1), or the time left until `held_deadline_ms` when bytes are held.
  int sleep_after_empty_poll(std::optional<int64_t> held_deadline_ms, int64_t now_ms);

 private:
  int empty_polls_ = 0;
};

}  // namespace terminal
