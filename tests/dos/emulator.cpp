#include "tests/dos/emulator.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace dos_test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

bool still_running(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

// Surface output with no scaler and no aspect correction shows each dot of
// the emulated display as one pixel in exactly its display colour (channels
// of 00, 55, AA and FF), so a shot is read as it is, with no colour matching.
std::string conf_text(const EmulatorSetup& setup, const std::string& folder) {
  std::ostringstream conf;
  conf << "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\n"
       << "[dosbox]\nmachine=" << setup.machine << "\nmemsize=4\n"
       << "[render]\nframeskip=0\naspect=false\nscaler=none\n"
       << "[cpu]\ncore=normal\ncputype=auto\ncycles=fixed 20000\n"
       << "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\n"
       << "[midi]\nmpu401=none\nmididevice=none\n"
       << "[autoexec]\n@echo off\nmount c \"" << folder << "\"\nc:\n";
  for (const auto& line : setup.autoexec) conf << line << "\n";
  conf << "exit\n";
  return conf.str();
}

// "12.3 s": the time since `start`, in tenths of a second.
std::string seconds_since(steady_clock::time_point start) {
  const auto tenths = std::chrono::duration_cast<milliseconds>(steady_clock::now() - start) / 100;
  return std::to_string(tenths.count() / 10) + "." + std::to_string(tenths.count() % 10) + " s";
}

std::string last_lines(const std::string& path, size_t count) {
  std::vector<std::string> lines;
  std::istringstream text(support::read_file(path));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  std::string last;
  for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
    last += lines[i] + "\n";
  }
  return last.empty() ? "none\n" : last;
}

// The state, kernel wait channel and CPU time of each thread of `pid`, read
// twice a second apart, so that a thread spinning shows as one whose time
// grows.
std::string threads_of(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  const auto sample = [&tasks] {
    std::vector<std::pair<std::string, std::string>> stats;
    std::error_code failed;
    for (const auto& task : fs::directory_iterator(tasks, failed)) {
      stats.emplace_back(task.path().filename().string(),
                         support::read_file(task.path().string() + "/stat"));
    }
    return stats;
  };
  // Fields after the name in parentheses: state first, then utime and stime
  // as the 12th and 13th.
  const auto fields = [](const std::string& stat) {
    std::vector<std::string> after;
    std::istringstream rest(stat.substr(stat.rfind(')') + 1));
    for (std::string field; rest >> field;) after.push_back(field);
    return after;
  };
  const auto cpu_ticks = [](const std::vector<std::string>& after) {
    return after.size() > 12 ? std::stoll(after[11]) + std::stoll(after[12]) : 0;
  };
  const auto before = sample();
  std::this_thread::sleep_for(seconds(1));
  std::ostringstream told;
  for (const auto& [task, stat] : sample()) {
    const std::vector<std::string> after = fields(stat);
    const size_t open = stat.find('(');
    told << "  thread " << task << " " << stat.substr(open, stat.rfind(')') + 1 - open) << " state "
         << (after.empty() ? "?" : after[0]) << ", waiting in "
         << support::read_file((fs::path(tasks) / task / "wchan").string()) << ", CPU ticks "
         << cpu_ticks(after);
    for (const auto& [old_task, old_stat] : before) {
      if (old_task == task)
        told << " (" << cpu_ticks(after) - cpu_ticks(fields(old_stat)) << " in 1 s)";
    }
    told << "\n";
  }
  return told.str();
}

void write_ppm(const Screenshot& shot, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << shot.width << " " << shot.height << "\n255\n";
  for (const uint32_t pixel : shot.pixels) {
    out.put(static_cast<char>(pixel >> 16 & 0xFF));
    out.put(static_cast<char>(pixel >> 8 & 0xFF));
    out.put(static_cast<char>(pixel & 0xFF));
  }
}

}  // namespace

std::string missing_tools() {
  std::string missing;
  for (const char* tool : {"Xvfb", "dosbox", "xdotool", "import"}) {
    if (!support::on_path(tool)) missing += (missing.empty() ? "" : " ") + std::string(tool);
  }
  return missing;
}

