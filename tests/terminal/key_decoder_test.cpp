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
      {"editing_keys",
       "\x1b[2~\x1b[3~\x1b[H\x1b[F\x1b[5~\x1b[6~",
       {{0, 82}, {0, 83}, {0, 71}, {0, 79}, {0, 73}, {0, 81}}},
      {"shift_tab", "\x1b[Z", {{0, 15}}},
      {"unknown_sequence_is_one_key", "\x1b[99~", {{0, 0}}},
      {"private_reply_is_one_key", "\x1b[?1;2c", {{0, 0}}},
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
