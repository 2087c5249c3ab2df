// The built program on a pseudo-terminal that is its controlling terminal,
// ended from outside: by any signal whose default action ends a process, or
// by its terminal hanging up. Each time the terminal is given back first and
// the program ends by that signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/pty.hpp"
#include "tests/terminal/vt_model.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Generous: only a program that never ends waits this long.
constexpr auto patience = std::chrono::seconds(20);

// How the program stands in its session.
enum class Place {
  Leader,               // it leads the session, so a hang-up signals it
  LeaderIgnoringUsr1,   // the same, started with SIGUSR1 ignored
  UnderLeader,          // a leader that stays stands over it: no hang-up signal reaches it
  UnderLeaderIgnoring,  // the same, and it inherits SIGHUP ignored
};

// The terminal the program meets, and where its standard output goes.
struct Launch {
  std::string term = "xterm-256color";
  std::string colorterm = "truecolor";
  int rows = 25, columns = 80;
  int standard_output = -1;  // -1: the terminal
  rlim_t open_files = 0;     // the most descriptors it may have open; 0: as the test has
};

[[noreturn]] void exec_program(const Launch& launch) {
  if (launch.standard_output >= 0) dup2(launch.standard_output, STDOUT_FILENO);
  if (launch.open_files != 0) {
    close_range(3, ~0U, 0);  // it starts with only its standard streams open
    const rlimit few{launch.open_files, launch.open_files};
    setrlimit(RLIMIT_NOFILE, &few);
  }
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  setenv("TERM", launch.term.c_str(), 1);
  setenv("COLORTERM", launch.colorterm.c_str(), 1);
  setenv("LANG", "C.UTF-8", 1);
  execl(QUIBBLETRAP_PROGRAM, QUIBBLETRAP_PROGRAM, nullptr);
  _exit(127);
}

// The leader's own exit status reports how the program ended: 100 + the
// signal that ended it, or its exit status.
[[noreturn]] void lead(bool ignore_hang_up, const Launch& launch) {
  signal(SIGHUP, SIG_IGN);
  const pid_t program = fork();
  if (program == 0) {
    if (!ignore_hang_up) signal(SIGHUP, SIG_DFL);
    exec_program(launch);
  }
  int status = 0;
  while (waitpid(program, &status, 0) < 0) {
  }
  _exit(WIFSIGNALED(status) ? 100 + WTERMSIG(status) : WEXITSTATUS(status));
}

struct ProgramRun {
  support::Pty pty;
  pid_t pid = -1;
  termios found{};
  std::string output;

  explicit ProgramRun(Place place, const Launch& launch = {}) : pty(launch.rows, launch.columns) {
    tcgetattr(pty.slave, &found);
    pid = fork();
    if (pid == 0) {
      pty.become_controlling_terminal();
      if (place == Place::LeaderIgnoringUsr1) signal(SIGUSR1, SIG_IGN);
      if (place == Place::Leader || place == Place::LeaderIgnoringUsr1) exec_program(launch);
      lead(place == Place::UnderLeaderIgnoring, launch);
    }
  }
  ~ProgramRun() {
    if (pid > 0) {
      kill(-pid, SIGKILL);  // its whole session's process group
      waitpid(pid, nullptr, 0);
    }
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Reads the program's output until it holds `text`; false when the
  // program gave up its terminal first.
  bool wait_for_output(const std::string& text) {
    const auto limit = Clock::now() + patience;
    answer_device_attributes();
    while (output.find(text) == std::string::npos) {
      if (!read_some(limit)) return false;
      answer_device_attributes();
    }
    return true;
  }

  // The whole intro is on the screen, so the program waits for a key.
  bool wait_for_intro() { return wait_for_output("Then just watch the look on their face!"); }

  // Once the program has ended, all it wrote is waiting to be read.
  void read_rest() {
    while (read_some(Clock::now())) {
    }
  }

  // The raw wait status of the child, or -1 if it is still running at the limit.
  int wait_for_end() {
    const auto limit = Clock::now() + patience;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() > limit) return -1;
      usleep(10'000);
    }
    pid = -1;
    return status;
  }

  // Whether the terminal answers the request for its device attributes
  // while the output is read, as every terminal does; like some, it leaves
  // a request for its colours unanswered.
  bool answers_device_attributes = true;

