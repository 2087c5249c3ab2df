/*
 * Turns screenshots into text by locating the scaled frame in the window, shrinking it to one
 * pixel per dot and matching its cells against glyphs drawn by the program's own rasteriser.
 * Waiting polls with single shots until the caller's condition holds, then takes a careful look
 * made of several shots. Sharpness travels through these steps as a flag that the reading code
 * only ever clears, so whoever starts a reading sets it to true first.
 */
#include "tests/windows/frame_reader.hpp"

#include <stdexcept>
#include <thread>

#include "platform/pixels/raster.hpp"

namespace windows_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Seven shots have six pauses between them, so one look spans at least 900 ms.
constexpr int shots_per_look = 7;
constexpr milliseconds between_shots{150};  // the shots span several cursor blinks
constexpr std::chrono::seconds patience{60};

uint32_t rgb_of_pixel(uint32_t bgra) { return bgra & 0xFFFFFF; }

}  // namespace

// A 1920x1080 area gives min(3, 2) = 2, and the 1280x800 frame lands at 320, 140 within it. An
// area smaller than the frame keeps scale 1 and gets a negative offset, so the frame may reach
// beyond the screenshot.
FrameArea frame_area(const Geometry& area) {
  FrameArea frame;
  frame.scale = std::max(1, std::min(area.width / 640, area.height / 400));
  frame.x = area.x + (area.width - 640 * frame.scale) / 2;
  frame.y = area.y + (area.height - 400 * frame.scale) / 2;
  return frame;
}

Screenshot frame_in(const Screenshot& shot, const FrameArea& area, bool& sharp) {
  Screenshot frame;
  frame.width = 640;
  frame.height = 400;
  frame.rgb.assign(640 * 400 * 3, 0);
  // A frame partly outside the screenshot can't be read: it comes back all black and counts as not
  // sharp.
  if (area.x < 0 || area.y < 0 || area.x + 640 * area.scale > shot.width ||
      area.y + 400 * area.scale > shot.height) {
    sharp = false;
    return frame;
  }
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      // The top left pixel of each scaled dot gives its colour, and the rest of the block must
      // equal it.
      const uint32_t dot = shot.pixel(area.x + x * area.scale, area.y + y * area.scale);
      for (int dy = 0; dy < area.scale; ++dy) {
        for (int dx = 0; dx < area.scale; ++dx) {
          if (shot.pixel(area.x + x * area.scale + dx, area.y + y * area.scale + dy) != dot) {
            sharp = false;
          }
        }
      }
      uint8_t* out = &frame.rgb[(static_cast<size_t>(y) * 640 + x) * 3];
      out[0] = static_cast<uint8_t>(dot >> 16);
      out[1] = static_cast<uint8_t>(dot >> 8);
      out[2] = static_cast<uint8_t>(dot);
    }
  }
  return frame;
}

bool margin_is_black(const Screenshot& shot, const FrameArea& area) {
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const bool inside = x >= area.x && x < area.x + 640 * area.scale && y >= area.y &&
                          y < area.y + 400 * area.scale;
      if (!inside && shot.pixel(x, y) != 0) return false;
    }
  }
  return true;
}

const dos_test::GlyphAtlas& font_atlas() {
  static const dos_test::GlyphAtlas atlas = [] {
    // Code c at row c / 80, column c % 80, light grey on black.
    pixels::TextScreen sheet;
    sheet.reset(80);
    for (int code = 0; code < 256; ++code) {
      const auto byte = static_cast<uint8_t>(code);
      // Code 200 goes to row 2, column 40; the last one, 255, to row 3, column 15.
      sheet.write(static_cast<uint8_t>(code / 80), static_cast<uint8_t>(code % 80), &byte, 1, 7);
    }
    sheet.shape_cursor(7, 7, false);
    std::vector<uint32_t> pixels(pixels::frame_width * pixels::frame_height);
    pixels::draw_text_screen(sheet, pixels::blink_phase(0), pixels::PixelFormat::Bgra,
                             pixels.data());
    Screenshot shot;
    shot.width = pixels::frame_width;
    shot.height = pixels::frame_height;
    // The rasteriser packs a pixel into one number, while a screenshot holds separate red, green
    // and blue bytes, so the sheet is unpacked before the atlas reads it.
    for (const uint32_t pixel : pixels) {
      const uint32_t rgb = rgb_of_pixel(pixel);
      shot.rgb.push_back(static_cast<uint8_t>(rgb >> 16));
      shot.rgb.push_back(static_cast<uint8_t>(rgb >> 8));
      shot.rgb.push_back(static_cast<uint8_t>(rgb));
    }
    const auto read = dos_test::GlyphAtlas::read(shot);
    if (!read) throw std::runtime_error("the shared font's glyph sheet cannot be read");
    return *read;
  }();
  return atlas;
}

support::ScreenImage look(const WineSession& session, bool& sharp) {
  support::ScreenImage screen;
  // Only the cursor may change between the shots; if more did, the screen
  // was still being drawn, so look again.
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::vector<Screenshot> frames;
    for (int i = 0; i < shots_per_look; ++i) {
      if (i > 0) std::this_thread::sleep_for(between_shots);
      // The window is asked for anew before each shot, so the frame is still found after a move or
      // a resize.
      const auto window = session.window();
      if (!window) throw std::runtime_error("the program's window has gone");
      frames.push_back(frame_in(session.screenshot(), frame_area(*window), sharp));
    }
    int changing = 0;
    screen = dos_test::decode(frames, font_atlas(), 80, 25, &changing);
    // One changing cell is the blinking cursor, and none is accepted too. After ten attempts the
    // last reading is returned as it is.
    if (changing <= 1) break;
  }
  return screen;
}

support::ScreenImage wait_for_screen(const WineSession& session,
                                     bool (*ready)(const support::ScreenImage&),
                                     const std::string& what) {
  const auto deadline = steady_clock::now() + patience;
  support::ScreenImage screen;
  bool sharp = true;
  while (steady_clock::now() < deadline) {
    // No window yet just means another round here, whereas a window that vanishes during the
    // careful look throws.
    if (const auto window = session.window()) {
      screen = dos_test::decode({frame_in(session.screenshot(), frame_area(*window), sharp)},
                                font_atlas());
      if (ready(screen)) {
        std::this_thread::sleep_for(milliseconds(300));  // let the drawing finish
        // Polling may have caught a half-drawn or moving frame, so its verdict is dropped and only
        // the careful look decides.
        sharp = true;
        screen = look(session, sharp);
        if (!sharp) throw std::runtime_error("the frame of " + what + " is not sharp");
        return screen;
      }
    }
    std::this_thread::sleep_for(milliseconds(150));
  }
  throw std::runtime_error("timed out waiting for " + what + "; the screen shows:\n" +
                           screen_text(screen));
}

std::string screen_text(const support::ScreenImage& screen) {
  std::string text;
  // Rows count from 1, and the bars make blanks at the ends of a row visible.
  for (int row = 1; row <= screen.rows; ++row) text += "|" + screen.row_text(row) + "|\n";
  return text;
}

}  // namespace windows_test
