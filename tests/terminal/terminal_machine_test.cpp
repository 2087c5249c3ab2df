// The machine on a real pseudo-terminal: raw mode and its exact undo, keys
// typed ahead, one write per screen update.
#include "platform/terminal/terminal_machine.hpp"

#include "platform/terminal/glyphs.hpp"
#include "platform/terminal/signals.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pty.hpp"

namespace {

using terminal::TerminalMachine;

using support::Pty;
using support::same_termios;

// The local time of day now, in hundredths of a second since midnight.
long local_hundredths_of_day() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return ((local.tm_hour * 60L + local.tm_min) * 60 + local.tm_sec) * 100 +
         now.tv_nsec / 10'000'000;
}

terminal::Capabilities colour_capabilities() {
  terminal::Capabilities caps;
  caps.depth = terminal::ColourDepth::Direct;
  caps.erase_uses_background = true;
  caps.utf8 = true;
  return caps;
}

const terminal::Capabilities colour = colour_capabilities();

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
    EXPECT_EQ(during.c_oflag & OPOST, 0u);  // a CR LF reaches the terminal as sent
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
  const std::string hand_back_end = "\x1b[?25h\x1b[0 q";  // the cursor back, last
  ASSERT_GE(out.size(), hand_back_end.size());
  EXPECT_EQ(out.substr(out.size() - hand_back_end.size()), hand_back_end);
  EXPECT_EQ(out.find(hand_back_end), out.size() - hand_back_end.size());  // handed back once
}

// Break checking switches the signals from keys back on and off again.
TEST(TerminalMachine, BreakCheckingSetsTheSignalsFromKeys) {
  Pty pty;
  TerminalMachine machine(pty.slave, colour);
  termios during{};
  for (const bool on : {true, true, false, true}) {
    machine.set_break_checking(on);
    tcgetattr(pty.slave, &during);
    EXPECT_EQ((during.c_lflag & ISIG) != 0, on);
  }
}

// Both ends of the pipe that signals wake the waits through: a handler must
// never block on it, a drain never wait on it, and no program the run
// starts may inherit it.
TEST(TerminalMachine, TheSignalPipeNeverBlocksAndIsClosedOnExec) {
  Pty pty;
  TerminalMachine machine(pty.slave, colour);
  const int read_end = terminal::signal_wake_fd();
  ASSERT_GE(read_end, 0);
  struct stat pipe_found {};
  ASSERT_EQ(fstat(read_end, &pipe_found), 0);
  std::vector<int> ends;
  for (int fd = 0; fd < 1024; ++fd) {
    struct stat found {};
    if (fstat(fd, &found) == 0 && S_ISFIFO(found.st_mode) && found.st_ino == pipe_found.st_ino &&
        found.st_dev == pipe_found.st_dev) {
      ends.push_back(fd);
    }
  }
  ASSERT_EQ(ends.size(), 2u) << "the pipe's two ends";
  for (const int fd : ends) {
    EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "descriptor " << fd;
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "descriptor " << fd;
  }
}

