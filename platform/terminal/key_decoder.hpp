// Turns the bytes a terminal sends into PC key presses, and takes the
// terminal's replies to queries and its mouse reports out of them. It never
// reads on its own: it is fed bytes and told the time, so it is a pure
// function of both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "console/types.hpp"
#include "platform/terminal/sequence_parameters.hpp"

namespace terminal {

// What a terminal sent back to a query. It is never a key press.
struct TerminalReply {
  enum class Kind : uint8_t {
    DeviceAttributes,  // the answer to ESC [ c, which every terminal gives
    Background,        // the answer to OSC 11 ; ?
    CursorColour,      // the answer to OSC 12 ; ?
  };
  Kind kind = Kind::DeviceAttributes;
  // For a colour: the colour as the terminal wrote it (rgb:ffff/ffff/ffff),
  // printable ASCII only; it is not checked further.
  std::string colour;
};

class KeyDecoder {
 public:
  // How long a sequence may take to arrive whole, counted from its first
  // byte (the ESC, or a UTF-8 lead byte). Over a remote link the bytes of
  // one key can arrive tens of milliseconds apart; after this long a lone
  // ESC is the Escape key.
  static constexpr int64_t escape_timeout_ms = 150;

  // The character code of a key press whose character the PC's code page
  // has no code for (Cyrillic or Greek letters, the euro sign, an 8-bit byte
  // that is not UTF-8). It is a character, so it ends a wait as any key does.
  static constexpr uint8_t stand_in_character = '?';

  // Feeds one byte that arrived at `now_ms` (any monotonic millisecond
  // count). Held bytes already past their time are settled first, as tick
  // would. Each byte completes at most one key press.
  void feed(uint8_t byte, int64_t now_ms);

  // Tells the decoder the time: held bytes past their time become their key
  // press (a lone ESC becomes Esc, code 27).
  void tick(int64_t now_ms);

  // Takes the oldest decoded key press. Presses the console does not
  // recognise (Alt+Enter, Ctrl+Up, unknown sequences, however long) come out
  // too, with character code 0, so that they are consumed like any other.
  // A mouse report of a button press is one press, pc::pointer_press; wheel,
  // move and release reports give none.
  bool take(console::KeyPress& key);

  // Takes the oldest reply of the terminal's, in the order they came. At
  // most most_replies_kept wait to be taken; later ones are dropped, so
  // replies that come after anyone asks for them use no more memory.
  bool take_reply(TerminalReply& reply);
  static constexpr size_t most_replies_kept = 8;

  // Whether bytes are held waiting for the rest of a sequence; `deadline`
  // gives the time at which tick will settle them.
  bool holding() const { return state_ != State::Ground; }
  std::optional<int64_t> deadline() const;

  // Whether a mouse button reported pressed has had no release report yet:
  // while the terminal reports buttons, that report is still to come. It is
  // the terminal's state, not bytes: reset keeps it.
  bool button_held() const { return buttons_held_ != 0; }

  // Forgets held bytes, decoded presses and replies.
  void reset();

 private:
  enum class State : uint8_t {
    Ground,
    Escape,
    Csi,
    CsiBracket,
    Ss3,
    Utf8,
    Osc,        // ESC ] : a terminal's reply, up to BEL or ESC backslash
    OscEscape,  // an ESC inside it
    MouseX10,   // ESC [ M : a mouse report's three bytes follow
  };

  // Sequence lengths are told apart up to here; longer ones count as this.
  static constexpr int longest_counted_length = 4;
  // Longer OSC texts than this are no reply the machine asked for.
  static constexpr size_t longest_osc_text = 48;

  void feed_byte(uint8_t byte, int64_t now_ms);
  void finish_utf8();
  void emit(console::KeyPress key);
  void start_utf8(uint8_t lead, bool with_alt, int64_t now_ms);
  void finish_csi(uint8_t final_byte);
  void finish_ss3(uint8_t final_byte);
  void add_parameter_byte(uint8_t byte);
  void finish_osc();
  void finish_mouse_report(int button_bits, bool released);
  void keep_reply(TerminalReply reply);
  void osc_byte(uint8_t byte, int64_t now_ms);
  void settle_held();
  void ground_byte(uint8_t byte, int64_t now_ms);
  void restart_with(uint8_t byte, int64_t now_ms);

  State state_ = State::Ground;
  int64_t held_since_ = 0;         // when the first byte held arrived
  int sequence_length_ = 0;        // bytes held, up to longest_counted_length
  SequenceParameters parameters_;  // of a CSI or SS3 sequence
  uint8_t marker_ = 0;             // a private byte ('<' to '?') right after CSI; 0: none
  // An intermediate byte, a private byte elsewhere, or more parameters than
  // any key sends: not a key the decoder knows.
  bool unusual_ = false;
  std::string osc_text_;  // between ESC ] and its end
  bool osc_too_long_ = false;
  int mouse_bytes_left_ = 0;  // of an ESC [ M report
  int mouse_button_bits_ = 0;
  uint16_t buttons_held_ = 0;  // bit n: button n (as its report numbers it) is down
  // UTF-8 sequence.
  char32_t code_point_ = 0;
  int continuation_left_ = 0;
  char32_t smallest_code_point_ = 0;  // below it the sequence is overlong
  bool utf8_with_alt_ = false;

  std::deque<console::KeyPress> decoded_;
  std::deque<TerminalReply> replies_;
};

}  // namespace terminal
