// Turns the bytes a terminal sends into PC key presses. It never reads on
// its own: it is fed bytes and told the time, so it is a pure function of
// both.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "console/platform.hpp"

namespace terminal {

class KeyDecoder {
 public:
  // How long a lone ESC, or an unfinished sequence, waits for its next byte
  // before it counts as typed on its own.
  static constexpr int64_t escape_timeout_ms = 30;

  // Feeds one byte that arrived at `now_ms` (any monotonic millisecond
  // count). At most one key press comes out of each byte.
  void feed(uint8_t byte, int64_t now_ms);

  // Tells the decoder the time: held bytes older than the timeout become
  // their key press (a lone ESC becomes Esc, code 27).
  void tick(int64_t now_ms);

  // Takes the oldest decoded key press. Presses the console does not
  // recognise (Alt+Enter, Ctrl+Up, unknown sequences) come out too, with
  // character code 0, so that they are consumed like any other.
  bool take(console::KeyPress& key);

  // Whether bytes are held waiting for the rest of a sequence; `deadline`
  // gives the time at which tick will settle them.
  bool holding() const { return state_ != State::Ground; }
  std::optional<int64_t> deadline() const;

  // Forgets held bytes and decoded presses.
  void reset();

 private:
  enum class State : uint8_t { Ground, Escape, Csi, CsiBracket, Ss3, Utf8 };

  static constexpr int max_parameters = 4;
  static constexpr int max_sequence_length = 32;

  void feed_byte(uint8_t byte, int64_t now_ms);
  void emit(console::KeyPress key);
  void start_utf8(uint8_t lead, bool with_alt, int64_t now_ms);
  void finish_csi(uint8_t final_byte);
  void finish_ss3(uint8_t final_byte);
  void add_parameter_byte(uint8_t byte);
  void settle_held();
  void ground_byte(uint8_t byte, int64_t now_ms);
  void restart_with(uint8_t byte, int64_t now_ms);

  State state_ = State::Ground;
  int64_t held_since_ = 0;
  int sequence_length_ = 0;
  // CSI and SS3 parameters.
  int parameters_[max_parameters] = {};  // NOLINT(*-avoid-c-arrays)
  int parameter_count_ = 0;
  bool private_marker_ = false;  // an intermediate or private byte was seen
  // UTF-8 sequence.
  char32_t code_point_ = 0;
  int continuation_left_ = 0;
  char32_t smallest_code_point_ = 0;  // below it the sequence is overlong
  bool utf8_with_alt_ = false;

  std::deque<console::KeyPress> decoded_;
};

}  // namespace terminal
