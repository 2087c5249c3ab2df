// The size of the ordinary window on work areas of common displays.
#include "platform/windows/window_size.hpp"

#include <gtest/gtest.h>

namespace win {
namespace {

TEST(WindowedScale, LargestWholeScaleThatLeavesRoomForTheBorder) {
  EXPECT_EQ(windowed_scale(1366, 728, 16, 39), 1);   // a laptop over its taskbar
  EXPECT_EQ(windowed_scale(1920, 1040, 16, 39), 1);  // twice would be 1440x1080
  EXPECT_EQ(windowed_scale(2560, 1400, 16, 39), 2);
  EXPECT_EQ(windowed_scale(2176, 1659, 16, 39), 3);  // exactly three times, border included
  EXPECT_EQ(windowed_scale(2175, 1659, 16, 39), 2);  // one pixel short
  EXPECT_EQ(windowed_scale(640, 480, 16, 39), 1);    // never below 1
}

}  // namespace
}  // namespace win
