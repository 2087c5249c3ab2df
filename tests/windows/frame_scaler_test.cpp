// The text frame enlarged to monitor pixels at the sizes users have.
#include "platform/windows/frame_scaler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace win {
namespace {

using pixels::text_frame_height;
using pixels::text_frame_width;

struct MonitorSize {
  int width, height;
  bool smooth;
};
void PrintTo(const MonitorSize& d, std::ostream* out) { *out << d.width << 'x' << d.height; }

// Every text pixel differs from each of its neighbours, so any mixing or
// misplacement shows.
std::vector<uint32_t> checkered_frame() {
  std::vector<uint32_t> frame(static_cast<size_t>(text_frame_width) * text_frame_height);
  for (int y = 0; y < text_frame_height; ++y) {
    for (int x = 0; x < text_frame_width; ++x) {
      frame[static_cast<size_t>(y) * text_frame_width + x] =
          0xFF000000U | ((x * 37 + y * 11) % 7 == 0 ? 0x0000AAU : 0xAAAAAAU) | ((x + y) & 1U) << 16;
    }
  }
  return frame;
}

struct Scaled {
  pixels::FrameFit fit;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * fit.frame.width + x]; }
};

Scaled scale_whole(const FrameScaler& scaler, const pixels::FrameFit& fit,
                   const std::vector<uint32_t>& frame) {
  Scaled out{fit, std::vector<uint32_t>(static_cast<size_t>(fit.frame.width) * fit.frame.height)};
  scaler.scale(frame.data(), 0, 0, fit.frame.width, fit.frame.height, out.pixels.data());
  return out;
}

// A scaler with tables of its own on the heap.
struct HeapScaler {
  std::unique_ptr<FrameScaler::Tables> tables = std::make_unique<FrameScaler::Tables>();
  std::unique_ptr<FrameScaler> scaler = std::make_unique<FrameScaler>();
  HeapScaler() { scaler->use_tables(tables.get()); }
};

class Monitors : public testing::TestWithParam<MonitorSize> {
 protected:
  HeapScaler heap;
  FrameScaler* scaler = heap.scaler.get();
  std::vector<uint32_t> frame = checkered_frame();
};

// Below two monitor pixels a text pixel, no colour is mixed either.
TEST_P(Monitors, EachTextPixelsCentreHasExactlyItsColour) {
  const pixels::FrameFit fit = pixels::fit_frame(GetParam().width, GetParam().height);
  ASSERT_EQ(fit.smooth, GetParam().smooth);
  ASSERT_TRUE(scaler->set_fit(fit));
  const Scaled out = scale_whole(*scaler, fit, frame);
  // Smaller than the frame, some text pixels have no monitor pixel at all.
  const bool every_text_pixel_shows =
      fit.frame.width >= text_frame_width && fit.frame.height >= text_frame_height;
  for (int y = 0; every_text_pixel_shows && y < text_frame_height; ++y) {
    for (int x = 0; x < text_frame_width; ++x) {
      const int cx = static_cast<int>((2LL * x + 1) * fit.frame.width / (2 * text_frame_width));
      const int cy = static_cast<int>((2LL * y + 1) * fit.frame.height / (2 * text_frame_height));
      ASSERT_EQ(out.at(cx, cy), frame[static_cast<size_t>(y) * text_frame_width + x])
          << "text pixel " << x << ", " << y;
    }
  }
  if (!fit.smooth && every_text_pixel_shows) {
    const std::set<uint32_t> colours(frame.begin(), frame.end());
    for (const uint32_t pixel : out.pixels) ASSERT_TRUE(colours.count(pixel)) << "a mixed colour";
  }
}

// Where one monitor pixel along an axis samples the text frame, worked out
// in floating point: bilinear between the two whole-multiple pixels around
// its centre, or the text pixel its centre falls in.
struct Sample {
  int first, second;
  double weight;
};
Sample reference_sample(int x, int monitor, int text, int whole, bool smooth) {
  if (!smooth) {
    const int index = std::min(static_cast<int>((x + 0.5) * text / monitor), text - 1);
    return {index, index, 0};
  }
  const double u = std::max((x + 0.5) * whole / monitor - 0.5, 0.0);
  const int left = std::min(static_cast<int>(u), whole - 1);
  const int right = std::min(left + 1, whole - 1);
  const int factor = whole / text;
  return {left / factor, right / factor, u - static_cast<int>(u)};
}

double channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFU; }

// Each monitor pixel mixes its neighbours by how near its centre lies to
// each, across and down, enlarged or reduced, to within the rounding of
// weights in 256ths (under 1 a channel for each of the three mixes, and as
// much again for what the two mixes before the last carry into it).
TEST_P(Monitors, MixesNeighboursByTheDistanceOfTheirCentres) {
  const pixels::FrameFit fit = pixels::fit_frame(GetParam().width, GetParam().height);
  ASSERT_TRUE(scaler->set_fit(fit));
  const Scaled out = scale_whole(*scaler, fit, frame);
  const bool smooth_across = fit.smooth || fit.frame.width < text_frame_width;
  const bool smooth_down = fit.smooth || fit.frame.height < text_frame_height;
  auto text_pixel = [&](int x, int y) {
    return frame[static_cast<size_t>(y) * text_frame_width + x];
  };
  for (int y = 0; y < fit.frame.height; ++y) {
    const Sample down =
        reference_sample(y, fit.frame.height, text_frame_height, fit.whole_height, smooth_down);
    for (int x = 0; x < fit.frame.width; ++x) {
      const Sample across =
          reference_sample(x, fit.frame.width, text_frame_width, fit.whole_width, smooth_across);
      for (const int shift : {0, 8, 16}) {
        auto mixed_row = [&](int row) {
          return channel(text_pixel(across.first, row), shift) * (1 - across.weight) +
                 channel(text_pixel(across.second, row), shift) * across.weight;
        };
        const double expected =
            mixed_row(down.first) * (1 - down.weight) + mixed_row(down.second) * down.weight;
        ASSERT_NEAR(channel(out.at(x, y), shift), expected, 4)
            << "monitor pixel " << x << ", " << y << ", channel at bit " << shift;
      }
    }
  }
}

// A cell redrawn on its own, as at a blink, comes out as in the whole.
TEST_P(Monitors, APartDrawnOnItsOwnMatchesTheWhole) {
  const pixels::FrameFit fit = pixels::fit_frame(GetParam().width, GetParam().height);
  ASSERT_TRUE(scaler->set_fit(fit));
  const Scaled whole = scale_whole(*scaler, fit, frame);
  Scaled part{fit, std::vector<uint32_t>(whole.pixels.size(), 0)};
  const int left = fit.frame.width / 3, top = fit.frame.height / 2;
  const int right = left + 29, bottom = top + 47;
  scaler->scale(frame.data(), left, top, right, bottom, part.pixels.data());
  for (int y = 0; y < fit.frame.height; ++y) {
    for (int x = 0; x < fit.frame.width; ++x) {
      const bool inside = x >= left && x < right && y >= top && y < bottom;
      ASSERT_EQ(part.at(x, y), inside ? whole.at(x, y) : 0U) << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Monitors,
    testing::Values(MonitorSize{1366, 768, false},   // 1.42 x 1.92: nearest
                    MonitorSize{1280, 1024, false},  // 5:4: the width decides
                    MonitorSize{1920, 1080, true}, MonitorSize{1920, 1440, true},
                    MonitorSize{2560, 1440, true}, MonitorSize{3840, 2160, true},
                    MonitorSize{640, 480, false},   // reduced across, enlarged down
                    MonitorSize{588, 441, false},   // the ordinary window on a 640x480 monitor
                    MonitorSize{390, 844, false}),  // reduced both ways
    [](const testing::TestParamInfo<MonitorSize>& run) {
      return std::to_string(run.param.width) + "x" + std::to_string(run.param.height);
    });

TEST(FrameScaler, TakesNoRectangleThatIsEmptyOrTooLargeNorAnyWithoutTables) {
  EXPECT_FALSE(FrameScaler().set_fit(pixels::fit_frame(1920, 1080)));
  HeapScaler heap;
  FrameScaler* scaler = heap.scaler.get();
  EXPECT_FALSE(scaler->set_fit(pixels::fit_frame(0, 0)));
  EXPECT_FALSE(scaler->set_fit(pixels::fit_frame(3 * max_monitor_side, 2 * max_monitor_side)));
  EXPECT_TRUE(scaler->set_fit(pixels::fit_frame(max_monitor_side, max_monitor_side)));
}

}  // namespace
}  // namespace win