TEST(TerminalMachine, KeysTypedAheadStayInOrderAndTheRestStaysForTheShell) {
  Pty pty;
  pty.type("a\x1bOPb");  // typed before the program started
  {
    TerminalMachine machine(pty.slave, colour);
    console::KeyPress key;
    ASSERT_TRUE(machine.take_key(key, console::KeyWait::Poll));
    EXPECT_EQ(key.character, 'a');
    ASSERT_TRUE(machine.take_key(key, console::KeyWait::Poll));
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

// What the shell's next read gets from the terminal once the run is over,
// read as a line editor reads it, byte by byte: bytes that came after the
// line setting was given back are part of a line not yet ended.
std::string input_left(const Pty& pty) {
  termios mode{};
  tcgetattr(pty.slave, &mode);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  tcsetattr(pty.slave, TCSANOW, &mode);
  std::string left;
  pollfd p{pty.slave, POLLIN, 0};
  char byte = 0;
  while (poll(&p, 1, left.empty() ? 5000 : 0) == 1 && read(pty.slave, &byte, 1) == 1) {
    left.push_back(byte);
  }
  return left;
}

// A click that ends the run leaves nothing of itself for the shell: its
// release report, sent before the terminal sees reporting turned off, is
// taken off the input up to the answer to a device-attributes request made
// after it; what the terminal sends after that answer stays for the shell.
// A run that a key ends asks nothing.
TEST(TerminalMachine, TheReleaseOfTheClickThatEndsTheRunIsNotLeftForTheShell) {
  for (const bool click : {true, false}) {
    SCOPED_TRACE(click ? "a click" : "a key");
    Pty pty;
    {
      TerminalMachine machine(pty.slave, colour);
      machine.present();
      pty.type(click ? "\x1b[<0;30;11M" : "a");
      console::KeyPress key;
      ASSERT_TRUE(machine.take_key(key, console::KeyWait::Rest));
      EXPECT_EQ(key.character, click ? 13 : 'a');
      if (click) pty.type("\x1b[<0;30;11m\x1b[?62;22c");
      pty.type("x");
      machine.hand_back();
    }
    const std::string out = pty.output();
    const size_t fence = out.find("\x1b[c");
    if (click) {
      ASSERT_NE(fence, std::string::npos);
      EXPECT_LT(out.find("\x1b[?1006;1000l"), fence);
    } else {
      EXPECT_EQ(fence, std::string::npos);
    }
    EXPECT_EQ(input_left(pty), "x");
  }
}

// The error report's prompt drops the keys typed before it: they are gone
// from the terminal as well as from the decoder, so only a key typed after
// it ends its wait.
TEST(TerminalMachine, DiscardedKeysAreGoneFromTheTerminalToo) {
  Pty pty;
  TerminalMachine machine(pty.slave, colour);
  pty.type("ab");
  pollfd p{pty.slave, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1) << "the keys never reached the terminal";
  machine.discard_keys();
  console::KeyPress key;
  EXPECT_FALSE(machine.take_key(key, console::KeyWait::Poll));
  pty.type("c");
  ASSERT_TRUE(machine.take_key(key, console::KeyWait::Rest));
  EXPECT_EQ(key.character, 'c');
}

TEST(TerminalMachine, EmptyPollsReturnAndAKeyEndsTheWaitAtOnce) {
  Pty pty;
  TerminalMachine machine(pty.slave, colour);
  machine.set_break_checking(false);
  console::KeyPress key;
  // However many there are, polls that may not rest return at once.
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(machine.take_key(key, console::KeyWait::Poll));
  pty.type("\x03");
  // The rest that follows them sees the key at once.
  ASSERT_TRUE(machine.take_key(key, console::KeyWait::Rest));
  EXPECT_EQ(key.character, 3);  // Ctrl+C is a key, not a signal
}

// From /proc: the thread's state letter and how often it has given up the
// processor of its own accord, once for every wakeup from a sleep.
struct ThreadRest {
  char state = '?';
  long voluntary_switches = -1;
};

ThreadRest thread_rest(pid_t tid) {
  ThreadRest rest;
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("State:", 0) == 0) rest.state = line[7];
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
      rest.voluntary_switches = std::stol(line.substr(24));
  }
  return rest;
}

