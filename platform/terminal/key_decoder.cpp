#include "platform/terminal/key_decoder.hpp"

#include <utility>

#include "console/keyboard.hpp"
#include "platform/pc/pc_keys.hpp"
#include "platform/terminal/glyphs.hpp"

namespace terminal {
namespace {

using pc::alt_key_for_byte;
using pc::key_for_byte;
using pc::Modifiers;
using pc::no_key_code;
using pc::special_key;
using pc::SpecialKey;

constexpr uint8_t escape = 0x1B;
constexpr uint8_t bell = 0x07;
constexpr console::KeyPress no_result{0, no_key_code};
constexpr console::KeyPress escape_key{27, 1};

bool is_final_byte(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool is_parameter_byte(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool is_intermediate_byte(uint8_t b) { return b >= 0x20 && b <= 0x2F; }

// The modifier parameter of a sequence is 1 plus these bits.
constexpr int shift_bit = 1;
constexpr int alt_bit = 2;
constexpr int ctrl_bit = 4;
constexpr int meta_bit = 8;

// A PC keyboard has no Meta key: Meta counts as Alt.
Modifiers modifiers_from(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return Modifiers{(bits & shift_bit) != 0, (bits & (alt_bit | meta_bit)) != 0,
                   (bits & ctrl_bit) != 0};
}

constexpr console::KeyPress stand_in_key{KeyDecoder::stand_in_character, no_key_code};

// Final bytes shared by CSI and SS3: cursor keys, Home, End, F1-F4.
std::optional<SpecialKey> key_for_final(uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return SpecialKey::Up;
    case 'B':
      return SpecialKey::Down;
    case 'C':
      return SpecialKey::Right;
    case 'D':
      return SpecialKey::Left;
    case 'H':
      return SpecialKey::Home;
    case 'F':
      return SpecialKey::End;
    case 'P':
      return SpecialKey::F1;
    case 'Q':
      return SpecialKey::F2;
    case 'R':
      return SpecialKey::F3;
    case 'S':
      return SpecialKey::F4;
    default:
      return std::nullopt;
  }
}

// The number before '~' in CSI n ~.
std::optional<SpecialKey> key_for_tilde(int number) {
  switch (number) {
    case 1:
    case 7:
      return SpecialKey::Home;
    case 2:
      return SpecialKey::Insert;
    case 3:
      return SpecialKey::Delete;
    case 4:
    case 8:
      return SpecialKey::End;
    case 5:
      return SpecialKey::PageUp;
    case 6:
      return SpecialKey::PageDown;
    case 11:
      return SpecialKey::F1;
    case 12:
      return SpecialKey::F2;
    case 13:
      return SpecialKey::F3;
    case 14:
      return SpecialKey::F4;
    case 15:
      return SpecialKey::F5;
    case 17:
      return SpecialKey::F6;
    case 18:
      return SpecialKey::F7;
    case 19:
      return SpecialKey::F8;
    case 20:
      return SpecialKey::F9;
    case 21:
      return SpecialKey::F10;
    case 23:
      return SpecialKey::F11;
    case 24:
      return SpecialKey::F12;
    default:
      return std::nullopt;
  }
}

// The button bits of a mouse report: bits 0, 1, 6 and 7 name the button
// (4 to 7 are the wheel's four directions), bit 5 marks a move.
constexpr int motion_bit = 32;
constexpr int button_high_bits = 0xC0;
constexpr int wheel_buttons = 0x40;

bool is_button_press(int button_bits, bool released) {
  return !released && (button_bits & motion_bit) == 0 &&
         (button_bits & button_high_bits) != wheel_buttons;
}

// A colour reply's text: "11;" or "12;" and the colour.
std::optional<TerminalReply> colour_reply(const std::string& text) {
  if (text.size() < 4 || text[0] != '1' || text[2] != ';') return std::nullopt;
  if (text[1] != '1' && text[1] != '2') return std::nullopt;
  return TerminalReply{
      text[1] == '1' ? TerminalReply::Kind::Background : TerminalReply::Kind::CursorColour,
      text.substr(3)};
}

}  // namespace

void KeyDecoder::emit(console::KeyPress key) {
  decoded_.push_back(key);
  state_ = State::Ground;
}

void KeyDecoder::keep_reply(TerminalReply reply) {
  if (replies_.size() < most_replies_kept) replies_.push_back(std::move(reply));
}

bool KeyDecoder::take_reply(TerminalReply& reply) {
  if (replies_.empty()) return false;
  reply = std::move(replies_.front());
  replies_.pop_front();
  return true;
}

bool KeyDecoder::take(console::KeyPress& key) {
  if (decoded_.empty()) return false;
  key = decoded_.front();
  decoded_.pop_front();
  return true;
}

void KeyDecoder::reset() {
  state_ = State::Ground;
  decoded_.clear();
  replies_.clear();
}

std::optional<int64_t> KeyDecoder::deadline() const {
  if (state_ == State::Ground) return std::nullopt;
  return held_since_ + escape_timeout_ms;
}

void KeyDecoder::tick(int64_t now_ms) {
  if (state_ != State::Ground && now_ms - held_since_ >= escape_timeout_ms) settle_held();
}

// The held bytes, cut short, become one key press.
void KeyDecoder::settle_held() {
  switch (state_) {
    case State::Ground:
      return;
    case State::Escape:
      emit(escape_key);
      return;
    case State::Csi:
      emit(parameters_.empty() && sequence_length_ == 2 ? alt_key_for_byte('[') : no_result);
      return;
    case State::Ss3:
      emit(sequence_length_ == 2 ? alt_key_for_byte('O') : no_result);
      return;
    case State::Osc:
      // ESC ] alone is Alt+]; a reply cut short is consumed.
      emit(osc_text_.empty() ? alt_key_for_byte(']') : no_result);
      return;
    case State::CsiBracket:
    case State::OscEscape:
    case State::MouseX10:
      emit(no_result);
      return;
    case State::Utf8:
      emit(stand_in_key);  // cut short: still a key press, of some character
      return;
  }
}

void KeyDecoder::start_utf8(uint8_t lead, bool with_alt, int64_t now_ms) {
  utf8_with_alt_ = with_alt;
  if (lead >= 0xC2 && lead <= 0xDF) {
    code_point_ = lead & 0x1F;
    continuation_left_ = 1;
    smallest_code_point_ = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    code_point_ = lead & 0x0F;
    continuation_left_ = 2;
    smallest_code_point_ = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    code_point_ = lead & 0x07;
    continuation_left_ = 3;
    smallest_code_point_ = 0x10000;
  } else {
    // Not the first byte of any UTF-8 sequence: an 8-bit byte from a
    // terminal that does not send UTF-8, so one character of its own.
    emit(stand_in_key);
    return;
  }
  state_ = State::Utf8;
  held_since_ = now_ms;
}

void KeyDecoder::ground_byte(uint8_t byte, int64_t now_ms) {
  if (byte == escape) {
    state_ = State::Escape;
    held_since_ = now_ms;
    sequence_length_ = 1;
  } else if (byte < 0x80) {
    emit(key_for_byte(byte));
  } else {
    start_utf8(byte, false, now_ms);
  }
}

// A byte that cannot be part of the sequence held: the sequence so far is
// one key (an unknown one, or a character cut short), and the byte starts
// afresh.
void KeyDecoder::restart_with(uint8_t byte, int64_t now_ms) {
  emit(state_ == State::Utf8 ? stand_in_key : no_result);
  sequence_length_ = 1;
  ground_byte(byte, now_ms);
}

void KeyDecoder::add_parameter_byte(uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    parameters_.add_digit(byte - '0');
  } else if (byte == ';') {
    if (!parameters_.start_next()) unusual_ = true;  // more than any key sends
  } else if (byte >= '<' && sequence_length_ == 3 && state_ == State::Csi) {
    marker_ = byte;  // '<', '=', '>' or '?' first: a report or a reply, not a key
  } else {
    unusual_ = true;
  }
}

// Inside ESC ] ... : printable bytes are the reply's text. A reply starts
// with a digit, so anything else makes the ESC ] Alt+] and starts afresh,
// as does a control byte later on.
void KeyDecoder::osc_byte(uint8_t byte, int64_t now_ms) {
  if (byte == bell) {
    finish_osc();
  } else if (byte == escape) {
    state_ = State::OscEscape;
  } else if (osc_text_.empty() && !(byte >= '0' && byte <= '9')) {
    emit(alt_key_for_byte(']'));
    sequence_length_ = 1;
    ground_byte(byte, now_ms);
  } else if (byte < 0x20 || byte > 0x7E) {
    restart_with(byte, now_ms);
  } else if (osc_text_.size() < longest_osc_text) {
    osc_text_.push_back(static_cast<char>(byte));
  } else {
    osc_too_long_ = true;
  }
}

void KeyDecoder::finish_osc() {
  state_ = State::Ground;
  if (osc_too_long_) return;
  if (std::optional<TerminalReply> reply = colour_reply(osc_text_)) {
    keep_reply(std::move(*reply));
  }
}

void KeyDecoder::finish_mouse_report(int button_bits, bool released) {
  state_ = State::Ground;
  const auto button =
      static_cast<unsigned>((button_bits & 3) | ((button_bits & button_high_bits) >> 4));
  if (is_button_press(button_bits, released)) {
    buttons_held_ |= static_cast<uint16_t>(1U << button);
    emit(pc::pointer_press);
  } else if (released && (button_bits & motion_bit) == 0) {
    // The older form's release names no button: all of them are up.
    buttons_held_ = (button_bits & 3) == 3 ? 0 : buttons_held_ & ~(1U << button);
  }
}

void KeyDecoder::feed(uint8_t byte, int64_t now_ms) {
  // A byte after the deadline belongs to no sequence held before it.
  tick(now_ms);
  feed_byte(byte, now_ms);
}

void KeyDecoder::feed_byte(uint8_t byte, int64_t now_ms) {
  if (sequence_length_ < longest_counted_length) ++sequence_length_;
  switch (state_) {
    case State::Ground:
      ground_byte(byte, now_ms);
      return;

    case State::Escape:
      if (byte == '[' || byte == 'O') {
        state_ = byte == '[' ? State::Csi : State::Ss3;
        parameters_.clear();
        marker_ = 0;
        unusual_ = false;
      } else if (byte == ']') {
        state_ = State::Osc;
        osc_text_.clear();
        osc_too_long_ = false;
      } else if (byte >= 0x80) {
        start_utf8(byte, true, now_ms);
      } else {
        emit(alt_key_for_byte(byte));
      }
      return;

    case State::Csi:
      if (sequence_length_ == 3 && byte == '[') {
        state_ = State::CsiBracket;  // the Linux console's F1-F5: ESC [ [ A-E
      } else if (is_parameter_byte(byte)) {
        add_parameter_byte(byte);
      } else if (is_intermediate_byte(byte)) {
        unusual_ = true;
      } else if (is_final_byte(byte)) {
        finish_csi(byte);
        return;
      } else {
        restart_with(byte, now_ms);
      }
      return;

    case State::CsiBracket:
      if (byte >= 'A' && byte <= 'E') {
        emit(special_key(static_cast<SpecialKey>(byte - 'A'), {}));
      } else {
        emit(no_result);
      }
      return;

    case State::Ss3:
      if (is_parameter_byte(byte)) {
        add_parameter_byte(byte);
      } else if (is_final_byte(byte)) {
        finish_ss3(byte);
      } else {
        restart_with(byte, now_ms);
      }
      return;

    case State::Osc:
      osc_byte(byte, now_ms);
      return;

    case State::OscEscape:
      if (byte == '\\') {
        finish_osc();
      } else {
        // The reply was cut short: the ESC starts the next sequence.
        emit(no_result);
        state_ = State::Escape;
        held_since_ = now_ms;
        sequence_length_ = 1;
        feed_byte(byte, now_ms);
      }
      return;

    case State::MouseX10:
      // The button byte, then column and row, each plus 32.
      if (mouse_bytes_left_-- == 3) mouse_button_bits_ = byte - 32;
      if (mouse_bytes_left_ == 0) {
        // This form names no button on release: its button bits read 3.
        finish_mouse_report(mouse_button_bits_, (mouse_button_bits_ & 0xC3) == 3);
      }
      return;

    case State::Utf8:
      if ((byte & 0xC0) != 0x80) {
        restart_with(byte, now_ms);
        return;
      }
      code_point_ = (code_point_ << 6) | (byte & 0x3F);
      if (--continuation_left_ == 0) finish_utf8();
      return;
  }
}

// Every character typed is a key press: its PC code where the code page
// has one, else the stand-in. The stand-in also takes the place of the two
// codes that would read as a grey key's mark (alpha and the triple bar), and
// of any character with Alt, where the PC would name a key that the
// character alone does not tell.
void KeyDecoder::finish_utf8() {
  const int code = code_point_ < smallest_code_point_ ? -1 : code_for_code_point(code_point_);
  if (utf8_with_alt_ || code <= 0 || console::is_grey_key_marker(static_cast<uint8_t>(code))) {
    emit(stand_in_key);
  } else {
    emit(console::KeyPress{static_cast<uint8_t>(code), no_key_code});
  }
}

void KeyDecoder::finish_csi(uint8_t final_byte) {
  if (marker_ == '?' && final_byte == 'c') {
    state_ = State::Ground;
    keep_reply(TerminalReply{TerminalReply::Kind::DeviceAttributes, {}});
    return;
  }
  if (marker_ == '<' && (final_byte == 'M' || final_byte == 'm')) {
    // A mouse report: ESC [ < button ; column ; row, M pressed, m released.
    finish_mouse_report(unusual_ ? motion_bit : parameters_.at(0, 0), final_byte == 'm');
    return;
  }
  if (final_byte == 'M' && marker_ == 0 && !unusual_ && parameters_.empty()) {
    state_ = State::MouseX10;
    mouse_bytes_left_ = 3;
    return;
  }
  const Modifiers modifiers = modifiers_from(parameters_.at(1, 1));
  std::optional<SpecialKey> key;
  if (marker_ == 0 && !unusual_) {
    if (final_byte == '~') {
      key = key_for_tilde(parameters_.at(0, 0));
    } else if (final_byte == 'Z' && parameters_.empty()) {
      emit(console::KeyPress{0, 15});  // Shift+Tab
      return;
    } else if (parameters_.at(0, 1) == 1) {
      key = key_for_final(final_byte);
    }
  }
  emit(key ? special_key(*key, modifiers) : no_result);
}

void KeyDecoder::finish_ss3(uint8_t final_byte) {
  const std::optional<SpecialKey> key = unusual_ ? std::nullopt : key_for_final(final_byte);
  const int modifier = parameters_.last(1);
  emit(key ? special_key(*key, modifiers_from(modifier)) : no_result);
}

}  // namespace terminal