std::optional<Emulator> Emulator::start(const EmulatorSetup& setup, std::string& why_not) {
  Emulator emulator;
  char folder_template[] = "/tmp/dosbox-test-XXXXXX";
  if (mkdtemp(folder_template) == nullptr) {
    why_not = "cannot make a folder for drive C:";
    return std::nullopt;
  }
  emulator.folder_ = folder_template;
  fs::create_directory(emulator.folder_ + "/c");
  for (const auto& program : setup.programs) {
    fs::copy_file(program, emulator.folder_ + "/c/" + fs::path(program).filename().string());
  }
  for (const auto& [name, contents] : setup.files) {
    std::ofstream(emulator.folder_ + "/c/" + name, std::ios::binary) << contents;
  }
  std::ofstream(emulator.folder_ + "/dosbox.conf") << conf_text(setup, emulator.folder_ + "/c");

  // No reset when the last client leaves: a server resetting between one
  // xdotool call and DOSBox's start refuses DOSBox.
  support::XvfbSetup xvfb;
  xvfb.options = {"-noreset"};
  xvfb.log = emulator.folder_ + "/xvfb.log";
  emulator.display_ = support::start_xvfb(xvfb, emulator.xvfb_);
  if (emulator.display_.empty()) {
    why_not = "Xvfb did not start";
    return std::nullopt;
  }

  const std::vector<std::string> argv = {"dosbox", "-conf", emulator.folder_ + "/dosbox.conf"};
  std::vector<std::string> env = {"DISPLAY=" + emulator.display_, "SDL_AUDIODRIVER=dummy",
                                  "HOME=" + emulator.folder_};
  // The wall clock runs on from the given time: DOSBox reads the date and
  // time of day from it once, at boot, and paces itself by it.
  if (setup.clock) {
    const auto clock = support::wall_clock_environment(*setup.clock, support::WallClock::runs_on);
    env.insert(env.end(), clock.begin(), clock.end());
  }
  // Its messages go to a file of its own, for the reason when it ends early.
  const std::string log = emulator.folder_ + "/dosbox.log";
  const int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  support::Streams streams;
  streams.out = streams.err = log_fd;
  emulator.dosbox_ = support::spawn(argv, env, streams);
  emulator.started_ = steady_clock::now();
  if (log_fd >= 0) close(log_fd);
  if (emulator.dosbox_ <= 0) {
    why_not = "dosbox could not be run";
    return std::nullopt;
  }
  const auto deadline = steady_clock::now() + seconds(30);
  while (steady_clock::now() < deadline && still_running(emulator.dosbox_)) {
    std::istringstream found(
        capture({"xdotool", "search", "--name", "DOSBox"}, {"DISPLAY=" + emulator.display_}));
    // Keys go to the window with the focus, which it can take once shown.
    if (std::getline(found, emulator.window_) && !emulator.window_.empty() &&
        support::run_to_end({"xdotool", "windowfocus", "--sync", emulator.window_},
                            {"DISPLAY=" + emulator.display_})
            .succeeded) {
      return std::optional<Emulator>(std::move(emulator));
    }
    std::this_thread::sleep_for(milliseconds(200));
  }
  std::ifstream messages(log);
  std::string last_line;
  for (std::string line; std::getline(messages, line);) {
    if (!line.empty()) last_line = line;
  }
  why_not = std::string(still_running(emulator.xvfb_) ? "" : "Xvfb ended; ") + "display " +
            emulator.display_ + ": the DOSBox window did not appear" +
            (last_line.empty() ? std::string() : "; its last message: " + last_line);
  return std::nullopt;
}

Emulator::Emulator(Emulator&& other) noexcept
    : folder_(std::move(other.folder_)),
      display_(std::move(other.display_)),
      window_(std::move(other.window_)),
      xvfb_(other.xvfb_),
      dosbox_(other.dosbox_),
      dosbox_ended_(std::move(other.dosbox_ended_)),
      started_(other.started_),
      keys_sent_(std::move(other.keys_sent_)),
      last_key_(other.last_key_),
      keep_folder_(other.keep_folder_) {
  other.xvfb_ = other.dosbox_ = -1;
  other.folder_.clear();
}

Emulator::~Emulator() { stop(); }

