// Where the text frame lands in a window or on a monitor.
#include "platform/windows/frame_fit.hpp"

#include <gtest/gtest.h>

namespace win {
namespace {

struct FitCase {
  int width, height;
  int scale, x, y;
};

class FitFrame : public testing::TestWithParam<FitCase> {};

TEST_P(FitFrame, LargestWholeScaleCentred) {
  const FitCase c = GetParam();
  const FramePlacement placement = fit_frame(c.width, c.height);
  EXPECT_EQ(placement.scale, c.scale);
  EXPECT_EQ(placement.width, 640 * c.scale);
  EXPECT_EQ(placement.height, 400 * c.scale);
  EXPECT_EQ(placement.x, c.x);
  EXPECT_EQ(placement.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, FitFrame,
    testing::Values(FitCase{640, 400, 1, 0, 0},        // exactly the frame
                    FitCase{1280, 800, 2, 0, 0},       // a 16:10 monitor, twice
                    FitCase{1920, 1080, 2, 320, 140},  // 16:9: margins on all sides
                    FitCase{1920, 1200, 3, 0, 0},      // 16:10, three times
                    FitCase{1279, 800, 1, 319, 200},   // one pixel short of twice
                    FitCase{1366, 768, 1, 363, 184},   // the height decides
                    FitCase{3840, 1000, 2, 1280, 100},
                    FitCase{600, 300, 1, -20, -50}));  // too small: centred, cut off

TEST(WindowedScale, LeavesRoomForTheWindowBorder) {
  EXPECT_EQ(windowed_scale(1920, 1040, 16, 39), 2);  // a 1080p work area over a taskbar
  EXPECT_EQ(windowed_scale(1280, 800, 16, 39), 1);   // twice would need the border's room
  EXPECT_EQ(windowed_scale(2560, 1400, 16, 39), 3);
  EXPECT_EQ(windowed_scale(800, 600, 16, 39), 1);
  EXPECT_EQ(windowed_scale(500, 300, 16, 39), 1);  // never below 1
}

}  // namespace
}  // namespace win
