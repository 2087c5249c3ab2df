/*
 * Runs the Windows program under wine on an X display of its own and works it from outside through
 * command-line tools. Starting a session makes a temporary folder with a copy of the wine prefix,
 * then brings up the X server, the wine server and the program in that order, and hands the
 * session over once the program's window is visible. Later calls reach the program through the
 * stored display name and prefix, and look its window up afresh, so a window that has gone shows
 * as an empty result. The session owns the processes, the folder and any open pipe end: a move
 * passes them on, and stopping ends the processes before the folder is removed.
 */
#include "tests/windows/wine_session.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/process.hpp"
#include "tests/support/wall_clock.hpp"
#include "tests/windows/pe_file.hpp"

// Last: Xlib's macros (None, Status, Bool) would reach the headers after it.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace windows_test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;
using support::capture;

// Limits on a hang, not speed goals: a shared machine may be slow.
constexpr seconds window_patience{120};

// The files wine writes in place: each copy of the prefix gets its own, so
// that no run writes through a hard link into the shared prefix.
constexpr const char* written_in_place[] = {"system.reg", "user.reg", "userdef.reg",
                                            ".update-timestamp"};

// No auto-repeat: on a busy machine a key's release can come late, and the
// repeats would be key presses of their own. No reset: the server would
// otherwise reset whenever its last client (an xdotool or an import) leaves,
// and refuse wine if it connects just then.
std::string start_xvfb(const WineSetup& setup, pid_t& xvfb) {
  support::XvfbSetup xvfb_setup;
  xvfb_setup.screen =
      std::to_string(setup.screen_width) + "x" + std::to_string(setup.screen_height) + "x24";
  // Both times are in milliseconds, so a held key would first repeat after an hour. hold_key sets
  // a faster rate where repeats are wanted.
  xvfb_setup.options = {"-noreset", "-ardelay", "3600000", "-arinterval", "3600000"};
  return support::start_xvfb(xvfb_setup, xvfb);
}

// Each wine command of a session needs the same prefix, because wine keeps one server per prefix:
// this is how "wineserver -k" in stop finds the right one. The empty override turns off mscoree
// and mshtml, so wine does not offer to install Mono or Gecko. start looks for the exact text
// "WINEDEBUG=-all" to switch tracing on, so change the two together.
std::vector<std::string> wine_environment(const std::string& prefix, const std::string& display) {
  return {"WINEPREFIX=" + prefix, "WINEDEBUG=-all",
          "WINEDLLOVERRIDES=mscoree,mshtml=", "DISPLAY=" + display};
}

// A copy of the suite's prefix that costs almost nothing: hard links, but
// its own copies of the files wine rewrites in place.
void copy_prefix(const std::string& from, const std::string& to) {
  // Only the parent is made: if `to` itself existed, cp would put the copy inside it, one level
  // too deep.
  fs::create_directories(fs::path(to).parent_path());
  if (std::system(("cp -al '" + from + "' '" + to + "'").c_str()) != 0) {
    throw std::runtime_error("cannot copy the wine prefix " + from);
  }
  for (const char* name : written_in_place) {
    const fs::path file = fs::path(to) / name;
    if (!fs::exists(file)) continue;
    // Removing drops only this name of the hard-linked file; the shared prefix keeps its own.
    // copy_file would also refuse to write to a file that exists.
    fs::remove(file);
    fs::copy_file(fs::path(from) / name, file);
  }
}

// Names the functions to trace in a prefix's user registry: wine's relay
// trace then records only their calls.
void trace_only(const std::string& prefix, const std::vector<std::string>& functions) {
  // The registry is edited as plain text, which works only while no wine server runs on the
  // prefix: a server holds the registry in memory and writes it back over the file. The prefix
  // must already be a copy with its own user.reg, as the file is rewritten in place.
  const std::string file = prefix + "/user.reg";
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  in.close();
  std::string list;
  for (const std::string& function : functions) list += (list.empty() ? "" : ";") + function;
  std::string registry = text.str();
  // The registry file doubles its backslashes, so the text searched for is
  // [Software\\Wine\\Debug], and the literal doubles them once more.
  const std::string section = "[Software\\\\Wine\\\\Debug]";
  const auto at = registry.find(section);
  const std::string entry = "\"RelayInclude\"=\"" + list + "\"\n";
  if (at == std::string::npos) {
    registry += "\n" + section + " 0\n" + entry;
  } else {
    // The heading line goes on after the bracket, so the entry goes in after the next line end, as
    // the first value of the section. For functions A and B it reads "RelayInclude"="A;B".
    registry.insert(registry.find('\n', at) + 1, entry);
  }
  std::ofstream(file, std::ios::trunc) << registry;
}

}  // namespace

