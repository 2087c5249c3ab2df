/*
 * Starts programs with posix_spawnp, reads what they write and reports how they ended. spawn
 * builds the environment and the descriptors and returns without waiting for the program's end;
 * run_reading adds a pipe and a wait, and capture and run_to_end shape its result. A process
 * started through spawn itself stays the caller's to reap, which end_process does. The last two
 * functions look at PATH and at files and start nothing.
 */
#include "tests/support/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace support {

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
            const Streams& streams) {
  // An added variable replaces one of the same name: a program reads the
  // first it finds.
  auto added = [&](const std::string& variable) {
    const size_t name_end = variable.find('=');
    for (const std::string& e : extra_env) {
      // Whole names are compared, without the '=': "TERM=dumb" replaces "TERM=xterm" but leaves
      // "TERMINFO=x" in place.
      if (e.compare(0, e.find('='), variable, 0, name_end) == 0) return true;
    }
    return false;
  };
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!added(*e)) env_strings.emplace_back(*e);
  }
  for (const auto& e : extra_env) env_strings.push_back(e);
  // These pointers lead into env_strings and argv_copy, so neither may change before posix_spawnp
  // returns. The null at the end of each list marks where it stops.
  std::vector<char*> env, args;
  for (auto& e : env_strings) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  for (auto& a : argv_copy) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int null_fd = open("/dev/null", O_RDWR);
  posix_spawn_file_actions_adddup2(&actions, streams.in >= 0 ? streams.in : null_fd, 0);
  posix_spawn_file_actions_adddup2(&actions, streams.out >= 0 ? streams.out : null_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, streams.err >= 0 ? streams.err : null_fd, 2);
  if (streams.fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, streams.fd3, 3);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(null_fd);
  return pid;
}

namespace {

// Runs `argv` to its end with its standard output, and its error too when
// `with_errors`, read into `output`; its wait status, or -1 when it did not
// start.
int run_reading(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                bool with_errors, std::string& output) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  Streams streams;
  streams.out = pipe_fds[1];
  if (with_errors) streams.err = pipe_fds[1];
  const pid_t pid = spawn(argv, env, streams);
  // The read below ends only when no write end is open, so this copy has to go first. Reading to
  // the end before waitpid keeps a program with much output from blocking on a full pipe.
  close(pipe_fds[1]);
  char buffer[65536];
  for (ssize_t n = 0; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
  close(pipe_fds[0]);
  int status = -1;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return status;
}

}  // namespace

std::string capture(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::string out;
  run_reading(argv, env, false, out);
  return out;
}

Finished run_to_end(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  Finished finished;
  const int status = run_reading(argv, env, true, finished.output);
  // Checked before the macros, which would decode -1 as a real status. Exit code 3 gives "status
  // 3", a death by SIGKILL "signal 9".
  if (status == -1) {
    finished.how = "not started";
  } else if (WIFEXITED(status)) {
    finished.succeeded = WEXITSTATUS(status) == 0;
    finished.how = "status " + std::to_string(WEXITSTATUS(status));
  } else {
    finished.how = "signal " + std::to_string(WTERMSIG(status));
  }
  return finished;
}

void end_process(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 50 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A child reaped in the loop makes this call return -1, not 0, so SIGKILL goes only to one still
  // running after 50 waits of 20 ms.
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path == nullptr ? "" : path);
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty entry, as in "/bin::/usr/bin", is skipped and not taken as the current folder.
    if (folder.empty()) continue;
    folder += '/';
    folder += program;
    if (access(folder.c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace support