 private:
  void answer_device_attributes() {
    if (!answers_device_attributes || answered_ || output.find("\x1b[c") == std::string::npos) {
      return;
    }
    const std::string answer = "\x1b[?62;22c";
    answered_ =
        write(pty.master, answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
  }

  bool answered_ = false;

  bool read_some(Clock::time_point limit) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now());
    return pty.read_some(std::max(static_cast<int>(left.count()), 0), output);
  }
};

void expect_terminal_given_back(ProgramRun& run, const std::string& context) {
  termios after{};
  tcgetattr(run.pty.slave, &after);
  EXPECT_TRUE(support::same_termios(run.found, after)) << context << ": the line setting";
  vt::Terminal screen(25, 80);
  screen.feed(run.output);
  EXPECT_FALSE(screen.on_alternate_screen) << context;
  EXPECT_TRUE(screen.cursor_visible) << context;
  EXPECT_EQ(screen.default_background, "") << context;
  EXPECT_EQ(screen.cursor_colour, "") << context;
}

struct NamedSignal {
  int number;
  std::string name;
};

std::vector<NamedSignal> ending_signals() {
  std::vector<NamedSignal> signals = {
      {SIGTERM, "TERM"}, {SIGHUP, "HUP"},   {SIGINT, "INT"},       {SIGQUIT, "QUIT"},
      {SIGUSR1, "USR1"}, {SIGUSR2, "USR2"}, {SIGALRM, "ALRM"},     {SIGVTALRM, "VTALRM"},
      {SIGPROF, "PROF"}, {SIGXCPU, "XCPU"}, {SIGXFSZ, "XFSZ"},     {SIGIO, "IO"},
      {SIGPIPE, "PIPE"}, {SIGPWR, "PWR"},   {SIGSTKFLT, "STKFLT"}, {SIGTRAP, "TRAP"},
      {SIGSYS, "SYS"},   {SIGSEGV, "SEGV"}, {SIGABRT, "ABRT"},     {SIGBUS, "BUS"},
      {SIGFPE, "FPE"},   {SIGILL, "ILL"},
  };
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) {
    signals.push_back({s, "RTMIN+" + std::to_string(s - SIGRTMIN)});
  }
  return signals;
}

// Sent while the program waits on the intro, each signal gives the terminal
// back and then ends the program by that same signal.
TEST(ProgramEndings, EverySignalThatEndsAProcessGivesTheTerminalBackFirst) {
  for (const NamedSignal& s : ending_signals()) {
    SCOPED_TRACE("SIG" + s.name);
    ProgramRun run(Place::Leader);
    ASSERT_TRUE(run.wait_for_intro()) << run.output;
    kill(run.pid, s.number);
    const int status = run.wait_for_end();
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == s.number)
        << "wait status " << std::hex << status;
    run.read_rest();
    expect_terminal_given_back(run, "SIG" + s.name);
  }
}

// A signal ignored when the program started (as a background job or under
// nohup) stays ignored: the run goes on to the next screen and its end.
TEST(ProgramEndings, ASignalIgnoredAtTheStartStaysIgnored) {
  ProgramRun run(Place::LeaderIgnoringUsr1);
  ASSERT_TRUE(run.wait_for_intro()) << run.output;
  kill(run.pid, SIGUSR1);
  ASSERT_EQ(write(run.pty.master, "a", 1), 1);
  ASSERT_TRUE(run.wait_for_output("Press any key to continue")) << "the run did not go on";
  ASSERT_EQ(write(run.pty.master, "b", 1), 1);
  const int status = run.wait_for_end();
  ASSERT_NE(status, -1) << "still running";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << std::hex << status;
}

// The terminal hangs up (its window closes) while no SIGHUP reaches the
// program: a leader over it takes the signal, or it ignores it. It sees the
// hang-up on its own, gives back what is left and ends by SIGHUP at once,
// whether it waits for a key or, at the start, for the terminal's answers.
TEST(ProgramEndings, AHangUpWithoutItsSignalEndsTheRunBySighup) {
  for (const Place place : {Place::UnderLeader, Place::UnderLeaderIgnoring}) {
    for (const bool at_the_start : {false, true}) {
      SCOPED_TRACE(place == Place::UnderLeader ? "under a leader" : "ignoring SIGHUP");
      SCOPED_TRACE(at_the_start ? "while the answers are awaited" : "on the intro");
      ProgramRun run(place);
      run.answers_device_attributes = !at_the_start;
      ASSERT_TRUE(at_the_start ? run.wait_for_output("\x1b[c") : run.wait_for_intro())
          << run.output;
      close(run.pty.master);
      run.pty.master = -1;
      const int status = run.wait_for_end();
      ASSERT_NE(status, -1) << "still running after the hang-up";
      ASSERT_TRUE(WIFEXITED(status)) << std::hex << status;
      EXPECT_EQ(WEXITSTATUS(status), 100 + SIGHUP);
    }
  }
}

