#include "platform/pixels/frame_fit.hpp"

namespace pixels {
namespace {

// The shape of the monitors the text picture was made for.
constexpr int shape_across = 4;
constexpr int shape_down = 3;

// `numerator` / `denominator` rounded to the nearest whole number, halves up;
// both positive.
int rounded_ratio(long long numerator, long long denominator) {
  return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

}  // namespace

FrameFit fit_frame(int width, int height) {
  FrameFit fit;
  if (width <= 0 || height <= 0) return fit;
  FrameRect& frame = fit.frame;
  // Compared across the diagonal so that no division rounds the decision.
  if (static_cast<long long>(width) * shape_down >= static_cast<long long>(height) * shape_across) {
    frame.height = height;
    frame.width = rounded_ratio(static_cast<long long>(height) * shape_across, shape_down);
  } else {
    frame.width = width;
    frame.height = rounded_ratio(static_cast<long long>(width) * shape_down, shape_across);
  }
  frame.x = (width - frame.width) / 2;
  frame.y = (height - frame.height) / 2;
  const int across = frame.width / text_frame_width;
  const int down = frame.height / text_frame_height;
  fit.smooth = across >= 2 && down >= 2;
  if (fit.smooth) {
    fit.whole_width = across * text_frame_width;
    fit.whole_height = down * text_frame_height;
  }
  return fit;
}

}  // namespace pixels
