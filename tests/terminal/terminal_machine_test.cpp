// The machine on a real pseudo-terminal: raw mode and its exact undo, keys
// typed ahead, one write per screen update.
#include "platform/terminal/terminal_machine.hpp"

#include "platform/terminal/glyphs.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

using terminal::TerminalMachine;

struct Pty {
  int master = -1, slave = -1;
  Pty() {
    winsize size{25, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) ADD_FAILURE() << "openpty";
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  void type(const std::string& bytes) const {
    EXPECT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the program has written so far.
  std::string output() const {
    std::string out;
    char buffer[4096];  // NOLINT(*-avoid-c-arrays)
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, 50) > 0) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    return out;
  }
};

bool same_termios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

const terminal::Capabilities colour{terminal::ColourDepth::Direct, true, true};

TEST(TerminalMachine, RawModeForTheRunAndTheFoundSettingAfter) {
  Pty pty;
  termios before{};
  tcgetattr(pty.slave, &before);
  {
    TerminalMachine machine(pty.slave, colour);
    termios during{};
    tcgetattr(pty.slave, &during);
    EXPECT_EQ(during.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(during.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_TRUE(machine.break_checking());  // as found: signals from keys on
    machine.set_break_checking(false);
    tcgetattr(pty.slave, &during);
    EXPECT_EQ(during.c_lflag & ISIG, 0u);
    machine.hand_back();
    machine.hand_back();  // twice is the same as once
  }
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_TRUE(same_termios(before, after));
  const std::string out = pty.output();
  const std::string hand_back_end = "\x1b[?25h\x1b[0 q";
  ASSERT_GE(out.size(), hand_back_end.size());
  EXPECT_EQ(out.substr(out.size() - hand_back_end.size()), hand_back_end);
  EXPECT_EQ(out.find(hand_back_end), out.size() - hand_back_end.size());  // handed back once
}

TEST(TerminalMachine, KeysTypedAheadStayInOrderAndTheRestStaysForTheShell) {
  Pty pty;
  pty.type("a\x1bOPb");  // typed before the program started
  {
    TerminalMachine machine(pty.slave, colour);
    console::KeyPress key;
    ASSERT_TRUE(machine.take_key(key));
    EXPECT_EQ(key.character, 'a');
    ASSERT_TRUE(machine.take_key(key));
    EXPECT_EQ(key.character, 0);
    EXPECT_EQ(key.key, 59);  // F1
  }
  // The 'b' was never read.
  pollfd p{pty.slave, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 100), 1);
  char rest = 0;
  EXPECT_EQ(read(pty.slave, &rest, 1), 1);
  EXPECT_EQ(rest, 'b');
}

TEST(TerminalMachine, EmptyPollsReturnAndAKeyEndsTheWaitAtOnce) {
  Pty pty;
  TerminalMachine machine(pty.slave, colour);
  machine.set_break_checking(false);
  console::KeyPress key;
  for (int i = 0; i < 200; ++i) ASSERT_FALSE(machine.take_key(key));
  pty.type("\x03");
  bool got = false;
  for (int i = 0; i < 100 && !got; ++i) got = machine.take_key(key);
  ASSERT_TRUE(got);
  EXPECT_EQ(key.character, 3);  // Ctrl+C is a key, not a signal
}

TEST(TerminalMachine, OneWritePerScreenUpdate) {
  Pty pty;
  TerminalMachine machine(pty.slave, colour);
  machine.fill_rows(0, 24, 0x07);
  const uint8_t text[] = {'H', 'i'};  // NOLINT(*-avoid-c-arrays)
  machine.write_cells(0, 0, text, 2, 0x07);
  machine.set_palette_entry(0, 1);
  EXPECT_EQ(pty.output(), "");  // nothing is written before the keyboard is read
  console::KeyPress key;
  machine.take_key(key);
  const std::string frame = pty.output();
  EXPECT_NE(frame.find("Hi"), std::string::npos);
  machine.take_key(key);
  EXPECT_EQ(pty.output(), "");  // nothing changed, nothing sent
}

TEST(TerminalMachine, ClockAndVersion) {
  Pty pty;
  TerminalMachine machine(pty.slave, colour);
  const console::ClockReading clock = machine.read_clock();
  EXPECT_LT(clock.hour, 24);
  EXPECT_LT(clock.minute, 60);
  EXPECT_LT(clock.hundredths, 100);
  const console::SystemVersion v = machine.version();
  EXPECT_GE(v.major * 100 + v.minor, 210);
  EXPECT_EQ(machine.display_class(), console::DisplayClass::Colour64);
  // Two places in the code have two positions, the same in every run.
  EXPECT_NE(
      machine.code_offset({reinterpret_cast<const void*>(&same_termios)}),               // NOLINT
      machine.code_offset({reinterpret_cast<const void*>(&terminal::glyph_is_blank)}));  // NOLINT
}

}  // namespace