// Ctrl+C and Ctrl+\ are keys from the first moment: typed while the program
// still waits for the terminal's answers, they end the two waits in turn.
TEST(ProgramEndings, BreakKeysTypedWhileTheAnswersAreAwaitedAreKeys) {
  ProgramRun run(Place::Leader);
  run.answers_device_attributes = false;
  ASSERT_TRUE(run.wait_for_output("\x1b[c")) << run.output;
  run.pty.type("\x03\x1c");
  run.answers_device_attributes = true;
  ASSERT_TRUE(run.wait_for_output("Gotcha!!")) << "the keys did not end the waits";
  const int status = run.wait_for_end();
  ASSERT_NE(status, -1) << "still running";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << std::hex << status;
}

// Standard output is a pipe that nobody reads: the error report fails to go
// out, which is a hang-up of that stream, not a signal sent from outside.
TEST(ProgramEndings, AWriteToAPipeThatNobodyReadsIsAHangUp) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  Launch colourless;
  colourless.term = "vt220";
  colourless.colorterm = "";
  colourless.standard_output = ends[1];
  ProgramRun run(Place::Leader, colourless);
  close(ends[0]);
  close(ends[1]);
  // Without colours a space may be a cursor movement: the intro's last word.
  ASSERT_TRUE(run.wait_for_output("face!")) << run.output;
  run.pty.type("a");  // the fake screen cannot be drawn: the report goes to standard output
  const int status = run.wait_for_end();
  ASSERT_NE(status, -1) << "still running";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << std::hex << status;
  run.read_rest();
  termios after{};
  tcgetattr(run.pty.slave, &after);
  EXPECT_TRUE(support::same_termios(run.found, after));
}

// With no descriptor left to open the terminfo entry, the terminal types
// it knows by heart still get their colours: the fake screen shows.
TEST(ProgramEndings, WithTooFewDescriptorsToReadTerminfoTheColoursStillShow) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own checks open pipes; with no descriptor left they
  // fail, and it then reports objects it could not look at as faults.
  GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own";
#endif
  Launch few;
  few.colorterm = "";
  few.open_files = 4;  // the standard streams and the terminal
  ProgramRun run(Place::Leader, few);
  ASSERT_TRUE(run.wait_for_intro()) << run.output;
  run.pty.type("a");
  EXPECT_TRUE(run.wait_for_output("Press any key to continue")) << run.output;
  EXPECT_EQ(run.output.find("Illegal function call"), std::string::npos);
}

// The process's state letter, as /proc shows it.
char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t name_end = line.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= line.size() ? '?' : line[name_end + 2];
}

// The terminal stops reading (a frozen window, a stalled link) in the
// middle of a frame far larger than it holds: a terminating signal still
// ends the run by that signal, with the line setting given back.
TEST(ProgramEndings, ATerminatingSignalEndsARunWhoseTerminalStoppedReading) {
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    Launch huge;  // without back-colour erase, each cell of the margin is written
    huge.term = "screen";
    huge.colorterm = "";
    huge.rows = 1000;
    huge.columns = 1000;
    ProgramRun run(Place::Leader, huge);
    // Once some of the frame is out, the program can only sleep in its write.
    const auto limit = Clock::now() + patience;
    int waiting = 0;
    while (!(ioctl(run.pty.master, FIONREAD, &waiting) == 0 && waiting > 0 &&
             process_state(run.pid) == 'S') &&
           Clock::now() < limit) {
      usleep(10'000);
    }
    ASSERT_EQ(process_state(run.pid), 'S') << "the program never waited for the terminal";
    kill(run.pid, signal_number);
    const int status = run.wait_for_end();
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << std::hex << status;
    termios after{};
    tcgetattr(run.pty.slave, &after);
    EXPECT_TRUE(support::same_termios(run.found, after));
  }
}

}  // namespace
