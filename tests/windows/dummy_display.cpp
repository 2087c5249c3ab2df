/*
 * Starts a real Xorg from a configuration written here and has command-line tools turn its dummy
 * outputs into a row of monitors. The check for missing tools comes first, so that a test can skip
 * instead of failing. The start then runs in a fixed order: the server, the modes, the layout, a
 * count of the monitors, and last the background and the pointer. Everything after the server's
 * start reaches it through the display name that start returned.
 */
#include "tests/windows/dummy_display.hpp"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "tests/support/process.hpp"
#include "tests/support/x_display.hpp"

namespace windows_test {
namespace {

constexpr const char* dummy_driver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

// Room for every monitor of a test side by side. No input devices of its
// own: the tests type through XTEST.
constexpr const char* configuration = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2048
  EndSubSection
EndSection
)";

std::string mode_name(const MonitorSize& size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The count stays -1 when the output does not begin as expected, so a failed xrandr can't match
// the size of a list.
int monitor_count(const std::string& display) {
  const std::string listed = support::capture({"xrandr", "--listmonitors"}, {"DISPLAY=" + display});
  int count = -1;
  std::sscanf(listed.c_str(), "Monitors: %d", &count);
  return count;
}

}  // namespace

std::string dummy_display_missing() {
  for (const char* tool : {"Xorg", "xrandr", "xsetroot"}) {
    if (!support::on_path(tool)) return std::string(tool) + " is not installed";
  }
  if (access(dummy_driver, R_OK) != 0) return "Xorg's dummy video driver is not installed";
  // Xorg reads a configuration from a folder of the test's own only for root.
  if (geteuid() != 0) return "Xorg takes a test's own configuration only from root";
  return "";
}

std::string start_dummy_display(const std::vector<MonitorSize>& monitors, int pointer_monitor,
                                const std::string& folder, pid_t& server) {
  const std::string config = folder + "/xorg.conf";
  // The temporary stream closes at the end of this statement, so the file is complete before Xorg
  // reads it.
  std::ofstream(config) << configuration;
  const std::string no_more_config = folder + "/xorg.conf.d";
  support::capture({"mkdir", "-p", no_more_config});
  // With -noreset the server keeps its state when its last client leaves; otherwise the modes and
  // layout could be lost between two tool runs. The auto-repeat delay of 3600000 ms, an hour,
  // keeps a held key from repeating.
  std::string display =
      support::start_x_server({"Xorg", "-config", config, "-configdir", no_more_config, "-noreset",
                               "-nolisten", "tcp", "-ardelay", "3600000", "-arinterval", "3600000",
                               "-novtswitch", "-sharevts", "-logfile", folder + "/xorg.log"},
                              folder + "/xorg.messages", server);
  if (display.empty()) throw std::runtime_error("Xorg did not start; see " + folder);

  const std::vector<std::string> env = {"DISPLAY=" + display};
  std::vector<std::string> layout = {"xrandr"};
  int left = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const std::string output = "DUMMY" + std::to_string(i);
    const std::string mode = mode_name(monitors[i]);
    // The outputs after the first start disconnected, with no modes.
    if (i > 0) support::capture({"xrandr", "--addmode", output, mode}, env);
    // Monitors 1920 and 1280 wide go to 0x0 and 1920x0.
    layout.insert(layout.end(),
                  {"--output", output, "--mode", mode, "--pos", std::to_string(left) + "x0"});
    if (i == 0) layout.emplace_back("--primary");
    left += monitors[i].width;
  }
  support::capture(layout, env);
  if (monitor_count(display) != static_cast<int>(monitors.size())) {
    throw std::runtime_error("the dummy display did not take its monitors:\n" +
                             support::capture({"xrandr"}, env));
  }
  char colour[16];
  std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(desktop_colour));
  support::capture({"xsetroot", "-solid", colour}, env);
  // The at() throws for an index outside the list, so the plain indexing below stays in range.
  // With widths 1920 and 1280 and monitor 1, x is 640 + 1920 = 2560.
  int pointer_x = monitors.at(static_cast<size_t>(pointer_monitor)).width / 2;
  for (int i = 0; i < pointer_monitor; ++i) pointer_x += monitors[static_cast<size_t>(i)].width;
  support::capture({"xdotool", "mousemove", std::to_string(pointer_x),
                    std::to_string(monitors[static_cast<size_t>(pointer_monitor)].height / 2)},
                   env);
  return display;
}

}  // namespace windows_test
