#include "platform/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::KeyPress;
using terminal::KeyDecoder;

struct Key {
  int character;
  int key;
  bool operator==(const Key&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Key& k) {
  return out << "{" << k.character << "," << k.key << "}";
}

std::vector<Key> drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  KeyPress press;
  while (decoder.take(press)) keys.push_back({press.character, press.key});
  return keys;
}

// Feeds all bytes at once (1 ms apart), then lets the timeout pass.
std::vector<Key> decode(const std::string& bytes) {
  KeyDecoder decoder;
  int64_t now = 0;
  for (const char b : bytes) decoder.feed(static_cast<uint8_t>(b), ++now);
  decoder.tick(now + KeyDecoder::escape_timeout_ms);
  return drain(decoder);
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"letter", "a", {{'a', 30}}},
      {"ctrl_c_is_an_ordinary_key", "\x03", {{3, 46}}},
      {"ctrl_z_and_ctrl_backslash", "\x1a\x1c", {{26, 44}, {28, 43}}},
      {"enter_and_terminal_backspace", "\r\x7f", {{13, 28}, {8, 14}}},
      {"nul_is_ctrl_2", std::string(1, '\0'), {{0, 3}}},
      {"lone_escape_after_timeout", "\x1b", {{27, 1}}},
      {"alt_x", "\x1bx", {{0, 45}}},
      {"alt_enter_unrecognised", "\x1b\r", {{0, 28}}},
      {"alt_backspace_unrecognised", "\x1b\x7f", {{0, 14}}},
      {"alt_escape_unrecognised", "\x1b\x1b", {{0, 1}}},
      {"alt_digit",
       "\x1b"
       "1",
       {{0, 120}}},
      {"f1_ss3", "\x1bOP", {{0, 59}}},
      {"f1_linux_console", "\x1b[[A", {{0, 59}}},
      {"f5_tilde", "\x1b[15~", {{0, 63}}},
      {"f12", "\x1b[24~", {{0, 134}}},
      {"every_f_key_number",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~"
       "\x1b[24~",
       {{0, 59},
        {0, 60},
        {0, 61},
        {0, 62},
        {0, 63},
        {0, 64},
        {0, 65},
        {0, 66},
        {0, 67},
        {0, 68},
        {0, 133},
        {0, 134}}},
      {"numbers_between_f_keys_are_no_keys", "\x1b[16~\x1b[22~", {{0, 0}, {0, 0}}},
      {"home_and_end_numbers",
       "\x1b[1~\x1b[7~\x1b[4~\x1b[8~",
       {{0, 71}, {0, 71}, {0, 79}, {0, 79}}},
      {"shift_f1", "\x1b[1;2P", {{0, 84}}},
      {"ctrl_f1", "\x1b[1;5P", {{0, 94}}},
      {"alt_f1", "\x1b[1;3P", {{0, 104}}},
      {"shift_f5", "\x1b[15;2~", {{0, 88}}},
      {"ctrl_f12", "\x1b[24;5~", {{0, 138}}},
      {"meta_counts_as_alt", "\x1b[1;9P\x1b[15;9~\x1b[1;11P", {{0, 104}, {0, 108}, {0, 104}}},
      {"ctrl_wins_over_meta", "\x1b[1;13P", {{0, 94}}},
      {"up_csi_and_ss3", "\x1b[A\x1bOA", {{0, 72}, {0, 72}}},
      {"ctrl_left", "\x1b[1;5D", {{0, 115}}},
      {"ctrl_up_unrecognised", "\x1b[1;5A", {{0, 141}}},
      {"ctrl_down_unrecognised", "\x1b[1;5B", {{0, 145}}},
      {"editing_keys",
       "\x1b[2~\x1b[3~\x1b[H\x1b[F\x1b[5~\x1b[6~",
       {{0, 82}, {0, 83}, {0, 71}, {0, 79}, {0, 73}, {0, 81}}},
      {"shift_tab", "\x1b[Z", {{0, 15}}},
      {"unknown_sequence_is_one_key", "\x1b[99~", {{0, 0}}},
      {"other_private_sequence_is_one_key", "\x1b[>1;2c", {{0, 0}}},
      // Mouse reports: a button press is the pointer's press (Enter); wheel
      // turns, moves and releases give nothing.
      {"mouse_press_and_release", "\x1b[<0;12;5M\x1b[<0;12;5m", {{13, 28}}},
      {"mouse_wheel_both_ways", "\x1b[<64;1;1M\x1b[<65;1;1M", {}},
      {"mouse_wheel_sideways_with_ctrl", "\x1b[<86;1;1M", {}},
      {"mouse_move_with_button_held", "\x1b[<32;9;9M", {}},
      {"right_button_with_ctrl_and_extra_button",
       "\x1b[<18;1;1M\x1b[<128;1;1M",
       {{13, 28}, {13, 28}}},
      {"mouse_wheel_then_key", "\x1b[<65;80;25Ma", {{'a', 30}}},
      // The older form, from a terminal without the SGR one: three bytes
      // of button, column and row, each plus 32.
      {"mouse_older_form_press", "\x1b[M !!", {{13, 28}}},
      {"mouse_older_form_release_and_wheel",
       "\x1b[M#!!\x1b[M`!!\x1b[Ma\xff\xff"
       "b",
       {{'b', 48}}},
      {"alt_right_bracket", "\x1b]", {{0, 27}}},
      {"alt_right_bracket_then_letter", "\x1b]x", {{0, 27}, {'x', 45}}},
      {"reply_cut_short_by_a_control_byte", "\x1b]11;rg\r", {{0, 0}, {13, 28}}},
      {"e_acute_utf8", "\xc3\xa9", {{130, 0}}},
      {"shade_utf8_three_bytes", "\xe2\x96\x91", {{176, 0}}},
      {"greek_capital_sigma_has_a_pc_code", "\xce\xa3", {{228, 0}}},
      // Characters the PC's code page lacks still end a wait, as a stand-in.
      {"euro_sign", "\xe2\x82\xac", {{'?', 0}}},
      {"cyrillic_letter", "\xd0\xb6", {{'?', 0}}},
      {"xterm_8bit_alt_c_as_utf8", "\xc3\xa3", {{'?', 0}}},
      {"four_byte_character_then_letter",
       "\xf0\x9f\x98\x80"
       "a",
       {{'?', 0}, {'a', 30}}},
      // Alpha and the triple bar are PC codes 224 and 240, which would read
      // as a grey key's mark and give nothing.
      {"alpha_and_triple_bar", "\xce\xb1\xe2\x89\xa1", {{'?', 0}, {'?', 0}}},
      {"alt_with_non_ascii_character", "\x1b\xc3\xa9", {{'?', 0}}},
      {"overlong_utf8", "\xe0\x81\x81", {{'?', 0}}},
      {"broken_utf8_then_letter",
       "\xc3"
       "A",
       {{'?', 0}, {'A', 30}}},
      {"stray_continuation", "\xa9", {{'?', 0}}},
      // From a terminal that sends 8-bit bytes, not UTF-8 (xterm's Alt+c).
      {"raw_8bit_bytes",
       "\xe3"
       "x\xff\xe3",
       {{'?', 0}, {'x', 45}, {'?', 0}, {'?', 0}}},
      {"escape_inside_sequence_restarts", "\x1b[1\x1bx", {{0, 0}, {0, 45}}},
      {"csi_cut_short_by_timeout", "\x1b[", {{0, 26}}},
      {"keys_stay_in_order", "ab\x1bOPc", {{'a', 30}, {'b', 48}, {0, 59}, {'c', 46}}},
  };
  return table;
}

