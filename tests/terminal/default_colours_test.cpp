// The terminal's own colours: asked for at the start, taken out of the keys,
// and set back exactly as answered at every ending, on a pseudo-terminal
// whose far side is the terminal model.
#include "platform/terminal/default_colours.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "platform/terminal/terminal_machine.hpp"
#include "tests/support/pty.hpp"
#include "tests/terminal/vt_model.hpp"

namespace {

using terminal::TerminalMachine;

// An answer's colour is sent back as #rrggbb, the one form every terminal
// takes when setting, whatever form it came in. Only a colour in a form
// terminals answer with is ever sent back: an answer is outside input, and
// must not be able to carry a sequence of its own into the OSC that sets it.
TEST(DefaultColours, AnswersAreSentBackAsHashColoursAndNothingElseIs) {
  struct Case {
    const char* answer;
    const char* set;
  };
  for (const Case& c :
       {Case{"rgb:ffff/ffff/dddd", "#ffffdd"}, Case{"rgb:0000/8080/0000", "#008000"},
        Case{"rgb:FFFF/7f7f/0101", "#ff7f01"}, Case{"rgb:8000/7fff/0080", "#807f00"},
        Case{"rgb:f/0/8", "#ff0088"}, Case{"rgb:12/345/6789", "#123467"},
        Case{"#0000aa", "#0000aa"}, Case{"#f08", "#f00080"}, Case{"#123456789", "#124578"},
        Case{"#123456789abc", "#12569a"}}) {
    EXPECT_EQ(terminal::colour_to_set(c.answer), c.set) << c.answer;
  }
  for (const char* colour : {"", "?", "red", "rgb:", "rgb:ffff/ffff", "rgb:1/2/3/4",
                             "rgb:fffff/0/0", "rgb:1//3", "rgb:1/2/3;", "rgb:1/2/3\x1b[2J",
                             "rgb:1/2/g", "#", "#ff", "#fffff", "#1234567890abc", "#12345g"}) {
    EXPECT_EQ(terminal::colour_to_set(colour), "") << colour;
  }
}

using support::Pty;

terminal::Capabilities asking_capabilities() {
  terminal::Capabilities caps;
  caps.depth = terminal::ColourDepth::Direct;
  caps.erase_uses_background = true;
  caps.utf8 = true;
  caps.sets_default_colours = true;
  caps.enter_alternate_screen = "\x1b[?1049h";
  caps.leave_alternate_screen = "\x1b[?1049l";
  return caps;
}

// The fake screen's look: all blue, the cursor showing on white text.
void draw_blue_screen(TerminalMachine& machine) {
  machine.fill_rows(0, 24, 0x1F);
  machine.set_palette_entry(0, 1);
  machine.place_cursor(23, 0);
  machine.shape_cursor(6, 7, true);
}

// Keys typed before the start and between the answers are kept, in order;
// the answers are no keys; the end sets back the answered background.
TEST(TerminalMachineColours, AnswersAreNoKeysAndKeysAroundThemStayInOrder) {
  Pty pty;
  const std::string input =
      "a\x1b]11;rgb:ffff/ffff/dddd\x07"
      "b\x1b]12;rgb:0000/8080/0000\x1b\\\x1bOP\x1b[?62;22c"
      "c";
  ASSERT_EQ(write(pty.master, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  std::string out;
  {
    TerminalMachine machine(pty.slave, asking_capabilities());
    draw_blue_screen(machine);
    machine.present();
    std::vector<int> keys;
    console::KeyPress key;
    for (int polls = 0; polls < 1000 && keys.size() < 4; ++polls) {
      if (machine.take_key(key, console::KeyWait::Poll))
        keys.push_back(key.character * 256 + key.key);
    }
    EXPECT_EQ(keys, (std::vector<int>{'a' * 256 + 30, 'b' * 256 + 48, 59, 'c' * 256 + 46}));
    EXPECT_FALSE(machine.take_key(key, console::KeyWait::Poll));
    machine.hand_back();
  }
  // With the program's side closed, the master reads all it wrote, then EIO.
  close(pty.slave);
  pty.slave = -1;
  std::vector<char> buffer(1 << 16);
  for (ssize_t n = 0; (n = read(pty.master, buffer.data(), buffer.size())) > 0;) {
    out.append(buffer.data(), static_cast<size_t>(n));
  }
  EXPECT_NE(out.find(std::string(terminal::default_colours_query)), std::string::npos);
  EXPECT_NE(out.find("\x1b]11;#0000aa\a"), std::string::npos);
  EXPECT_NE(out.find("\x1b]11;#ffffdd\a"), std::string::npos);
  EXPECT_NE(out.find("\x1b]12;#008000\a"), std::string::npos);
}

enum class Ending { HandBack, Terminate, Crash, Suspend };

// The program's side, in a process of its own: the blue screen, then the
// ending. Never returns.
[[noreturn]] void run_program(int slave, Ending ending) {
  setpgid(0, 0);  // a group of its own, so that a stop really stops it
  TerminalMachine machine(slave, asking_capabilities());
  draw_blue_screen(machine);
  machine.present();
  console::KeyPress key;
  switch (ending) {
    case Ending::HandBack:
      break;
    case Ending::Terminate:
      raise(SIGTERM);
      break;
    case Ending::Crash:
      raise(SIGSEGV);
      break;
    case Ending::Suspend:
      raise(SIGTSTP);
      break;
  }
  machine.take_key(key, console::KeyWait::Poll);  // acts on the signal
  machine.hand_back();
  _exit(0);
}

// Plays the terminal: what the program wrote goes into the model, and the
// model's answers go back as the terminal's input. Waits up to `wait_ms`
// for output; false once the program's side is closed and all it wrote is
// read (the master reads EIO then).
bool play_terminal(int master, vt::Terminal& model, std::string& written, int wait_ms) {
  pollfd p{master, POLLIN, 0};
  if (poll(&p, 1, wait_ms) <= 0) return true;
  std::vector<char> buffer(1 << 16);
  const ssize_t n = read(master, buffer.data(), buffer.size());
  if (n <= 0) return false;
  const std::string bytes(buffer.data(), static_cast<size_t>(n));
  written += bytes;
  model.feed(bytes);
  if (!model.answers.empty()) {
    if (write(master, model.answers.data(), model.answers.size()) < 0) return false;
    model.answers.clear();
  }
  return true;
}

// Plays the terminal until `done` holds, or for 20 seconds at most.
bool play_terminal_until(int master, vt::Terminal& model, std::string& written,
                         const std::function<bool(bool open)>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < give_up) {
    if (done(play_terminal(master, model, written, 10))) return true;
  }
  return false;
}

struct Model {
  const char* name = nullptr;
  bool answers_colours = false;
  bool answers_attributes = false;
  bool ignores_resets = false;
};

// However the run ends, the terminal shows its own colours again, whether
// or not it takes the resets; one that did not answer gets no colour set.
TEST(TerminalMachineColours, EveryEndingSetsBackWhatTheTerminalAnswered) {
  for (const Model& m : {Model{"answers and takes resets", true, true, false},
                         Model{"answers and ignores resets", true, true, true},
                         Model{"answers only the attributes", false, true, true},
                         Model{"answers nothing", false, false, true}}) {
    for (const Ending ending :
         {Ending::HandBack, Ending::Terminate, Ending::Crash, Ending::Suspend}) {
      SCOPED_TRACE(std::string(m.name) + ", ending " + std::to_string(static_cast<int>(ending)));
      Pty pty;
      vt::Terminal model(25, 80);
      model.scrolling_allowed = true;
      model.answers_colour_queries = m.answers_colours;
      model.answers_device_attributes = m.answers_attributes;
      model.ignores_colour_resets = m.ignores_resets;
      std::string written;
      const pid_t program = fork();
      ASSERT_GE(program, 0);
      if (program == 0) run_program(pty.slave, ending);
      close(pty.slave);  // the program's side closes when the program ends
      pty.slave = -1;
      int status = 0;
      bool ended = false;
      auto colours_back = [&] {
        return model.background_shown() == model.own_background &&
               model.cursor_colour_shown() == model.own_cursor_colour &&
               !model.reports_mouse_buttons;
      };
      if (ending == Ending::Suspend) {
        bool stopped = false;
        ASSERT_TRUE(play_terminal_until(
            pty.master, model, written,
            [&](bool) {
              stopped = stopped || waitpid(program, &status, WNOHANG | WUNTRACED) == program;
              return stopped && colours_back();
            }))
            << "stopped: " << stopped << ", background " << model.background_shown();
        ASSERT_TRUE(WIFSTOPPED(status)) << status;
        kill(program, SIGCONT);
      }
      ASSERT_TRUE(play_terminal_until(pty.master, model, written, [&](bool open) {
        ended = ended || waitpid(program, &status, WNOHANG) == program;
        return ended && !open;
      })) << "the program did not end";
      const int expected_signal = ending == Ending::Terminate ? SIGTERM
                                  : ending == Ending::Crash   ? SIGSEGV
                                                              : 0;
      if (expected_signal != 0) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == expected_signal) << status;
      } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      }
      EXPECT_EQ(model.background_shown(), model.own_background);
      EXPECT_EQ(model.cursor_colour_shown(), model.own_cursor_colour);
      EXPECT_FALSE(model.reports_mouse_buttons);
      EXPECT_TRUE(model.faults.empty()) << model.faults.front();
      if (m.answers_colours) {
        EXPECT_NE(written.find("\x1b]11;#0000aa\a"), std::string::npos);
      } else {
        EXPECT_EQ(written.find("\x1b]11;#"), std::string::npos);
        EXPECT_EQ(written.find("\x1b]12;#"), std::string::npos);
        EXPECT_EQ(written.find("\x1b]11;rgb"), std::string::npos);
      }
    }
  }
}

}  // namespace
