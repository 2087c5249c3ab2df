#include "tests/dos/emulator.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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
  if (log_fd >= 0) close(log_fd);
  if (emulator.dosbox_ <= 0) {
    why_not = "dosbox could not be run";
    return std::nullopt;
  }
  const auto deadline = steady_clock::now() + seconds(30);
  while (steady_clock::now() < deadline && still_running(emulator.dosbox_)) {
    std::istringstream found(
        capture({"xdotool", "search", "--name", "DOSBox"}, {"DISPLAY=" + emulator.display_}));
    if (std::getline(found, emulator.window_) && !emulator.window_.empty()) {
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
      dosbox_(other.dosbox_) {
  other.xvfb_ = other.dosbox_ = -1;
  other.folder_.clear();
}

Emulator::~Emulator() { stop(); }

void Emulator::stop() {
  support::end_process(dosbox_);
  support::end_process(xvfb_);
  if (!folder_.empty() && std::getenv("QUIBBLETRAP_KEEP_DOSBOX") == nullptr) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

Screenshot Emulator::screenshot() const { return support::screenshot(display_, window_); }

void Emulator::key(const std::string& keysym) const {
  capture({"xdotool", "key", "--window", window_, keysym}, {"DISPLAY=" + display_});
}

bool Emulator::wait_for_exit(std::chrono::seconds limit) {
  const auto deadline = steady_clock::now() + limit;
  while (steady_clock::now() < deadline) {
    if (!still_running(dosbox_)) {
      dosbox_ = -1;
      return true;
    }
    std::this_thread::sleep_for(milliseconds(100));
  }
  return false;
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
  std::ifstream in(folder_ + "/c/" + name, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace dos_test