TEST(KeyDecoder, DecodesEachSequence) {
  for (const Case& c : cases()) {
    EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
  }
}

// A read may end anywhere: the same keys must come out when each byte
// arrives on its own, a few milliseconds apart, with the decoder polled
// (ticked) in between.
TEST(KeyDecoder, SameKeysWhenReadsSplitAtEveryByte) {
  for (const Case& c : cases()) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    int64_t now = 0;
    for (const char b : c.bytes) {
      decoder.tick(now);
      decoder.feed(static_cast<uint8_t>(b), now);
      for (const Key& k : drain(decoder)) keys.push_back(k);
      now += 10;
    }
    decoder.tick(now + KeyDecoder::escape_timeout_ms);
    for (const Key& k : drain(decoder)) keys.push_back(k);
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

struct Reply {
  terminal::TerminalReply::Kind kind;
  std::string colour;
  bool operator==(const Reply&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reply& r) {
  return out << "{" << static_cast<int>(r.kind) << "," << r.colour << "}";
}

// The replies to the start's queries are no keys: they come out as
// replies, and the keys typed around them stay in order.
TEST(KeyDecoder, RepliesAreTakenOutOfTheKeys) {
  using Kind = terminal::TerminalReply::Kind;
  struct ReplyCase {
    const char* name;
    std::string bytes;
    std::vector<Key> keys;
    std::vector<Reply> replies;
  };
  const std::vector<ReplyCase> table = {
      {"colours_and_attributes_among_keys",
       "a\x1b]11;rgb:ffff/ffff/dddd\x07"
       "b\x1b]12;rgb:0000/8080/ffff\x1b\\\x1bOP\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"
       "c",
       {{'a', 30}, {'b', 48}, {0, 59}, {'c', 46}},
       {{Kind::Background, "rgb:ffff/ffff/dddd"},
        {Kind::CursorColour, "rgb:0000/8080/ffff"},
        {Kind::DeviceAttributes, ""}}},
      {"other_osc_texts_are_dropped", "\x1b]10;rgb:1/1/1\x07\x1b]4;1;?\x07x", {{'x', 45}}, {}},
      {"overlong_osc_text_is_dropped",
       "\x1b]11;" + std::string(200, 'f') + "\x07y",
       {{'y', 21}},
       {}},
      {"escape_inside_a_reply_starts_a_key", "\x1b]11;rgb:1/2/3\x1bx", {{0, 0}, {0, 45}}, {}},
  };
  for (const ReplyCase& c : table) {
    KeyDecoder decoder;
    for (const char b : c.bytes) decoder.feed(static_cast<uint8_t>(b), 0);
    decoder.tick(KeyDecoder::escape_timeout_ms);
    EXPECT_EQ(drain(decoder), c.keys) << c.name;
    std::vector<Reply> replies;
    terminal::TerminalReply reply;
    while (decoder.take_reply(reply)) replies.push_back({reply.kind, reply.colour});
    EXPECT_EQ(replies, c.replies) << c.name;
  }
}

// Replies nobody takes (late ones, after the start) pile up no further than
// a few, and the keys among them still come out.
TEST(KeyDecoder, UntakenRepliesAreBounded) {
  KeyDecoder decoder;
  for (int i = 0; i < 1000; ++i) {
    for (const char b : std::string("\x1b[?62c\x1b]11;rgb:0/0/0\x07x")) {
      decoder.feed(static_cast<uint8_t>(b), 0);
    }
  }
  EXPECT_EQ(drain(decoder).size(), 1000u);
  terminal::TerminalReply reply;
  size_t replies = 0;
  while (decoder.take_reply(reply)) ++replies;
  EXPECT_EQ(replies, KeyDecoder::most_replies_kept);
}

TEST(KeyDecoder, EscapeWaitsForTimeoutThenStandsAlone) {
  KeyDecoder decoder;
  decoder.feed(0x1b, 100);
  decoder.tick(100 + KeyDecoder::escape_timeout_ms - 1);
  EXPECT_TRUE(drain(decoder).empty());
  ASSERT_TRUE(decoder.deadline().has_value());
  EXPECT_EQ(*decoder.deadline(), 100 + KeyDecoder::escape_timeout_ms);
  EXPECT_GE(KeyDecoder::escape_timeout_ms, 100);  // room for a remote link
  // The Escape key, then an 'x' typed later is a plain x, not Alt+x.
  decoder.tick(100 + KeyDecoder::escape_timeout_ms);
  decoder.feed('x', 200);
  EXPECT_EQ(drain(decoder), (std::vector<Key>{{27, 1}, {'x', 45}}));
  EXPECT_FALSE(decoder.holding());
}

TEST(KeyDecoder, ResetDropsHeldBytesAndKeys) {
  KeyDecoder decoder;
  decoder.feed('a', 0);
  decoder.feed(0x1b, 0);
  decoder.feed('[', 0);
  decoder.reset();
  decoder.feed('A', 1);
  EXPECT_EQ(drain(decoder), (std::vector<Key>{{'A', 30}}));
}

// A button reported pressed is held until its own release is reported, so
// that the end knows a release report is still to come; wheel turns and
// moves change nothing, and a reset keeps what the terminal's buttons are.
TEST(KeyDecoder, KnowsWhetherAPressedButtonIsStillHeld) {
  struct Reports {
    const char* name;
    std::string reports;
    bool held;
  };
  for (const Reports& c : {
           Reports{"press", "\x1b[<0;12;5M", true},
           Reports{"press_and_release", "\x1b[<0;12;5M\x1b[<0;12;5m", false},
           Reports{"release_cut_short", "\x1b[<0;12;5M\x1b[<0;12;5", true},
           Reports{"release_of_another_button", "\x1b[<0;1;1M\x1b[<2;1;1m", true},
           Reports{"two_pressed_one_released", "\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m", true},
           Reports{"extra_button", "\x1b[<128;1;1M\x1b[<0;1;1m", true},
           Reports{"extra_button_released", "\x1b[<128;1;1M\x1b[<128;1;1m", false},
           Reports{"wheel", "\x1b[<64;1;1M\x1b[<65;1;1M", false},
           Reports{"move_after_release", "\x1b[<0;1;1M\x1b[<0;1;1m\x1b[<32;9;9M", false},
           Reports{"older_form_press", "\x1b[M !!", true},
           Reports{"older_form_release_names_no_button", "\x1b[M\"!!\x1b[M !!\x1b[M#!!", false},
       }) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    for (const char b : c.reports) decoder.feed(static_cast<uint8_t>(b), 0);
    decoder.reset();
    EXPECT_EQ(decoder.button_held(), c.held);
  }
}

// However long an unknown sequence is, it is taken whole as one key that
// gives nothing, and what follows it is a key of its own.
TEST(KeyDecoder, OverlongSequenceIsOneUnknownKey) {
  for (const std::string& filler : {std::string(100, '1'), std::string(100, ';')}) {
    const std::string bytes = "\x1b[" + filler + "~a";
    EXPECT_EQ(decode(bytes), (std::vector<Key>{{0, 0}, {'a', 30}})) << filler.front();
  }
}

// Over a remote link the bytes of one key arrive in pieces. Each piece is
// fed at its time (milliseconds after the first), the decoder being ticked
// as a waiting program would.
TEST(KeyDecoder, PiecesWithinTheTimeoutOfTheFirstByteAreOneKey) {
  struct Piece {
    int64_t at;
    std::string bytes;
  };
  struct Split {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<Key> keys;
  };
  const int64_t late = KeyDecoder::escape_timeout_ms;
  const std::vector<Split> splits = {
      {"up_in_two", {{0, "\x1b"}, {45, "[A"}}, {{0, 72}}},
      {"up_in_three_60_apart", {{0, "\x1b"}, {60, "["}, {120, "A"}}, {{0, 72}}},
      {"f1_ss3", {{0, "\x1bO"}, {60, "P"}}, {{0, 59}}},
      {"shift_f5", {{0, "\x1b[1"}, {40, "5;2"}, {80, "~"}}, {{0, 88}}},
      {"utf8_character", {{0, "\xd0"}, {50, "\xb6"}}, {{'?', 0}}},
      {"lone_escape_then_a_later_key", {{0, "\x1b"}, {late, "x"}}, {{27, 1}, {'x', 45}}},
      // The time runs from the ESC, not from the latest byte.
      {"counted_from_the_escape", {{0, "\x1b"}, {100, "["}, {late, "A"}}, {{0, 26}, {'A', 30}}},
  };
  for (const Split& split : splits) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    int64_t now = 0;
    for (const Piece& piece : split.pieces) {
      // Polls every 10 ms up to the piece's arrival.
      for (; now < piece.at; now += 10) decoder.tick(now);
      now = piece.at;
      decoder.tick(now);
      for (const char b : piece.bytes) decoder.feed(static_cast<uint8_t>(b), now);
      for (const Key& k : drain(decoder)) keys.push_back(k);
    }
    decoder.tick(now + late);
    for (const Key& k : drain(decoder)) keys.push_back(k);
    EXPECT_EQ(keys, split.keys) << split.name;
  }
}

}  // namespace