void Emulator::stop() {
  support::end_process(dosbox_);
  support::end_process(xvfb_);
  if (!folder_.empty() && !keep_folder_ && std::getenv("QUIBBLETRAP_KEEP_DOSBOX") == nullptr) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

Screenshot Emulator::screenshot() const { return support::screenshot(display_, window_); }

void Emulator::key(const std::string& keysym) {
  if (!dosbox_running()) {
    throw std::runtime_error("DOSBox had ended before the key " + keysym + ":\n" + evidence());
  }
  // A key goes as the keyboard's own, to the window with the focus, so that
  // the X server stamps its press and release with the time. Events sent
  // straight to the window carry no time, and the emulator takes a release
  // followed by a press of the same key, read together as they are after
  // it was busy, for the key repeating: the second press is lost. The
  // stamps of two keys lie apart by the pause here, at least.
  std::this_thread::sleep_until(last_key_ + milliseconds(5));
  const support::Finished sent =
      support::run_to_end({"xdotool", "key", keysym}, {"DISPLAY=" + display_});
  last_key_ = steady_clock::now();
  keys_sent_ += seconds_since(started_) + ": " + keysym + ", xdotool " + sent.how + "\n";
  if (!sent.succeeded) {
    throw std::runtime_error("the key " + keysym + " did not reach the X server: " + sent.output +
                             "\n" + evidence());
  }
}

void Emulator::stall(bool stopped) const {
  if (dosbox_ > 0) kill(dosbox_, stopped ? SIGSTOP : SIGCONT);
}

bool Emulator::window_shown() const {
  return support::run_to_end({"xdotool", "getwindowname", window_}, {"DISPLAY=" + display_})
      .succeeded;
}

bool Emulator::wait_for_exit(std::chrono::seconds limit) {
  const auto deadline = steady_clock::now() + limit;
  while (steady_clock::now() < deadline) {
    if (!dosbox_running()) return true;
    std::this_thread::sleep_for(milliseconds(100));
  }
  return false;
}

bool Emulator::dosbox_running() {
  if (dosbox_ <= 0) return false;
  int status = 0;
  if (waitpid(dosbox_, &status, WNOHANG) == 0) return true;
  dosbox_ended_ = WIFEXITED(status) ? "with status " + std::to_string(WEXITSTATUS(status))
                                    : "by signal " + std::to_string(WTERMSIG(status));
  dosbox_ = -1;
  return false;
}

std::string Emulator::evidence() {
  keep_folder_ = true;
  std::ostringstream told;
  told << "after " << seconds_since(started_) << ", ";
  if (dosbox_running()) {
    told << "DOSBox (pid " << dosbox_ << ") still runs:\n" << threads_of(dosbox_);
    if (support::on_path("gdb")) {
      told << support::run_to_end({"timeout", "60", "gdb", "-p", std::to_string(dosbox_), "-batch",
                                   "-ex", "thread apply all bt"})
                  .output;
    }
  } else {
    told << "DOSBox has ended " << (dosbox_ended_.empty() ? "unseen" : dosbox_ended_) << "\n";
  }
  told << "Xvfb " << (still_running(xvfb_) ? "still runs" : "has ended") << "\n"
       << "keys sent:\n"
       << (keys_sent_.empty() ? "none\n" : keys_sent_) << "DOSBox's last messages:\n"
       << last_lines(folder_ + "/dosbox.log", 20);
  if (window_shown()) {
    write_ppm(screenshot(), folder_ + "/shot.ppm");
    told << "a shot of its window is in " << folder_ << "/shot.ppm\n";
  }
  told << "drive C: is kept in " << folder_ << "/c\n";
  return told.str();
}

bool Emulator::holds_open(const std::string& name) const {
  if (dosbox_ <= 0) return false;
  std::error_code failed;
  const fs::path file = fs::weakly_canonical(folder_ + "/c/" + name, failed);
  for (const auto& descriptor :
       fs::directory_iterator("/proc/" + std::to_string(dosbox_) + "/fd", failed)) {
    std::error_code unreadable;
    if (fs::read_symlink(descriptor.path(), unreadable) == file) return true;
  }
  return false;
}

std::string Emulator::read_file(const std::string& name) const {
  return support::read_file(folder_ + "/c/" + name);
}

}  // namespace dos_test
