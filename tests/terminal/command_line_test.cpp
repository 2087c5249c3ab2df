// The built program's command line, run on a pseudo-terminal of its own:
// options print and end without sending the terminal a single byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pty.hpp"

namespace {

// Takes what is waiting in `fd` without blocking: the zero timeout ends the loop when nothing is
// there, and a read of 0 ends it at end of file. It therefore gives the whole output only after
// the writer has finished.
std::string read_all(int fd) {
  std::string out;
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return out;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return out;
    out.append(buffer, static_cast<size_t>(n));
  }
}

// How one run ended and what it wrote. A `status` of 128 means that a signal ended it, and 127
// that it could not be executed.
struct Outcome {
  int status = -1;  // -1: still running after the limit, so it was killed
  std::string terminal, out, err;
};

// Runs the program with `arguments`, its terminal a fresh pseudo-terminal
// and its standard output and error two pipes.
Outcome run_program(const std::vector<std::string>& arguments) {
  // The pipes are drained only after the program has ended, so its output must fit in a pipe's
  // buffer; a program blocked on a full pipe would run into the limit.
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) ADD_FAILURE() << "pipe";
  const support::Pty pty;
  const pid_t pid = fork();
  if (pid == 0) {
    pty.become_controlling_terminal();
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    // The pointers borrow from `arguments`, which the child's copy of memory keeps alive until
    // execv replaces it.
    std::vector<char*> argv{const_cast<char*>(QUIBBLETRAP_PROGRAM)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    setenv("TERM", "xterm-256color", 1);
    execv(QUIBBLETRAP_PROGRAM, argv.data());
    // _exit skips the exit handlers and stdio buffers copied from the test process, which would
    // otherwise run or be flushed twice.
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  Outcome outcome;
  int status = 0;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > limit) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      // Marks the timeout; the real status of the killed process would come out as 128 below.
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (status != -1) outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  outcome.terminal = pty.output();
  outcome.out = read_all(out_pipe[0]);
  outcome.err = read_all(err_pipe[0]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  return outcome;
}

TEST(CommandLine, OptionsPrintAndEndWithoutTouchingTheTerminal) {
  const Outcome help = run_program({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: quibbletrap [--help | --version]\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.terminal, "");

  const Outcome version = run_program({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("quibbletrap ", 0), 0u) << version.out;
  EXPECT_EQ(version.out.back(), '\n');
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.terminal, "");
}

// The near misses matter: a longer word that starts with a valid option, an empty argument, and
// two valid options together.
TEST(CommandLine, AnyOtherArgumentIsRefusedWithStatusTwo) {
  const std::vector<std::vector<std::string>> refused = {
      {"-h"}, {"--helpme"}, {"x"}, {""}, {"--help", "--version"}, {"--version", "x"}};
  for (const auto& arguments : refused) {
    // Only the first argument is shown, so the count tells {"--help", "--version"} from a plain
    // --help.
    SCOPED_TRACE(arguments.front() + " (" + std::to_string(arguments.size()) + " arguments)");
    const Outcome o = run_program(arguments);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "usage: quibbletrap [--help | --version]\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.terminal, "");
  }
}

// /dev/full opens normally but fails writes with ENOSPC, so the program must notice the failed
// output and exit with 1. A 127 would mean that it never started.
TEST(CommandLine, HelpThatCannotBeWrittenFails) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, STDOUT_FILENO);
    execl(QUIBBLETRAP_PROGRAM, QUIBBLETRAP_PROGRAM, "--help", nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
