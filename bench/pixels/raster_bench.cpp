// How long one whole frame of the text screen takes to draw: the fake blue
// screen with its cursor, drawn again and again. Prints the mean time per
// frame in microseconds. From the repository's top folder:
//   c++ -std=c++20 -O2 -I. bench/pixels/raster_bench.cpp platform/pixels/font.cpp \
//     platform/pixels/font_data.cpp platform/pixels/raster.cpp \
//     platform/pixels/text_screen.cpp platform/pc/display_colours.cpp -o raster_bench
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/pixels/raster.hpp"

int main() {
  pixels::TextScreen screen;
  screen.fill_rows(0, 24, 0x0F);
  const uint8_t text[] = "A fatal exception 0E has occurred at 0028:C0011E36 in VXD VMM(01)";
  for (uint8_t row = 5; row < 20; ++row) screen.write(row, 2, text, sizeof text - 1, 0x0F);
  screen.set_palette_entry(0, 1);
  screen.place_cursor(23, 0);
  std::vector<uint32_t> frame(pixels::frame_width * pixels::frame_height);
  constexpr int frames = 2000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    pixels::draw_text_screen(screen, pixels::blink_phase(static_cast<uint32_t>(i)),
                             pixels::PixelFormat::Rgba, frame.data());
  }
  const auto took = std::chrono::steady_clock::now() - start;
  const double us = std::chrono::duration<double, std::micro>(took).count() / frames;
  std::printf("draw_text_screen: %.1f us per 640x400 frame (checksum %u)\n", us,
              frame[23 * 16 * 640 + 15 * 640]);
  return 0;
}
