#include "platform/windows/frame_scaler.hpp"

namespace win {
namespace {

// `a` and `b` mixed, `weight` 256ths of `b`: each colour channel apart, the
// alpha opaque. Equal pixels mix to themselves exactly.
uint32_t mix(uint32_t a, uint32_t b, unsigned weight) {
  if (weight == 0 || a == b) return a;
  const unsigned keep = 256 - weight;
  const uint32_t red_blue = (((a & 0xFF00FFU) * keep + (b & 0xFF00FFU) * weight) >> 8) & 0xFF00FFU;
  const uint32_t green = (((a & 0xFF00U) * keep + (b & 0xFF00U) * weight) >> 8) & 0xFF00U;
  return 0xFF000000U | red_blue | green;
}

int at_most(int value, int limit) { return value < limit ? value : limit; }
int at_least(int value, int limit) { return value > limit ? value : limit; }

}  // namespace

// Smoothed, a monitor pixel's centre falls in the whole multiple at
// u = (x + 1/2) * whole / monitor - 1/2 whole pixels, counted in 256ths,
// between the whole pixels floor(u) and the next; each whole pixel belongs
// to text pixel (its index) / (whole / text). Nearest, the text pixel its
// centre falls in.
void FrameScaler::set_taps(Tap* taps, int monitor, int text, int whole, bool smooth) {
  const int factor = whole / text;  // at least 2 when enlarged and smoothed, 1 when reduced
  for (int x = 0; x < monitor; ++x) {
    Tap& tap = taps[x];
    if (smooth && factor > 0) {
      const long long centre = (2LL * x + 1) * whole * 256 / (2LL * monitor) - 128;
      const int position = centre < 0 ? 0 : static_cast<int>(centre);
      const int left = at_most(position >> 8, whole - 1);
      const int right = at_most(left + 1, whole - 1);
      tap.first = static_cast<uint16_t>(left / factor);
      tap.second = static_cast<uint16_t>(right / factor);
      tap.weight = static_cast<uint16_t>(position & 255);
    } else {
      const int index = at_most(static_cast<int>((2LL * x + 1) * text / (2LL * monitor)), text - 1);
      tap.first = tap.second = static_cast<uint16_t>(index);
      tap.weight = 0;
    }
  }
}

bool FrameScaler::set_fit(const pixels::FrameFit& fit) {
  width_ = height_ = 0;
  const pixels::FrameRect& frame = fit.frame;
  if (tables_ == nullptr || frame.width <= 0 || frame.height <= 0 ||
      frame.width > max_monitor_side || frame.height > max_monitor_side) {
    return false;
  }
  // An axis narrower than the frame drops text pixels by nearest neighbour,
  // and a thin stroke could vanish: it is smoothed from the frame itself.
  set_taps(tables_->across, frame.width, pixels::text_frame_width, fit.whole_width,
           fit.smooth || frame.width < pixels::text_frame_width);
  set_taps(tables_->down, frame.height, pixels::text_frame_height, fit.whole_height,
           fit.smooth || frame.height < pixels::text_frame_height);
  width_ = frame.width;
  height_ = frame.height;
  return true;
}

void FrameScaler::scale(const uint32_t* frame, int left, int top, int right, int bottom,
                        uint32_t* out) const {
  left = at_least(left, 0);
  top = at_least(top, 0);
  right = at_most(right, width_);
  bottom = at_most(bottom, height_);
  for (int y = top; y < bottom; ++y) {
    const Tap& down = tables_->down[y];
    const uint32_t* upper = frame + down.first * pixels::text_frame_width;
    const uint32_t* lower = frame + down.second * pixels::text_frame_width;
    uint32_t* row = out + static_cast<long long>(y) * width_;
    for (int x = left; x < right; ++x) {
      const Tap& across = tables_->across[x];
      const uint32_t above = mix(upper[across.first], upper[across.second], across.weight);
      const uint32_t below = mix(lower[across.first], lower[across.second], across.weight);
      row[x] = mix(above, below, down.weight);
    }
  }
}

}  // namespace win
