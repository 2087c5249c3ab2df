// The built program in tmux with a frozen clock: its three screens against
// the golden screens, real keys, redirected streams, the colourless error
// screen, and the terminal given back after every way a run can end.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/prank/golden_cases.hpp"
#include "tests/support/screen_image.hpp"
#include "tests/support/wall_clock.hpp"
#include "tests/terminal/tmux_session.hpp"

namespace {

using e2e::TmuxSession;

// A scratch folder for the run's stty records and pid.
struct Scratch {
  std::string dir;
  Scratch() {
    char pattern[] = "/tmp/quibbletrap-e2e-XXXXXX";
    dir = mkdtemp(pattern);
  }
  ~Scratch() { e2e::run("rm -rf '" + dir + "'"); }
  std::string read(const std::string& name) const {
    return e2e::run("cat '" + dir + "/" + name + "' 2>/dev/null");
  }
  // The process id that the shell recorded, without its newline.
  std::string pid() const {
    std::string pid = read("pid");
    while (!pid.empty() && pid.back() == '\n') pid.pop_back();
    return pid;
  }
};

// The shell line that records the terminal setting, runs the program with
// its wall clock standing still at `clock` (none: on the real clock, for a
// run whose screens do not depend on it), and leaves its exit status on the
// screen. An empty `term` leaves TERM unset.
std::string command(const Scratch& scratch, const std::optional<console::ClockReading>& clock,
                    const std::string& term = "xterm-256color", const std::string& redirect = "") {
  // No clock: the program as built. Else its twin on the shared C library,
  // with the wall-clock library preloaded into it.
  std::string program = QUIBBLETRAP_PROGRAM;
  std::string assignments;
  if (clock) {
    program = QUIBBLETRAP_FROZEN_CLOCK_PROGRAM;
    assignments = support::wall_clock_assignments(
        {2024, 3, 1, clock->hour, clock->minute, clock->second, clock->hundredths},
        support::WallClock::stands_still);
  }
  return "stty -g > " + scratch.dir + "/before; echo $$ > " + scratch.dir + "/pid; " +
         (term.empty() ? std::string("env -u TERM") : "env TERM=" + term) +
         " COLORTERM=truecolor LANG=C.UTF-8 " + assignments + program + " " + redirect +
         "; status=$?; sleep 1; echo EXIT=$status; stty -g > " + scratch.dir + "/after; sleep 60";
}

// pkill arguments that pick the program out of the run's session.
std::string program_in(const Scratch& scratch) { return "-s " + scratch.pid() + " -x quibbletrap"; }

support::ScreenImage golden(const std::string& name) {
  return support::load_golden(support::golden_dir() + "/" + name).image;
}

void expect_screen(const TmuxSession& session, const std::string& fixture) {
  const support::ScreenImage expected = golden(fixture);
  std::string diff;
  const bool same = session.wait_for(
      [&](const TmuxSession& s) {
        diff = e2e::visible_differences(expected, s.capture());
        return diff.empty();
      },
      std::chrono::seconds(5));
  EXPECT_TRUE(same) << fixture << ":\n" << diff;
}

// The fake screen's prompt, on row 23.
const std::string fake_screen_prompt = "                           Press any key to continue...";

// Plays a run from its intro to the reveal: "a" ends the intro and "b" the
// fake screen.
void play_from_the_intro(const TmuxSession& session) {
  expect_screen(session, "intro.screen");
  session.send_keys("a");
  ASSERT_TRUE(session.wait_for_row(23, fake_screen_prompt));
  session.send_keys("b");
  ASSERT_TRUE(session.wait_for_row(1, "Gotcha!!"));
}

// Types `line` into the shell of `session` and presses Enter.
void type_line(const TmuxSession& session, const std::string& line) {
  session.send_keys("-l " + e2e::shell_quote(line));
  session.send_keys("Enter");
}

// An interactive shell with job control, with a short prompt.
const char* const interactive_shell = "PS1='$ ' ENV= dash -i";

void expect_terminal_given_back(const TmuxSession& session, const Scratch& scratch, int exit_row) {
  // exit_row 0: any row (the shell may first report the signal).
  ASSERT_TRUE(session.wait_for([&](const TmuxSession& s) {
    for (int r = exit_row == 0 ? 1 : exit_row; r <= (exit_row == 0 ? 25 : exit_row); ++r) {
      if (s.row(r).rfind("EXIT=", 0) == 0) return true;
    }
    return false;
  })) << "no exit line on row "
      << exit_row;
  ASSERT_TRUE(session.wait_for([&](const TmuxSession&) { return !scratch.read("after").empty(); }));
  EXPECT_EQ(scratch.read("before"), scratch.read("after"));
  EXPECT_TRUE(session.capture().cursor_visible);
  EXPECT_FALSE(session.on_alternate_screen());
  EXPECT_FALSE(session.reports_mouse_buttons());
}

// Every fake-screen variant, with a different key to end each wait.
TEST(ProgramInTmux, ThreeScreensMatchTheGoldenScreens) {
  // Cyrillic letters and the euro sign have no PC code, and end a wait all the same.
  const std::vector<std::string> first_keys = {"F1",   "Up", "M-x",  "C-c",
                                               "-l é", "a",  "-l ж", "-l €"};
  size_t k = 0;
  for (const support::FakeScreenCase& c : support::load_fake_screen_cases()) {
    SCOPED_TRACE(c.fixture);
    Scratch scratch;
    TmuxSession session(command(scratch, c.clock));
    expect_screen(session, "intro.screen");
    session.send_keys(first_keys[k++ % first_keys.size()]);
    expect_screen(session, c.fixture);
    session.send_keys("F12");
    expect_screen(session, "reveal.screen");
    expect_terminal_given_back(session, scratch, 6);
    EXPECT_EQ(session.row(6), "EXIT=0");
  }
}

// The part of a larger window where the 80x25 screen stands.
support::ScreenImage centred_part(const support::ScreenImage& window) {
  support::ScreenImage part;
  part.columns = 80;
  part.rows = 25;
  part.cells.resize(80 * 25);
  const int top = (window.rows - 25) / 2, left = (window.columns - 80) / 2;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) part.at(r, c) = window.at(top + r, left + c);
  }
  part.cursor_row = window.cursor_row - top;
  part.cursor_column = window.cursor_column - left;
  part.cursor_visible = window.cursor_visible;
  return part;
}