std::string exe_path() { return QUIBBLETRAP_WINDOWS_EXE; }
std::string base_prefix() { return QUIBBLETRAP_WINE_PREFIX; }

// A missing tool or display driver gives nullopt with the reason in `why_not`, so a caller can
// tell it from a failure; what goes wrong after these checks throws. `session` takes hold of each
// process and the folder as they are made, so on a throw its destructor clears up whatever exists
// by then.
std::optional<WineSession> WineSession::start(const WineSetup& setup, std::string& why_not) {
  for (const char* tool : {"wine", "wineserver", "Xvfb", "xdotool", "import"}) {
    if (!support::on_path(tool)) {
      why_not = std::string(tool) + " is not installed";
      return std::nullopt;
    }
  }
  if (!setup.monitors.empty()) {
    why_not = dummy_display_missing();
    if (!why_not.empty()) return std::nullopt;
  }
  if (!fs::exists(base_prefix() + "/system.reg")) {
    throw std::runtime_error("the suite's wine prefix is missing: " + base_prefix());
  }

  WineSession session;
  session.setup_ = setup;
  // mkdtemp writes the unique name over the six X's, so this must be a writable array and not a
  // pointer to a literal.
  char folder_template[] = "/tmp/quibbletrap-wine-XXXXXX";
  if (mkdtemp(folder_template) == nullptr) throw std::runtime_error("cannot make a folder");
  session.folder_ = folder_template;
  session.prefix_ = session.folder_ + "/prefix";
  copy_prefix(base_prefix(), session.prefix_);
  // This has to come before the wine server starts, which reads the registry from the prefix.
  if (!setup.traced_calls.empty()) trace_only(session.prefix_, setup.traced_calls);

  if (setup.monitors.empty()) {
    session.display_ = start_xvfb(setup, session.x_server_);
    if (session.display_.empty()) throw std::runtime_error("Xvfb did not start");
  } else {
    session.display_ = start_dummy_display(setup.monitors, setup.pointer_monitor, session.folder_,
                                           session.x_server_);
  }
  const auto env = wine_environment(session.prefix_, session.display_);
  if (!setup.keyboard_layout.empty()) {
    // The layout is set before wine starts, so the program finds it in place from its first key.
    capture({"setxkbmap", "-display", session.display_, "-layout", setup.keyboard_layout});
  }

  // The server is started first, outside the frozen clock, so that only the
  // program and the processes it starts see the set time. It stays for a
  // while with no client, long enough for the program to connect, and never
  // forever. It runs on in the background, so it must not hold a pipe of
  // ours open.
  pid_t server = support::spawn({"wineserver", "-p30"}, env);
  // The command returns once the server has gone to the background, so this wait both reaps it and
  // makes sure the server is there before the program starts. The server stays for 30 seconds
  // without a client.
  if (server > 0) waitpid(server, nullptr, 0);

  std::vector<std::string> program_env = env;
  if (!setup.traced_calls.empty()) {
    // The relay trace goes to standard error and so into wine.log, where calls() reads it. Wine
    // applies the list from left to right, so +relay has to follow -all.
    std::replace(program_env.begin(), program_env.end(), std::string("WINEDEBUG=-all"),
                 std::string("WINEDEBUG=-all,+relay"));
  }
  if (setup.clock) {
    // The date is the same in every run; the setup gives only the time of day.
    const auto clock =
        support::wall_clock_environment({2031, 6, 2, setup.clock->hour, setup.clock->minute,
                                         setup.clock->second, setup.clock->hundredths},
                                        support::WallClock::stands_still);
    program_env.insert(program_env.end(), clock.begin(), clock.end());
  }
  support::Streams streams;
  // Input bytes come first, through a pipe or from a file; the silent pipe counts only when no
  // bytes are given. With none of them, `streams.in` keeps its default.
  if (setup.stdin_bytes && setup.stdin_through_pipe) {
    int ends[2];
    // Close-on-exec keeps the write end out of the program. If the program inherited it, the pipe
    // would still have a writer and the program would never read an end of input.
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    // A few bytes fit in the pipe at once; its end then follows them.
    if (write(ends[1], setup.stdin_bytes->data(), setup.stdin_bytes->size()) !=
        static_cast<ssize_t>(setup.stdin_bytes->size())) {
      throw std::runtime_error("cannot fill the pipe");
    }
    close(ends[1]);
    streams.in = ends[0];
  } else if (setup.stdin_bytes) {
    const std::string input = session.folder_ + "/stdin";
    std::ofstream(input, std::ios::binary) << *setup.stdin_bytes;
    streams.in = open(input.c_str(), O_RDONLY);
  } else if (setup.stdin_silent_pipe) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    streams.in = ends[0];
    // The session keeps the write end open and never writes to it, so a read in the program waits
    // instead of meeting the end of input.
    session.silent_pipe_ = ends[1];
  }
  streams.out = open((session.folder_ + "/stdout").c_str(), O_WRONLY | O_CREAT, 0600);
  streams.err = open((session.folder_ + "/wine.log").c_str(), O_WRONLY | O_CREAT, 0600);
  session.wine_ = support::spawn({"wine", exe_path()}, program_env, streams);
  // The program has its own copies of these descriptors by now; the parent's are not needed to
  // read the files later.
  if (streams.in >= 0) close(streams.in);
  close(streams.out);
  close(streams.err);
  if (session.wine_ <= 0) throw std::runtime_error("wine could not be run");

  const auto deadline = steady_clock::now() + window_patience;
  while (steady_clock::now() < deadline) {
    if (session.window()) return std::optional<WineSession>(std::move(session));
    int status = 0;
    // Anything but 0 means there is no running child left to wait for. The process id is dropped
    // at once, because a reaped id may be given to another process and stop must not signal that
    // one. The status in the message is the raw wait status: exit code 3 shows as 768, which is 3
    // * 256.
    if (waitpid(session.wine_, &status, WNOHANG) != 0) {
      session.wine_ = -1;
      throw std::runtime_error("the program ended with status " + std::to_string(status) +
                               " before its window appeared; wine said:\n" + session.log());
    }
    std::this_thread::sleep_for(milliseconds(100));
  }
  throw std::runtime_error("the program's window did not appear; wine said:\n" + session.log());
}

