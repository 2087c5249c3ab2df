// The size of the ordinary window on work areas of common monitors.
#include "platform/windows/window_size.hpp"

#include <gtest/gtest.h>

namespace win {
namespace {

// The border of wine's and Windows 10's overlapped window: 16 across, 39 down.
TEST(WindowedClient, LargestWholeScaleThatLeavesRoomForTheBorder) {
  EXPECT_EQ(windowed_client(1366, 728, 16, 39),
            (ClientSize{720, 540}));  // a laptop over its taskbar
  EXPECT_EQ(windowed_client(1920, 1040, 16, 39), (ClientSize{720, 540}));  // twice is 1440x1080
  EXPECT_EQ(windowed_client(2560, 1400, 16, 39), (ClientSize{1440, 1080}));
  EXPECT_EQ(windowed_client(2176, 1659, 16, 39), (ClientSize{2160, 1620}));  // exactly three times
  EXPECT_EQ(windowed_client(2175, 1659, 16, 39), (ClientSize{1440, 1080}));  // one pixel short
  EXPECT_EQ(windowed_client(736, 579, 16, 39), (ClientSize{720, 540}));      // exactly once
}

// Too small for 720x540: the largest 4:3 client area that fits, border and
// title bar included, so that nothing of the window is off the monitor.
TEST(WindowedClient, BelowScaleOneTheLargestFourByThreeThatFits) {
  EXPECT_EQ(windowed_client(640, 480, 16, 39), (ClientSize{588, 441}));  // the height decides
  EXPECT_EQ(windowed_client(800, 480, 16, 39), (ClientSize{588, 441}));
  EXPECT_EQ(windowed_client(735, 600, 16, 39), (ClientSize{719, 539}));  // the width decides
  EXPECT_EQ(windowed_client(480, 800, 16, 39), (ClientSize{464, 348}));  // upright
  EXPECT_EQ(windowed_client(10, 10, 16, 39), (ClientSize{4, 3}));        // no room at all
}

}  // namespace
}  // namespace win
