// The built program in real X terminals under Xvfb, played with real key
// presses and a real click (XTEST), as a victim meets it: the click on the
// fake screen ends the run, and then the terminal shows its own background
// again and the shell's next read gets only what is typed after the run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.hpp"
#include "tests/support/x_display.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Generous: only a run that is stuck waits this long.
constexpr auto patience = std::chrono::seconds(60);

constexpr uint32_t black = 0x000000;

// The fake screen's blue, in whichever form of it the terminal shows.
bool is_blue(uint32_t colour) { return (colour & 0xE0E000) == 0 && (colour & 0xFF) >= 0x80; }

// Polls `done` until it holds, a few times a second; false at the limit.
bool poll_until(const std::function<bool()>& done) {
  const auto limit = Clock::now() + patience;
  while (!done()) {
    if (Clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

std::string temporary_folder() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
  path += "/quibbletrap-x-terminal-XXXXXX";
  return mkdtemp(path.data()) != nullptr ? path : std::string();
}

struct XTerminal {
  const char* name;
  // The command that opens the terminal on `script`, run by sh.
  std::function<std::vector<std::string>(const std::string& script)> command;
};

// The run in the terminal: a shell script that runs `first`, waits for a
// line, runs the program, notes its status, then reads the shell's next
// line into a file.
std::string write_script(const std::string& folder, const std::string& first) {
  std::string script = folder + "/run.sh";
  std::ofstream out(script);
  out << first << "\n"
      << "tty > '" << folder << "/tty.tmp' && mv '" << folder << "/tty.tmp' '" << folder
      << "/tty'\n"
      << "IFS= read -r go\n"
      << "'" << QUIBBLETRAP_PROGRAM << "'\n"
      << "echo $? > '" << folder << "/status'\n"
      << "IFS= read -r line\n"
      << "printf '%s' \"$line\" > '" << folder << "/line.tmp' && mv '" << folder << "/line.tmp' '"
      << folder << "/line'\n";
  return script;
}

class XTerminalRun {
 public:
  XTerminalRun(const XTerminal& terminal, const std::string& folder, const std::string& first = "")
      : folder_(folder) {
    display_ = support::start_xvfb({"1024x768x24", {}, folder + "/xvfb.log", true}, server_);
    if (display_.empty()) return;
    const std::string runtime = folder + "/runtime";
    mkdir(runtime.c_str(), 0700);
    support::Streams streams;
    streams.err = -1;
    terminal_ =
        support::spawn(terminal.command(write_script(folder, first)),
                       {"DISPLAY=" + display_, "HOME=" + folder, "XDG_RUNTIME_DIR=" + runtime,
                        "LANG=C.UTF-8", "LC_ALL=", "COLORTERM="},
                       streams);
  }
  ~XTerminalRun() {
    support::end_process(terminal_);
    support::end_process(server_);
  }
  XTerminalRun(const XTerminalRun&) = delete;
  XTerminalRun& operator=(const XTerminalRun&) = delete;

  bool started() const { return !display_.empty() && terminal_ > 0; }
  bool has_file(const std::string& name) const {
    return access((folder_ + "/" + name).c_str(), F_OK) == 0;
  }
  std::string file(const std::string& name) const {
    return support::read_file(folder_ + "/" + name);
  }

  // The terminal's visible window, once it has one.
  bool find_window() {
    return poll_until([&] {
      std::istringstream found(
          xdotool({"search", "--onlyvisible", "--pid", std::to_string(terminal_)}));
      for (std::string line; std::getline(found, line);) {
        if (!line.empty()) window_ = line;
      }
      return !window_.empty();
    });
  }

  // A point in the window's lower part, where no text of the run stands.
  uint32_t probe() const {
    const support::Screenshot shot = support::screenshot(display_, window_);
    if (shot.width == 0) return 0xFFFFFFFF;
    return shot.at(shot.width / 2, shot.height * 4 / 5);
  }
  bool probe_shows(const std::function<bool(uint32_t)>& wanted) const {
    return poll_until([&] { return wanted(probe()); });
  }
  bool probe_shows(uint32_t colour) const {
    return probe_shows([colour](uint32_t shown) { return shown == colour; });
  }
  // Whether any pixel of the window is one that `wanted` takes, now.
  bool window_shows(const std::function<bool(uint32_t)>& wanted) const {
    const support::Screenshot shot = support::screenshot(display_, window_);
    return std::any_of(shot.pixels.begin(), shot.pixels.end(), wanted);
  }

  std::string xdotool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return support::capture(argv, {"DISPLAY=" + display_});
  }
  void focus() const { xdotool({"windowfocus", "--sync", window_}); }
  void key(const std::string& name) const { xdotool({"key", name}); }
  void click() const {
    const support::Screenshot shot = support::screenshot(display_, window_);
    xdotool({"mousemove", "--window", window_, std::to_string(shot.width / 2),
             std::to_string(shot.height * 4 / 5)});
    xdotool({"click", "1"});
  }

 private:
  std::string folder_;
  std::string display_;
  std::string window_;
  pid_t server_ = -1;
  pid_t terminal_ = -1;
};

// A folder removed with all it holds, once the programs writing in it end.
struct RemovedAtTheEnd {
  std::string path;
  ~RemovedAtTheEnd() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// Both terminals are set up black on white.
constexpr uint32_t white = 0xFFFFFF;

// konsole's profile for the run, in the run's own home folder.
void write_konsole_profile(const std::string& home) {
  std::string folder = home;
  for (const char* part : {"/.local", "/share", "/konsole"}) {
    folder += part;
    mkdir(folder.c_str(), 0700);
  }
  std::ofstream(folder + "/Light.profile")
      << "[Appearance]\nColorScheme=BlackOnWhite\n\n[General]\nName=Light\nParent=FALLBACK/\n";
}

std::vector<XTerminal> x_terminals() {
  return {
      {"xterm",
       [](const std::string& script) {
         return std::vector<std::string>{
             "xterm", "-tn", "xterm-256color", "-geometry", "80x25", "-bg",
             "white", "-fg", "black",          "-e",        "sh",    script};
       }},
      {"konsole",
       [](const std::string& script) {
         return std::vector<std::string>{"konsole", "--separate", "--nofork", "--profile",
                                         "Light",   "-e",         "sh",       script};
       }},
  };
}

// The victim's click ends the run on the fake screen. Nothing of the click
// is left for the shell (its release report would be the start of the
// shell's next line), and the terminal's own background is back, though
// some terminals take a colour only as #rrggbb when it is set: the part of
// the window where no text of the reveal stands is white again.
TEST(ProgramInXTerminals, TheClickThatEndsTheRunLeavesTheTerminalAsItWas) {
  for (const XTerminal& terminal : x_terminals()) {
    SCOPED_TRACE(terminal.name);
    const std::string folder = temporary_folder();
    ASSERT_FALSE(folder.empty());
    const RemovedAtTheEnd removed{folder};
    write_konsole_profile(folder);
    XTerminalRun run(terminal, folder);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(poll_until([&] { return run.has_file("tty"); })) << "the shell did not start";
    ASSERT_TRUE(run.find_window());
    ASSERT_TRUE(run.probe_shows(white)) << std::hex << "the terminal shows " << run.probe();
    run.focus();
    run.key("Return");  // the script starts the program
    ASSERT_TRUE(run.probe_shows(black)) << "no intro";
    run.key("a");
    ASSERT_TRUE(run.probe_shows(is_blue)) << "no fake screen";
    run.click();
    ASSERT_TRUE(poll_until([&] { return run.has_file("status"); })) << "the click ended no run";
    EXPECT_EQ(run.file("status"), "0\n");
    EXPECT_TRUE(run.probe_shows(white)) << std::hex << "the terminal shows " << run.probe();
    run.key("z");
    run.key("Return");
    ASSERT_TRUE(poll_until([&] { return run.has_file("line"); }));
    EXPECT_EQ(run.file("line"), "z");
  }
}

// A red of the terminal's palette, in whichever shade it shows.
bool is_red(uint32_t colour) {
  return (colour >> 16) >= 0x80 && ((colour >> 8) & 0xFF) < 0x50 && (colour & 0xFF) < 0x50;
}

// What the shell showed before the run is kept in the terminal's history:
// after the end it is off the screen, and scrolling back (Shift+PageUp)
// shows it again.
TEST(ProgramInXTerminals, TheShellsLinesBeforeTheRunAreKeptInTheHistory) {
  for (const XTerminal& terminal : x_terminals()) {
    SCOPED_TRACE(terminal.name);
    const std::string folder = temporary_folder();
    ASSERT_FALSE(folder.empty());
    const RemovedAtTheEnd removed{folder};
    write_konsole_profile(folder);
    XTerminalRun run(terminal, folder, "printf '\\033[41m%40s\\033[m\\r\\n' ''");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(poll_until([&] { return run.has_file("tty"); })) << "the shell did not start";
    ASSERT_TRUE(run.find_window());
    ASSERT_TRUE(poll_until([&] { return run.window_shows(is_red); })) << "no red line";
    run.focus();
    run.key("Return");
    ASSERT_TRUE(run.probe_shows(black)) << "no intro";
    run.key("a");
    ASSERT_TRUE(run.probe_shows(is_blue)) << "no fake screen";
    run.key("b");
    ASSERT_TRUE(poll_until([&] { return run.has_file("status"); })) << "the key ended no run";
    ASSERT_TRUE(poll_until([&] { return !run.window_shows(is_red); }))
        << "the red line is still on the screen";
    for (int page = 0; page < 4; ++page) run.key("shift+Prior");
    EXPECT_TRUE(poll_until([&] { return run.window_shows(is_red); }))
        << "the red line is not in the history";
  }
}

}  // namespace