// A program polling in a loop for a key sleeps on the terminal with no
// timeout: it does not wake until something happens. A resize still wakes
// it and repaints, a SIGWINCH without a change of size repaints nothing, and
// a key ends the wait. A waiter that never sleeps or never ends fails at the
// deadline instead of hanging the run.
TEST(TerminalMachine, AWaitForAKeySleepsWithoutWakingUntilSomethingHappens) {
  using std::chrono::steady_clock;
  const auto deadline = steady_clock::now() + std::chrono::seconds(20);
  Pty pty;
  TerminalMachine machine(pty.slave, colour);
  machine.present();  // as the console does before it lets a poll rest
  std::atomic<pid_t> waiter_tid{0};
  std::atomic<bool> waited{false};
  console::KeyPress key{};
  std::thread waiter([&] {
    waiter_tid = gettid();
    while (!machine.take_key(key, console::KeyWait::Rest) && steady_clock::now() < deadline) {
    }
    waited = true;
  });
  // However the checks below end, a key and the deadline end the waiter.
  struct EndWaiter {
    const Pty& pty;
    std::thread& waiter;
    ~EndWaiter() {
      pty.type("x");
      waiter.join();
    }
  } end_waiter{pty, waiter};
  auto asleep = [&] { return waiter_tid != 0 && thread_rest(waiter_tid).state == 'S'; };
  while (!asleep() && steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(asleep()) << "the waiter never slept";
  pty.output();  // the first frame
  const long before = thread_rest(waiter_tid).voluntary_switches;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(thread_rest(waiter_tid).voluntary_switches, before);

  // The size as it was: the waiter wakes, takes the signal, and sleeps
  // again without a byte written.
  const long before_signal = thread_rest(waiter_tid).voluntary_switches;
  std::raise(SIGWINCH);
  while (!(thread_rest(waiter_tid).voluntary_switches > before_signal && asleep()) &&
         steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(pty.output(), "");
  winsize larger{30, 100, 0, 0};
  ioctl(pty.master, TIOCSWINSZ, &larger);
  std::raise(SIGWINCH);
  EXPECT_NE(pty.output(), "");  // repainted for the new size
  pty.type("x");
  while (!waited && steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(waited) << "the key did not end the wait";
  EXPECT_EQ(key.character, 'x');
}

TEST(TerminalMachine, OneWritePerScreenUpdate) {
  Pty pty;
  TerminalMachine machine(pty.slave, colour);
  machine.fill_rows(0, 24, 0x07);
  const uint8_t text[] = {'H', 'i'};
  machine.write_cells(0, 0, text, 2, 0x07);
  machine.write_cells(1, 0, text, 2, 0x07);
  machine.set_palette_entry(0, 1);
  console::KeyPress key;
  machine.take_key(key, console::KeyWait::Poll);
  EXPECT_EQ(pty.output(), "");  // nothing is written before the screen is presented
  machine.present();
  const std::string frame = pty.output();
  EXPECT_NE(frame.find("Hi\r\nHi"), std::string::npos);
  EXPECT_EQ(frame.find("\r\r\n"), std::string::npos);
  machine.present();
  EXPECT_EQ(pty.output(), "");  // nothing changed, nothing sent
}

// A terminal type that takes no escape sequence gets the screen's text as
// plain lines and not one ESC byte, from start to hand-back.
TEST(TerminalMachine, PlainTerminalGetsLinesAndNoEscapeSequence) {
  Pty pty;
  terminal::Capabilities plain;
  plain.plain = true;
  {
    TerminalMachine machine(pty.slave, plain);
    const uint8_t title[] = {'Q', 'u', 'i', 'b'};
    const uint8_t line[] = {'R', 'u', 'n', ' ', ' '};
    machine.fill_rows(0, 24, 0x07);
    machine.write_cells(0, 0, title, 4, 0x07);
    machine.write_cells(2, 0, line, 5, 0x07);
    machine.place_cursor(3, 0);
    machine.present();
    EXPECT_EQ(pty.output(), "Quib\r\n\r\nRun\r\n");
    machine.fill_rows(0, 24, 0x1F);  // a clear shows nothing new
    machine.write_cells(1, 0, line, 3, 0x1F);
    machine.present();
    EXPECT_EQ(pty.output(), "Run\r\n");
    machine.shape_cursor(0, 7, false);
    machine.hand_back();
  }
  EXPECT_EQ(pty.output(), "");
}

// A pause lasts at least its length, and what was typed before and during
// it is still there, in order, after it.
TEST(TerminalMachine, APauseKeepsTheKeysTypedMeanwhile) {
  Pty pty;
  TerminalMachine machine(pty.slave, colour);
  pty.type("a");
  std::thread typist([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pty.type("b");
  });
  const auto start = std::chrono::steady_clock::now();
  machine.pause(20);
  const auto lasted = std::chrono::steady_clock::now() - start;
  typist.join();
  EXPECT_GE(lasted, std::chrono::milliseconds(200));
  std::string typed;
  console::KeyPress key;
  // A rest ends at the next byte, however late the typist was.
  for (int i = 0; i < 100 && typed.size() < 2; ++i) {
    if (machine.take_key(key, console::KeyWait::Rest))
      typed.push_back(static_cast<char>(key.character));
  }
  EXPECT_EQ(typed, "ab");
}

// A process about to exit keeps the handlers once it has given the terminal
// back, and each acts as its signal did when the run began: a signal that
// ends a process still ends it by that signal, one that was ignored or does
// nothing by default lets it go on.
TEST(TerminalMachine, OnceTheExitIsComingSignalsActAsTheyDidBeforeTheRun) {
  Pty pty;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGTSTP, SIG_IGN);
    TerminalMachine machine(pty.slave, colour);
    terminal::keep_handlers_until_exit();
    machine.hand_back();
    raise(SIGTSTP);
    raise(SIGWINCH);
    raise(SIGCONT);
    if (terminal::terminate_pending() != 0) _exit(2);  // caught as during the run
    raise(SIGUSR1);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  if (WIFSTOPPED(status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "stopped by an ignored stop signal";
  }
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGUSR1);
}

// Given back without an exit to come, every handler is the one found at
// the start (a sanitizer runtime has its own for the crash signals).
TEST(TerminalMachine, HandedBackTheHandlersAreTheFoundOnes) {
  const int signals[] = {SIGTERM, SIGTSTP, SIGWINCH, SIGSEGV, SIGRTMIN};
  std::vector<void (*)(int)> found;
  for (const int s : signals) {
    struct sigaction before {};
    sigaction(s, nullptr, &before);
    found.push_back(before.sa_handler);
  }
  Pty pty;
  { TerminalMachine machine(pty.slave, colour); }
  for (size_t i = 0; i < std::size(signals); ++i) {
    struct sigaction now {};
    sigaction(signals[i], nullptr, &now);
    EXPECT_EQ(now.sa_handler, found[i]) << "signal " << signals[i];
  }
}

TEST(TerminalMachine, ClockAndVersion) {
  Pty pty;
  TerminalMachine machine(pty.slave, colour);
  // The reading is the local time of day, between readings of the system's
  // own local time just before and just after it; the zone is one far from
  // UTC and off by a fraction of an hour (a POSIX rule, no zone files needed).
  const char* zone_found = std::getenv("TZ");
  const std::string zone_kept = zone_found != nullptr ? zone_found : "";
  setenv("TZ", "QQQ-5:45", 1);
  tzset();
  const long before = local_hundredths_of_day();
  const console::ClockReading clock = machine.read_clock();
  const long after = local_hundredths_of_day();
  if (zone_found != nullptr) {
    setenv("TZ", zone_kept.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  const long reading =
      ((clock.hour * 60L + clock.minute) * 60 + clock.second) * 100 + clock.hundredths;
  if (before <= after) {  // not across midnight
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, after);
  }
  const console::SystemVersion v = machine.version();
  EXPECT_GE(v.major * 100 + v.minor, 210);
  EXPECT_EQ(machine.display_class(), console::DisplayClass::Colour64);
  // Two places in the code have two positions, the same in every run.
  EXPECT_NE(machine.code_offset({reinterpret_cast<const void*>(&same_termios)}),
            machine.code_offset({reinterpret_cast<const void*>(&terminal::glyph_is_blank)}));
}

}  // namespace