WineSession::WineSession(WineSession&& other) noexcept
    : setup_(std::move(other.setup_)),
      folder_(std::move(other.folder_)),
      prefix_(std::move(other.prefix_)),
      display_(std::move(other.display_)),
      x_server_(other.x_server_),
      wine_(other.wine_),
      silent_pipe_(other.silent_pipe_),
      status_(other.status_) {
  // The moved-from session is destroyed as well and runs stop(), so it must no longer hold the
  // process ids, the pipe end or the folder, or it would end the processes and delete the files
  // now in use.
  other.x_server_ = other.wine_ = other.silent_pipe_ = -1;
  other.folder_.clear();
}

WineSession::~WineSession() { stop(); }

// The order matters: the wine server goes first, taking the prefix's processes with it while their
// display still exists, then the X server, and the folder last, when nothing should be writing
// into it. With QUIBBLETRAP_KEEP_WINE set to any value the folder stays, logs included.
void WineSession::stop() {
  if (!prefix_.empty() && !display_.empty()) {
    pid_t server = support::spawn({"wineserver", "-k"}, wine_environment(prefix_, display_));
    if (server > 0) waitpid(server, nullptr, 0);
  }
  support::end_process(wine_);
  support::end_process(x_server_);
  if (silent_pipe_ >= 0) close(silent_pipe_);
  if (!folder_.empty() && std::getenv("QUIBBLETRAP_KEEP_WINE") == nullptr) {
    // The overload with an error code does not throw on a failed removal, which matters because
    // the destructor comes through here.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

std::string WineSession::run_xdotool(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return capture(argv, {"DISPLAY=" + display_});
}

// The program's window by either of its names; the covers of other
// monitors have none.
std::string WineSession::window_id() const {
  // The anchors demand the whole title, so a longer one that merely contains either name does not
  // match. A window that is not mapped counts as no window.
  std::istringstream found(
      run_xdotool({"search", "--onlyvisible", "--name", "^(Quibbletrap|Windows)$"}));
  // xdotool prints one id a line; the first is taken, and no match leaves the id empty.
  std::string id;
  std::getline(found, id);
  return id;
}

std::string WineSession::title() const {
  const std::string id = window_id();
  if (id.empty()) return "";
  std::istringstream named(run_xdotool({"getwindowname", id}));
  std::string name;
  std::getline(named, name);
  return name;
}

std::vector<uint32_t> WineSession::window_numbers(const std::string& name) const {
  const std::string id = window_id();
  if (id.empty()) return {};
  // Printed as "NAME 1, 2, 3".
  std::string text = capture({"xprop", "-id", id, "-notype", "-f", name, "32c", " $0+", name},
                             {"DISPLAY=" + display_});
  std::vector<uint32_t> numbers;
  // A property that is not set is reported in another form, without a space straight after the
  // name, and gives an empty list here.
  if (text.compare(0, name.size() + 1, name + " ") != 0) return numbers;
  std::istringstream list(text.substr(name.size() + 1));
  for (std::string item; std::getline(list, item, ',');) {
    // stoul skips the space after each comma and stops at the line end, so " 2" and "3\n" read as
    // 2 and 3.
    numbers.push_back(static_cast<uint32_t>(std::stoul(item)));
  }
  return numbers;
}

std::optional<Geometry> WineSession::window() const {
  const std::string id = window_id();
  if (id.empty()) return std::nullopt;
  // --shell prints X=, Y=, WIDTH= and HEIGHT= lines.
  std::istringstream shell(run_xdotool({"getwindowgeometry", "--shell", id}));
  Geometry geometry;
  // HEIGHT is the last of the four lines, so seeing it means the others have been read. If the
  // window goes between the search and this query, the line never comes and the answer is nullopt,
  // not a half-filled geometry.
  bool complete = false;
  for (std::string line; std::getline(shell, line);) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const int value = std::atoi(line.c_str() + equals + 1);
    if (name == "X") geometry.x = value;
    if (name == "Y") geometry.y = value;
    if (name == "WIDTH") geometry.width = value;
    if (name == "HEIGHT") {
      geometry.height = value;
      complete = true;
    }
  }
  if (!complete) return std::nullopt;
  return geometry;
}

// Passing nullopt waits for the window to disappear, since two empty optionals compare equal.
bool WineSession::wait_for_window(const std::optional<Geometry>& geometry,
                                  std::chrono::milliseconds limit) const {
  const auto deadline = steady_clock::now() + limit;
  while (steady_clock::now() < deadline) {
    if (window() == geometry) return true;
    std::this_thread::sleep_for(milliseconds(100));
  }
  return false;
}

// Setting the focus is only a request, so it is repeated until the server names this window as the
// focused one. The id is looked up again each round in case the window was replaced. After 20
// seconds the id is returned even if the focus never came; it is empty when there is no window.
std::string WineSession::focus() const {
  const auto deadline = steady_clock::now() + seconds(20);
  std::string id = window_id();
  while (!id.empty() && steady_clock::now() < deadline) {
    run_xdotool({"windowfocus", id});
    std::istringstream focused(run_xdotool({"getwindowfocus"}));
    std::string now;
    if (std::getline(focused, now) && now == id) break;
    std::this_thread::sleep_for(milliseconds(50));
    id = window_id();
  }
  return id;
}

void WineSession::key(const std::string& keysym) const {
  focus();
  // Without a --window argument xdotool sends the key through the XTEST extension, like a real
  // keyboard, to whichever window has the focus. That is why focus() comes first.
  run_xdotool({"key", keysym});
}

// Unlike key, this leaves the focus where it is, so the key may go to a window other than the
// program's.
void WineSession::key_to_whatever_has_the_keyboard(const std::string& keysym) const {
  run_xdotool({"key", keysym});
}

void WineSession::keys(const std::vector<std::string>& keysyms,
                       std::chrono::milliseconds apart) const {
  focus();
  // One xdotool call types the whole list, so the gap between keys does not include the cost of
  // starting a process for each.
  std::vector<std::string> arguments = {"key", "--delay", std::to_string(apart.count())};
  arguments.insert(arguments.end(), keysyms.begin(), keysyms.end());
  run_xdotool(arguments);
}

void WineSession::hold_key(const std::string& keysym, std::chrono::milliseconds held) const {
  // The server was started with no auto-repeat; this key repeats after a
  // quarter of a second, 20 times a second.
  if (!support::on_path("xset")) throw std::runtime_error("xset is not installed");
  // The rate belongs to the X server and stays in force for the rest of the session. A key held
  // for one second repeats about 15 times after its first press: (1000 - 250) / 50.
  capture({"xset", "r", "rate", "250", "20"}, {"DISPLAY=" + display_});
  focus();
  run_xdotool({"keydown", keysym});
  std::this_thread::sleep_for(held);
  run_xdotool({"keyup", keysym});
}

void WineSession::keys_while_stopped(const std::vector<std::string>& keysyms) const {
  // The focus is settled while the program can still respond to it. The keys then pile up while it
  // is stopped, and it finds them all waiting when it goes on.
  const std::string id = focus();
  const pid_t program = std::atoi(run_xdotool({"getwindowpid", id}).c_str());
  // atoi gives 0 when no number was printed, and kill with process id 0 would stop the test's own
  // process group.
  if (program <= 0) throw std::runtime_error("the window names no process");
  kill(program, SIGSTOP);
  std::vector<std::string> arguments = {"key"};
  arguments.insert(arguments.end(), keysyms.begin(), keysyms.end());
  run_xdotool(arguments);
  kill(program, SIGCONT);
}

void WineSession::move_pointer_across() const {
  const auto at = window();
  if (!at) return;
  // Nine points run from the top left corner to just past the bottom right one. Multiplying before
  // dividing keeps the last point exact: a width of 805 ends at 805, where 805 / 8 * 8 would give
  // 800.
  for (int step = 0; step <= 8; ++step) {
    run_xdotool({"mousemove", std::to_string(at->x + at->width * step / 8),
                 std::to_string(at->y + at->height * step / 8)});
  }
}

void WineSession::click(int button) const {
  const auto at = window();
  if (!at) return;
  run_xdotool({"mousemove", std::to_string(at->x + at->width / 2),
               std::to_string(at->y + at->height / 2), "click", std::to_string(button)});
}

// The position is in screen coordinates, not relative to the window as the centre used by click
// is.
void WineSession::click_at(int x, int y, int button) const {
  run_xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

void WineSession::resize_window(int width, int height) const {
  const std::string id = window_id();
  // This only asks for the size and does not wait for it; wait_for_window can tell when it has
  // been taken.
  if (!id.empty()) run_xdotool({"windowsize", id, std::to_string(width), std::to_string(height)});
}

void WineSession::request_close() const {
  // Without /f, taskkill asks the program's windows to close and does not end the process by
  // force, so the program may still refuse or take its time. The wait below is for taskkill alone;
  // wait_for_exit follows the program itself.
  pid_t taskkill = support::spawn({"wine", "taskkill", "/im", "quibbletrap.exe"},
                                  wine_environment(prefix_, display_));
  if (taskkill > 0) waitpid(taskkill, nullptr, 0);
}

Screenshot WineSession::screenshot() const { return support::screenshot(display_, "root"); }

// A program can hide the pointer by giving it a fully transparent image, so one pixel with a
// nonzero alpha byte counts as shown: 0xFF000000, opaque black, does, and 0 does not.
bool WineSession::pointer_shown() const {
  Display* display = XOpenDisplay(display_.c_str());
  if (display == nullptr) throw std::runtime_error("cannot open the X display " + display_);
  XFixesCursorImage* cursor = XFixesGetCursorImage(display);
  bool shown = false;
  if (cursor != nullptr) {
    const size_t count = static_cast<size_t>(cursor->width) * cursor->height;
    // XFixes hands each ARGB pixel in an unsigned long.
    for (size_t i = 0; i < count && !shown; ++i) shown = (cursor->pixels[i] & 0xFF000000UL) != 0;
    XFree(cursor);
  }
  // The display is closed before the throw below so that the connection is not left open; `cursor`
  // is only compared with null after it was freed.
  XCloseDisplay(display);
  if (cursor == nullptr) throw std::runtime_error("the X server gives no pointer image");
  return shown;
}

void WineSession::point_at_window() const {
  const auto at = window();
  if (!at) return;
  run_xdotool(
      {"mousemove", std::to_string(at->x + at->width / 2), std::to_string(at->y + at->height / 2)});
}

// The trace prints "0024:Call user32.SetForegroundWindow(00020052)
// ret=140003e71" for every process of the prefix, wine's own included: a
// call is the program's when it returns into the program's image, which
// wine loads where the image asks.
std::vector<TracedCall> WineSession::calls() const {
  // Only a session started with traced calls has such lines in its log; otherwise the result is
  // empty.
  const PeFile program(exe_path());
  std::vector<TracedCall> found;
  std::istringstream log(this->log());
  for (std::string line; std::getline(log, line);) {
    const auto call = line.find(":Call ");
    if (call == std::string::npos) continue;
    const auto open = line.find('(', call);
    // The search is for the whole ") ret=" because an argument printed as text may contain a
    // closing bracket of its own.
    const auto close = line.find(") ret=", call);
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    const uint64_t returns_to = std::stoull(line.substr(close + 6), nullptr, 16);
    // Subtracting the base after the first test avoids a sum of base and size that could overflow.
    // With a base of 140000000, the address 140003e71 lies 3e71 (hexadecimal) into the image and
    // is kept if the image is larger than that.
    if (returns_to < program.image_base() ||
        returns_to - program.image_base() >= program.image_size()) {
      continue;
    }
    const std::string qualified = line.substr(call + 6, open - call - 6);
    // The last dot is the one that counts, since a module name may hold a dot too. The line above
    // gives the name SetForegroundWindow and the arguments "00020052".
    const auto dot = qualified.rfind('.');
    found.push_back({dot == std::string::npos ? qualified : qualified.substr(dot + 1),
                     line.substr(open + 1, close - open - 1)});
  }
  return found;
}

bool WineSession::change_display(int number, int width, int height) const {
  // The device name for number 2 comes out as \\.\DISPLAY2. The helper runs in the session's own
  // prefix, and only a normal exit with code 0 counts as success.
  pid_t change = support::spawn(
      {"wine", QUIBBLETRAP_CHANGE_DISPLAY_EXE, "\\\\.\\DISPLAY" + std::to_string(number),
       std::to_string(width), std::to_string(height)},
      wine_environment(prefix_, display_));
  int status = -1;
  if (change > 0) waitpid(change, &status, 0);
  return change > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<int> WineSession::wait_for_exit(std::chrono::seconds limit) {
  // A process can be waited for only once, so later calls get the remembered exit code.
  if (status_) return status_;
  const auto deadline = steady_clock::now() + limit;
  while (steady_clock::now() < deadline && wine_ > 0) {
    int status = 0;
    if (waitpid(wine_, &status, WNOHANG) == wine_) {
      wine_ = -1;
      // A program ended by a signal has no exit code, so the result is nullopt, as on a time-out;
      // later calls then return at once, because `wine_` no longer names a process.
      if (WIFEXITED(status)) status_ = WEXITSTATUS(status);
      return status_;
    }
    std::this_thread::sleep_for(milliseconds(100));
  }
  return std::nullopt;
}

std::string WineSession::output() const { return read_file("stdout"); }

std::string WineSession::log() const { return read_file("wine.log"); }

// The file is read anew on each call, so while the program runs this gives what has been written
// so far.
std::string WineSession::read_file(const std::string& name) const {
  return support::read_file(folder_ + "/" + name);
}

}  // namespace windows_test
