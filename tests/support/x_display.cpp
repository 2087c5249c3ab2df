/*
 * Starts X servers for tests and takes pictures of their screens. Both start functions hand an
 * argument list to one retry loop, which learns the display number through a pipe and can then
 * probe the display with xdotool. The caller's pid variable holds the latest server throughout, so
 * that a retry can end the one before it. Screenshots come from import as a PPM, unpacked into one
 * integer per pixel.
 */
#include "tests/support/x_display.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <thread>

#include "tests/support/process.hpp"

namespace support {
namespace {

using std::chrono::milliseconds;

// Once the server has exited, waitpid reaps it here and returns its pid; later calls return -1.
// Both count as not running.
bool still_running(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

bool display_answers(const std::string& display, pid_t server) {
  for (int i = 0; i < 25 && still_running(server); ++i) {
    if (!capture({"xdotool", "getdisplaygeometry"}, {"DISPLAY=" + display}).empty()) {
      // The answer may have come from another server on the same number, so this one must still be
      // alive.
      return still_running(server);
    }
    std::this_thread::sleep_for(milliseconds(100));
  }
  return false;
}

std::string start_server(std::vector<std::string> argv, const std::string& log, bool wait,
                         pid_t& server) {
  argv.insert(argv.begin() + 1, {"-displayfd", "3"});
  for (int attempt = 0; attempt < 5; ++attempt) {
    end_process(server);
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return {};
    Streams streams;
    streams.fd3 = pipe_fds[1];
    if (!log.empty()) streams.err = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    server = spawn(argv, {}, streams);
    if (streams.err >= 0) close(streams.err);
    // While this copy stayed open, the read below would never see the end of the pipe if the
    // server died without writing a number.
    close(pipe_fds[1]);
    std::string number;
    char c = 0;
    while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(pipe_fds[0]);
    if (server <= 0) return {};
    if (!number.empty() && (!wait || display_answers(":" + number, server))) return ":" + number;
    std::this_thread::sleep_for(milliseconds(100 * (attempt + 1)));
  }
  return {};
}

}  // namespace

std::string start_xvfb(const XvfbSetup& setup, pid_t& server) {
  std::vector<std::string> argv = {"Xvfb", "-screen", "0", setup.screen, "-nolisten", "tcp"};
  argv.insert(argv.end(), setup.options.begin(), setup.options.end());
  return start_server(argv, setup.log, setup.wait_until_it_answers, server);
}

std::string start_x_server(const std::vector<std::string>& argv, const std::string& log,
                           pid_t& server) {
  return start_server(argv, log, true, server);
}

Screenshot screenshot(const std::string& display, const std::string& window) {
  // Asked for a window that has gone, import says so and then waits for
  // ever: such a shot is given up, and comes back empty.
  const std::string ppm =
      capture({"timeout", "20", "import", "-window", window, "-depth", "8", "ppm:-"},
              {"DISPLAY=" + display});
  Screenshot shot;
  std::istringstream in(ppm);
  std::string magic;
  int max_value = 0;
  in >> magic >> shot.width >> shot.height >> max_value;
  // Exactly one whitespace byte ends the header; skipping more could eat pixel bytes that look
  // like spaces.
  in.get();
  if (magic != "P6" || max_value != 255) return {};
  std::vector<uint8_t> rgb(static_cast<size_t>(shot.width) * shot.height * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  if (!in) return {};
  shot.pixels.reserve(rgb.size() / 3);
  for (size_t at = 0; at < rgb.size(); at += 3) {
    // Bytes 0x12, 0x34, 0x56 become 0x123456.
    shot.pixels.push_back(uint32_t{rgb[at]} << 16 | uint32_t{rgb[at + 1]} << 8 | rgb[at + 2]);
  }
  return shot;
}

}  // namespace support
