// Where the text frame lands on the monitors that victims have, in device
// pixels, and whether it is smoothed there.
#include "platform/pixels/frame_fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using pixels::FrameFit;
using pixels::FrameRect;

TEST(FrameFit, FourByThreeAsLargeAsTheMonitorAllowsCentred) {
  struct Case {
    const char* monitor = nullptr;
    int width = 0, height = 0;
    FrameFit fit;
  };
  const Case cases[] = {
      // Wider than 4:3: the full height.
      {"1366x768 laptop", 1366, 768, {{171, 0, 1024, 768}, 720, 400, false}},
      {"an odd margin across: its odd pixel on the right",
       1365,
       768,
       {{170, 0, 1024, 768}, 720, 400, false}},
      {"1920x1080", 1920, 1080, {{240, 0, 1440, 1080}, 1440, 800, true}},
      {"1280x720 at 1.5", 1920, 1080, {{240, 0, 1440, 1080}, 1440, 800, true}},
      {"1280x720 at 2", 2560, 1440, {{320, 0, 1920, 1440}, 1440, 1200, true}},
      {"2560x1440", 2560, 1440, {{320, 0, 1920, 1440}, 1440, 1200, true}},
      {"3840x2160", 3840, 2160, {{480, 0, 2880, 2160}, 2880, 2000, true}},
      {"phone on its side", 844, 390, {{162, 0, 520, 390}, 720, 400, false}},
      // Narrower than 4:3: the full width.
      {"phone upright", 390, 844, {{0, 275, 390, 293}, 720, 400, false}},
      {"1280x1024", 1280, 1024, {{0, 32, 1280, 960}, 720, 400, false}},
      // Exactly 4:3: the whole monitor.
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
    EXPECT_EQ(fit, c.fit) << c.monitor << ": " << r.x << "," << r.y << " " << r.width << "x"
                          << r.height << ", whole " << fit.whole_width << "x" << fit.whole_height
                          << (fit.smooth ? ", smooth" : "");
  }
}

// Along one axis of `monitor` device pixels showing `text` text pixels
// through a whole-multiple stage of `whole` pixels: the text pixel at whose
// centre no device pixel reads both of its smoothing taps from that text
// pixel, or -1 when every centre is exact.
int first_mixed_centre(int monitor, int text, int whole) {
  const int factor = whole / text;
  for (int i = 0; i < text; ++i) {
    const int device = static_cast<int>(std::floor((i + 0.5) * monitor / text));
    // Bilinear from the whole stage: the taps either side of the centre.
    const double u = std::clamp((device + 0.5) * whole / monitor - 0.5, 0.0, whole - 1.0);
    const int low = static_cast<int>(std::floor(u));
    const int high = std::min(low + 1, whole - 1);
    const bool low_inside = low / factor == i;
    const bool high_inside = high / factor == i || u == low;
    if (!low_inside || !high_inside) return i;
  }
  return -1;
}

TEST(FrameFit, SmoothedTheCentreOfEveryTextPixelKeepsItsColourAtEverySize) {
  // Monitors from a small window to beyond 8K, of many shapes.
  int smoothed = 0;
  for (int width = 600; width <= 8000; width += 37) {
    for (const int height :
         {width * 9 / 16, width * 10 / 16, width * 3 / 4, width * 4 / 3, width * 21 / 9}) {
      const FrameFit fit = pixels::fit_frame(width, height);
      const FrameRect& r = fit.frame;
      const std::string monitor = std::to_string(width) + "x" + std::to_string(height);
      ASSERT_LE(r.x + r.width, width) << monitor;
      ASSERT_LE(r.y + r.height, height) << monitor;
      EXPECT_LE(std::abs(r.width * 3 - r.height * 4), 4) << monitor;  // 4:3 to the pixel
      EXPECT_TRUE(r.width == width || r.height == height) << monitor;
      const bool two_by_two = r.width >= 2 * 720 && r.height >= 2 * 400;
      ASSERT_EQ(fit.smooth, two_by_two) << monitor;
      if (!fit.smooth) continue;
      ++smoothed;
      EXPECT_LE(fit.whole_width, r.width) << monitor;
      EXPECT_GT(fit.whole_width + 720, r.width) << monitor;
      EXPECT_LE(fit.whole_height, r.height) << monitor;
      EXPECT_GT(fit.whole_height + 400, r.height) << monitor;
      EXPECT_EQ(first_mixed_centre(r.width, 720, fit.whole_width), -1) << monitor;
      EXPECT_EQ(first_mixed_centre(r.height, 400, fit.whole_height), -1) << monitor;
    }
  }
  EXPECT_GT(smoothed, 500);
}

}  // namespace
