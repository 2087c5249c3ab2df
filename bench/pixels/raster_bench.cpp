// How long the pixel screen takes to draw: the whole 720x400 text frame of
// the fake blue screen with its cursor, drawn again and again, and a blink
// phase change, which redraws only the cells that blink. Prints the mean
// time of each in microseconds, and fails if a blink stopped changing the
// cursor's cell. Built by `cmake --build build --target raster_bench`, or
// from the repository's top folder, as one command:
//   c++ -std=c++20 -O2 -I. bench/pixels/raster_bench.cpp platform/pixels/blink.cpp
//     platform/pixels/font.cpp platform/pixels/font_data.cpp platform/pixels/raster.cpp
//     platform/pc/text_screen.cpp platform/pc/cursor_shape.cpp
//     platform/pc/display_colours.cpp -o raster_bench
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/pixels/blink.hpp"
#include "platform/pixels/raster.hpp"

namespace {

constexpr int width = pixels::text_frame_width;

template <typename Draw>
double microseconds_each(int times, Draw&& draw) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) draw(i);
  const auto took = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::micro>(took).count() / times;
}

}  // namespace

int main() {
  pc::TextScreen screen;
  screen.fill_rows(0, 24, 0x0F);
  const uint8_t text[] = "A fatal exception 0E has occurred at 0028:C0011E36 in VXD VMM(01)";
  for (uint8_t row = 5; row < 20; ++row) screen.write(row, 2, text, sizeof text - 1, 0x0F);
  screen.set_palette_entry(0, 1);
  screen.place_cursor(23, 0);
  std::vector<uint32_t> frame(width * pixels::text_frame_height);
  const auto phase_of = [](int i) { return pixels::blink_phase(static_cast<uint32_t>(i) * 16); };

  const double whole = microseconds_each(2000, [&](int i) {
    pixels::draw_text_frame(screen, phase_of(i), pixels::PixelFormat::Rgba, frame.data());
  });

  // The underline's bottom line in the cursor's cell, in each phase.
  const size_t underline = static_cast<size_t>(23 * 16 + 15) * width;
  uint32_t seen[2] = {};
  int cells = 0;
  const double blink = microseconds_each(200000, [&](int i) {
    pixels::for_each_blink_change(screen, phase_of(i), phase_of(i + 1), [&](pixels::CellArea a) {
      pixels::draw_text_frame_cells(screen, phase_of(i + 1), pixels::PixelFormat::Rgba, a,
                                    frame.data());
      ++cells;
    });
    seen[(i + 1) & 1] = frame[underline];
  });
  if (seen[0] == seen[1] || cells == 0) {
    std::fprintf(stderr, "raster_bench: a blink no longer changes the cursor's cell\n");
    return 1;
  }
  std::printf("draw_text_frame: %.1f us per 720x400 frame\n", whole);
  std::printf("blink change: %.3f us per phase change (%.2f cells redrawn each)\n", blink,
              cells / 200000.0);
  return 0;
}
