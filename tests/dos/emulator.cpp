#include "tests/dos/emulator.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
            int stdout_fd = -1, int stderr_fd = -1) {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
  for (const auto& e : extra_env) env_strings.push_back(e);
  std::vector<char*> env, args;
  for (auto& e : env_strings) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  for (auto& a : argv_copy) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int null_fd = open("/dev/null", O_RDWR);
  posix_spawn_file_actions_adddup2(&actions, null_fd, 0);
  posix_spawn_file_actions_adddup2(&actions, stdout_fd >= 0 ? stdout_fd : null_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, stderr_fd >= 0 ? stderr_fd : null_fd, 2);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(null_fd);
  return pid;
}

}  // namespace

std::string capture(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  const pid_t pid = spawn(argv, env, pipe_fds[1]);
  close(pipe_fds[1]);
  std::string out;
  char buffer[65536];
  for (ssize_t n = 0; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(pipe_fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return out;
}

std::string missing_tools() {
  std::string missing;
  const char* path = std::getenv("PATH");
  for (const char* tool : {"Xvfb", "dosbox", "xdotool", "import"}) {
    bool found = false;
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; !found && std::getline(folders, folder, ':');) {
      found = !folder.empty() && access((folder + "/" + tool).c_str(), X_OK) == 0;
    }
    if (!found) missing += (missing.empty() ? "" : " ") + std::string(tool);
  }
  if (access(QUIBBLETRAP_FAKETIME_LIBRARY, R_OK) != 0) {
    missing += (missing.empty() ? "" : " ") + std::string("libfaketime");
  }
  return missing;
}

namespace {

bool still_running(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

// The clock library keeps a semaphore and a shared counter named after the
// process's pid, and leaves them behind when the process is killed; a later
// process with the same pid would then fail to start its clock.
void remove_clock_files(pid_t pid) {
  const std::string id = std::to_string(pid);
  std::error_code ignored;
  fs::remove("/dev/shm/sem.faketime_sem_" + id, ignored);
  fs::remove("/dev/shm/faketime_shm_" + id, ignored);
}

void end(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 50 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  remove_clock_files(pid);
  pid = -1;
}

bool display_answers(const std::string& display, pid_t server) {
  for (int i = 0; i < 25 && still_running(server); ++i) {
    if (!capture({"xdotool", "getdisplaygeometry"}, {"DISPLAY=" + display}).empty()) {
      return still_running(server);
    }
    std::this_thread::sleep_for(milliseconds(100));
  }
  return false;
}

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

  // Xvfb writes the display number it chose to the pipe given as -displayfd.
  // Two starting at once may pick the same number, and the loser exits, so
  // a failed start is tried again.
  std::string number;
  for (int attempt = 0; attempt < 5 && number.empty(); ++attempt) {
    end(emulator.xvfb_);
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
      why_not = "cannot make a pipe";
      return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int null_fd = open("/dev/null", O_RDWR);
    posix_spawn_file_actions_adddup2(&actions, null_fd, 0);
    posix_spawn_file_actions_adddup2(&actions, null_fd, 1);
    const int xvfb_log =
        open((emulator.folder_ + "/xvfb.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, xvfb_log, 2);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 3);
    // No reset when the last client leaves: a server resetting between
    // one xdotool call and DOSBox's start refuses DOSBox.
    std::vector<std::string> argv = {"Xvfb",       "-displayfd", "3",   "-screen", "0",
                                     "800x600x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawnp(&emulator.xvfb_, "Xvfb", &actions, nullptr, args.data(), environ) != 0) {
      emulator.xvfb_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(null_fd);
    close(xvfb_log);
    close(pipe_fds[1]);
    char c = 0;
    while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(pipe_fds[0]);
    if (emulator.xvfb_ <= 0) break;
    // A server that lost the race for the number may still have written it
    // before it gave up: the display must answer, from our own server.
    if (!number.empty() && !display_answers(":" + number, emulator.xvfb_)) number.clear();
    if (number.empty()) std::this_thread::sleep_for(milliseconds(100 * (attempt + 1)));
  }
  if (emulator.xvfb_ <= 0 || number.empty()) {
    why_not = "Xvfb did not start";
    return std::nullopt;
  }
  emulator.display_ = ":" + number;

  const std::vector<std::string> argv = {"dosbox", "-conf", emulator.folder_ + "/dosbox.conf"};
  std::vector<std::string> env = {"DISPLAY=" + emulator.display_, "SDL_AUDIODRIVER=dummy",
                                  "HOME=" + emulator.folder_};
  // The clock library is preloaded on its own, starting at the given time and
  // running from there. (The faketime wrapper would leave a semaphore behind
  // whenever it is killed, and fail a later run that gets its pid.)
  if (!setup.clock.empty()) {
    env.push_back(std::string("LD_PRELOAD=") + QUIBBLETRAP_FAKETIME_LIBRARY);
    env.push_back("FAKETIME=@" + setup.clock);
  }
  // Its messages go to a file of its own, for the reason when it ends early.
  const std::string log = emulator.folder_ + "/dosbox.log";
  const int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  emulator.dosbox_ = spawn(argv, env, log_fd, log_fd);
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
  end(dosbox_);
  end(xvfb_);
  if (!folder_.empty() && std::getenv("QUIBBLETRAP_KEEP_DOSBOX") == nullptr) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

Screenshot Emulator::screenshot() const {
  const std::string ppm =
      capture({"import", "-window", window_, "-depth", "8", "ppm:-"}, {"DISPLAY=" + display_});
  Screenshot shot;
  std::istringstream in(ppm);
  std::string magic;
  int max_value = 0;
  in >> magic >> shot.width >> shot.height >> max_value;
  in.get();
  if (magic != "P6" || max_value != 255) return {};
  shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
  in.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
  if (!in) return {};
  return shot;
}

void Emulator::key(const std::string& keysym) const {
  capture({"xdotool", "key", "--window", window_, keysym}, {"DISPLAY=" + display_});
}

bool Emulator::wait_for_exit(std::chrono::seconds limit) {
  const auto deadline = steady_clock::now() + limit;
  while (steady_clock::now() < deadline) {
    if (!still_running(dosbox_)) {
      remove_clock_files(dosbox_);
      dosbox_ = -1;
      return true;
    }
    std::this_thread::sleep_for(milliseconds(100));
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