// At the end the cursor stands at the window's left edge, on the row under
// the reveal, rather than in the grid.
enum class CursorAt { Grid, LeftEdge };

void expect_centred_screen(const TmuxSession& session, const std::string& fixture, int columns,
                           int rows, CursorAt cursor = CursorAt::Grid) {
  const support::ScreenImage expected = golden(fixture);
  std::string diff;
  const bool same = session.wait_for(
      [&](const TmuxSession& s) {
        const support::ScreenImage window = s.capture(columns, rows);
        support::ScreenImage part = centred_part(window);
        if (cursor == CursorAt::LeftEdge) {
          const int top = (rows - 25) / 2;
          if (window.cursor_column != 1 || window.cursor_row != top + expected.cursor_row) {
            diff = "cursor at row " + std::to_string(window.cursor_row) + ", column " +
                   std::to_string(window.cursor_column) + " of the window";
            return false;
          }
          part.cursor_row = expected.cursor_row;
          part.cursor_column = expected.cursor_column;
        }
        diff = e2e::visible_differences(expected, part);
        return diff.empty();
      },
      std::chrono::seconds(5));
  EXPECT_TRUE(same) << fixture << " in " << columns << "x" << rows << ":\n" << diff;
}

// In a window larger than the screen each screen stands in the middle, and
// a resize during the run centres it again; the reveal stays there after
// the end with the shell's next line under it, at the window's left edge.
TEST(ProgramInTmux, LargerWindowShowsTheScreensCentredAndFollowsAResize) {
  const std::vector<support::FakeScreenCase> cases = support::load_fake_screen_cases();
  ASSERT_FALSE(cases.empty());
  const support::FakeScreenCase* fake = &cases.front();
  Scratch scratch;
  TmuxSession session(command(scratch, fake->clock), 100, 30);
  expect_centred_screen(session, "intro.screen", 100, 30);
  session.send_keys("a");
  expect_centred_screen(session, fake->fixture, 100, 30);
  session.resize(120, 40);
  expect_centred_screen(session, fake->fixture, 120, 40);
  session.send_keys("b");
  expect_centred_screen(session, "reveal.screen", 120, 40, CursorAt::LeftEdge);
  ASSERT_TRUE(session.wait_for([](const TmuxSession& s) {
    return s.capture(120, 40).row_text(7 + 6).rfind("EXIT=0", 0) == 0;
  })) << session.capture(120, 40).row_text(7 + 6);
}

