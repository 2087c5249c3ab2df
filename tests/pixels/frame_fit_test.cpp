// Where the text frame lands on the displays that victims have, in device
// pixels, and whether it is smoothed there.
#include "platform/pixels/frame_fit.hpp"

#include <gtest/gtest.h>

namespace {

using pixels::FrameFit;
using pixels::FrameRect;

TEST(FrameFit, FourByThreeAsLargeAsTheDisplayAllowsCentred) {
  struct Case {
    const char* display = nullptr;
    int width = 0, height = 0;
    FrameFit fit;
  };
  const Case cases[] = {
      // Wider than 4:3: the full height.
      {"1366x768 laptop", 1366, 768, {{171, 0, 1024, 768}, 720, 400, false}},
      {"1920x1080", 1920, 1080, {{240, 0, 1440, 1080}, 1440, 800, true}},
      {"1280x720 at 1.5", 1920, 1080, {{240, 0, 1440, 1080}, 1440, 800, true}},
      {"1280x720 at 2", 2560, 1440, {{320, 0, 1920, 1440}, 1440, 1200, true}},
      {"2560x1440", 2560, 1440, {{320, 0, 1920, 1440}, 1440, 1200, true}},
      {"3840x2160", 3840, 2160, {{480, 0, 2880, 2160}, 2880, 2000, true}},
      {"phone on its side", 844, 390, {{162, 0, 520, 390}, 720, 400, false}},
      // Narrower than 4:3: the full width.
      {"phone upright", 390, 844, {{0, 275, 390, 293}, 720, 400, false}},
      {"1280x1024", 1280, 1024, {{0, 32, 1280, 960}, 720, 400, false}},
      // Exactly 4:3: the whole display.
      {"1024x768", 1024, 768, {{0, 0, 1024, 768}, 720, 400, false}},
      {"1600x1200", 1600, 1200, {{0, 0, 1600, 1200}, 1440, 1200, true}},
      // Just short of two device pixels a text pixel, and just there.
      {"1439 wide", 1919, 1079, {{240, 0, 1439, 1079}, 720, 400, false}},
      {"1440 wide", 1440, 1080, {{0, 0, 1440, 1080}, 1440, 800, true}},
      // No area: nothing to draw.
      {"minimised", 0, 0, {{0, 0, 0, 0}, 720, 400, false}},
      {"no height", 800, 0, {{0, 0, 0, 0}, 720, 400, false}},
  };
  for (const Case& c : cases) {
    const FrameFit fit = pixels::fit_frame(c.width, c.height);
    const FrameRect& r = fit.frame;
    EXPECT_EQ(fit, c.fit) << c.display << ": " << r.x << "," << r.y << " " << r.width << "x"
                          << r.height << ", whole " << fit.whole_width << "x" << fit.whole_height
                          << (fit.smooth ? ", smooth" : "");
  }
}

}  // namespace