// Nothing drawn before the fake screen can be scrolled back to while it
// shows, and after the end the history holds what the terminal showed
// before the run, and still nothing of the run.
TEST(ProgramInTmux, ScrollingBackShowsNothingOfTheRun) {
  Scratch scratch;
  TmuxSession session("echo EARLIER-LINE; " + command(scratch, std::nullopt));
  ASSERT_TRUE(session.wait_for_row(1, "Quibbletrap"));
  session.send_keys("a");
  ASSERT_TRUE(session.wait_for_row(23, fake_screen_prompt));
  EXPECT_EQ(session.history().find("simulates"), std::string::npos) << session.history();
  session.send_keys("b");
  expect_screen(session, "reveal.screen");
  expect_terminal_given_back(session, scratch, 6);
  const std::string history = session.history();
  EXPECT_NE(history.find("EARLIER-LINE"), std::string::npos) << history;
  EXPECT_EQ(history.find("simulates"), std::string::npos) << history;
  EXPECT_EQ(history.find("Press any key"), std::string::npos) << history;
}

TEST(ProgramInTmux, KeysWithoutAResultDoNotEndAWait) {
  Scratch scratch;
  TmuxSession session(command(scratch, std::nullopt));
  ASSERT_TRUE(session.wait_for_row(1, "Quibbletrap"));
  session.send_keys("M-Enter C-Up");
  session.send_keys("Escape");  // a lone Esc is a key: it ends the wait
  ASSERT_TRUE(session.wait_for_row(23, fake_screen_prompt));
  session.send_keys("M-Enter");
  session.send_keys("C-Up");
  EXPECT_FALSE(session.wait_for([](const TmuxSession& s) { return s.row(1) == "Gotcha!!"; },
                                std::chrono::milliseconds(400)));
  session.send_keys("C-z");  // an ordinary key too
  ASSERT_TRUE(session.wait_for_row(1, "Gotcha!!"));
  expect_terminal_given_back(session, scratch, 6);
}

// While it runs, the terminal reports mouse buttons, so the wheel turns
// into reports instead of arrow keys. Wheel turns, moves and releases end
// no wait; a press of a button ends one, as a key does.
TEST(ProgramInTmux, MouseWheelEndsNoWaitAndAButtonPressDoes) {
  const std::string wheel_move_release =
      "\x1b[<65;40;12M\x1b[<64;40;12M\x1b[<65;40;12M\x1b[<35;41;12M\x1b[<0;41;12m";
  const std::string press = "\x1b[<0;41;12M";
  Scratch scratch;
  TmuxSession session(command(scratch, std::nullopt));
  ASSERT_TRUE(session.wait_for_row(1, "Quibbletrap"));
  EXPECT_TRUE(session.reports_mouse_buttons());
  session.send_bytes(wheel_move_release + press + wheel_move_release);
  ASSERT_TRUE(session.wait_for_row(23, fake_screen_prompt));
  EXPECT_FALSE(session.wait_for([](const TmuxSession& s) { return s.row(1) == "Gotcha!!"; },
                                std::chrono::milliseconds(400)));
  session.send_bytes(press);
  ASSERT_TRUE(session.wait_for_row(1, "Gotcha!!"));
  expect_terminal_given_back(session, scratch, 6);
  EXPECT_EQ(session.row(6), "EXIT=0");
}

TEST(ProgramInTmux, RedirectedInputGivesOneByteEachWait) {
  struct Case {
    const char* input;
    const char* last_screen_row1;
  };
  for (const Case& c : {Case{"", "Quibbletrap"}, Case{"x", ""}, Case{"xy", "Gotcha!!"}}) {
    SCOPED_TRACE(std::string("input '") + c.input + "'");
    Scratch scratch;
    e2e::run("printf '" + std::string(c.input) + "' > " + scratch.dir + "/input");
    TmuxSession session(
        command(scratch, std::nullopt, "xterm-256color", "< " + scratch.dir + "/input"));
    ASSERT_TRUE(session.wait_for([](const TmuxSession& s) {
      for (int r = 1; r <= 25; ++r) {
        if (s.row(r) == "EXIT=0") return true;
      }
      return false;
    }));
    EXPECT_EQ(session.row(1), c.last_screen_row1);
  }
}

TEST(ProgramInTmux, ColourlessTerminalEndsWithTheErrorReport) {
  Scratch scratch;
  TmuxSession session(command(scratch, std::nullopt, "vt220"));
  ASSERT_TRUE(session.wait_for_row(1, "Quibbletrap"));
  session.send_keys("a");
  ASSERT_TRUE(session.wait_for_row(4, "Hit any key to return to system"));
  EXPECT_EQ(session.row(1), "");
  EXPECT_EQ(session.row(2).rfind("Illegal function call in module DIDIDUZE at address ", 0), 0u)
      << session.row(2);
  EXPECT_EQ(session.row(2).size(), 61u);
  // Keys typed during the short pause after the prompt are discarded; this
  // one comes after it.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  session.send_keys("b");
  expect_terminal_given_back(session, scratch, 6);
  // After the run, one line says why and what to do.
  EXPECT_EQ(session.row(5), "quibbletrap: TERM=vt220 has no colours; try TERM=xterm-256color");
  EXPECT_EQ(session.row(6), "EXIT=0");
}

// A terminal type that takes no escape sequence: the screens go out as plain
// lines, and after the run one line says why there was no blue screen.
TEST(ProgramInTmux, UnsetOrDumbTerminalGetsPlainLinesAndTheReason) {
  struct Case {
    const char* term;
    const char* advice;
  };
  for (const Case& c :
       {Case{"", "quibbletrap: TERM is not set, so no colours; try TERM=xterm-256color"},
        Case{"dumb", "quibbletrap: TERM=dumb has no colours; try TERM=xterm-256color"}}) {
    SCOPED_TRACE(c.term);
    Scratch scratch;
    TmuxSession session(command(scratch, std::nullopt, c.term));
    ASSERT_TRUE(session.wait_for_row(5, "Then just watch the look on their face!"));
    EXPECT_EQ(session.row(1), "Quibbletrap");
    EXPECT_EQ(session.row(2), "");
    session.send_keys("a");
    ASSERT_TRUE(session.wait_for_row(8, "Hit any key to return to system"));
    EXPECT_EQ(session.row(6).rfind("Illegal function call in module DIDIDUZE at address ", 0), 0u)
        << session.row(6);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    session.send_keys("b");
    expect_terminal_given_back(session, scratch, 10);
    EXPECT_EQ(session.row(9), c.advice);
    EXPECT_EQ(session.row(10), "EXIT=0");
  }
}

TEST(ProgramInTmux, RedirectedOutputTakesTheReport) {
  Scratch scratch;
  TmuxSession session(command(scratch, std::nullopt, "vt220", "> " + scratch.dir + "/out"));
  ASSERT_TRUE(session.wait_for_row(1, "Quibbletrap"));
  session.send_keys("a");
  ASSERT_TRUE(session.wait_for([&](const TmuxSession&) { return !scratch.read("after").empty(); }));
  const std::string report = scratch.read("out");
  EXPECT_EQ(report.rfind("\r\nIllegal function call in module DIDIDUZE at address ", 0), 0u)
      << report;
  EXPECT_EQ(report.size(), 65u);
  EXPECT_EQ(scratch.read("before"), scratch.read("after"));
}

// Signals sent from outside: the run ends (or stops and goes on) and the
// terminal is given back each time.
TEST(ProgramInTmux, TerminalGivenBackAfterSignals) {
  for (const char* signal : {"TERM", "HUP", "INT", "QUIT", "SEGV", "ABRT"}) {
    SCOPED_TRACE(signal);
    Scratch scratch;
    TmuxSession session(command(scratch, std::nullopt));
    ASSERT_TRUE(session.wait_for_row(1, "Quibbletrap"));
    e2e::run("pkill -" + std::string(signal) + " " + program_in(scratch));
    expect_terminal_given_back(session, scratch, 0);
    EXPECT_NE(session.row(6), "EXIT=0");
  }
}

TEST(ProgramInTmux, SuspendGivesTheTerminalBackAndResumeRepaints) {
  Scratch scratch;
  // The shell here has no job control, so the system discards the stop
  // itself (an orphaned process group); the program still gives the
  // terminal back, and on SIGCONT takes it again and repaints.
  TmuxSession session(command(scratch, std::nullopt));
  ASSERT_TRUE(session.wait_for_row(1, "Quibbletrap"));
  const std::string children = program_in(scratch);
  e2e::run("pkill -TSTP " + children);
  e2e::run("pkill -CONT " + children);
  ASSERT_NO_FATAL_FAILURE(play_from_the_intro(session));
  expect_terminal_given_back(session, scratch, 6);
}

// Under an interactive shell with job control the stop really happens,
// whichever job-control signal asks for it. The shell (dash) does not put
// its own terminal setting back for a stopped job, so the program must have
// given the terminal back before it stopped; after `fg` it takes the
// terminal again, and the run goes on to its end.
TEST(ProgramInTmux, StopsUnderJobControlGiveTheTerminalBack) {
  for (const std::string signal : {"TSTP", "TTIN", "TTOU"}) {
    SCOPED_TRACE(signal);
    Scratch scratch;
    TmuxSession session(interactive_shell);
    auto recorded = [&](const std::string& name) {
      return session.wait_for([&](const TmuxSession&) { return !scratch.read(name).empty(); });
    };
    type_line(session, "stty -g > " + scratch.dir + "/before; echo $$ > " + scratch.dir + "/pid");
    ASSERT_TRUE(recorded("pid"));
    type_line(session, "TERM=xterm-256color COLORTERM=truecolor LANG=C.UTF-8 " +
                           std::string(QUIBBLETRAP_PROGRAM));
    ASSERT_TRUE(session.wait_for_row(1, "Quibbletrap"));
    const std::string shell = scratch.pid();
    std::string pkill = "pkill -" + signal;
    pkill += " -P " + shell + " -x quibbletrap";
    e2e::run(pkill);
    // What is typed next is for the shell: it must not reach the program
    // before the program has acted on the signal, or it would be its keys.
    ASSERT_TRUE(session.wait_for([&](const TmuxSession&) {
      return e2e::run("ps -o stat= --ppid " + shell).find('T') != std::string::npos;
    })) << "the program did not stop";

    type_line(session, "stty -g > " + scratch.dir + "/stopped; jobs > " + scratch.dir + "/jobs");
    ASSERT_TRUE(recorded("stopped"))
        << "the shell cannot read a line: the terminal was not given back";
    EXPECT_EQ(scratch.read("stopped"), scratch.read("before"));
    EXPECT_NE(scratch.read("jobs").find("Stopped"), std::string::npos) << scratch.read("jobs");
    EXPECT_FALSE(session.reports_mouse_buttons());
    EXPECT_FALSE(session.on_alternate_screen());

    type_line(session, "fg");
    ASSERT_NO_FATAL_FAILURE(play_from_the_intro(session));
    type_line(session, "stty -g > " + scratch.dir + "/after");
    ASSERT_TRUE(recorded("after"));
    EXPECT_EQ(scratch.read("after"), scratch.read("before"));
  }
}

// Started as a background job, the program stops as soon as it would take
// the terminal, as any program does, and runs once it is brought to the
// foreground. A terminating signal that comes while it waits there (as
// `timeout` sends one, with a SIGCONT) ends it by that signal.
TEST(ProgramInTmux, ABackgroundStartWaitsForTheForeground) {
  for (const bool terminated : {false, true}) {
    SCOPED_TRACE(terminated ? "terminated" : "brought to the foreground");
    Scratch scratch;
    TmuxSession session(interactive_shell);
    type_line(session, "TERM=xterm-256color COLORTERM=truecolor LANG=C.UTF-8 " +
                           std::string(QUIBBLETRAP_PROGRAM) + " &");
    type_line(session, "echo $! > " + scratch.dir + "/pid");
    ASSERT_TRUE(session.wait_for([&](const TmuxSession&) { return !scratch.read("pid").empty(); }));
    const std::string program = scratch.pid();
    const std::string state = "ps -o stat= -p " + program;
    ASSERT_TRUE(session.wait_for([&](const TmuxSession&) {
      return e2e::run(state).find('T') != std::string::npos;
    })) << "the program did not stop in the background: "
        << e2e::run(state);
    if (terminated) {
      std::string kills = "kill -TERM " + program;
      kills += "; kill -CONT " + program;
      e2e::run(kills);
      type_line(session, "wait " + program + "; echo $? > " + scratch.dir + "/status");
      ASSERT_TRUE(session.wait_for([&](const TmuxSession&) {
        return !scratch.read("status").empty();
      })) << "still there: "
          << e2e::run(state);
      EXPECT_EQ(scratch.read("status"), std::to_string(128 + SIGTERM) + "\n");
      continue;
    }
    type_line(session, "fg");
    ASSERT_NO_FATAL_FAILURE(play_from_the_intro(session));
  }
}

}  // namespace
