// The prank as a WebAssembly module: the entry the page runs, the key entry
// the page feeds, and the frames the page paints. Every export is named here.
#include <stdint.h>

#include "console/program.hpp"
#include "platform/pc/cp437.hpp"
#include "platform/pc/pc_keys.hpp"
#include "platform/pixels/blink.hpp"
#include "platform/pixels/frame_fit.hpp"
#include "platform/pixels/raster.hpp"
#include "platform/web/key_entry.hpp"
#include "platform/web/web_machine.hpp"
#include "prank/prank.hpp"

#define PAGE_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {

constinit web::WebMachine machine;

// The text frame the page copies onto its canvas, kept between paints so
// that a blink redraws only the cells it changes.
uint32_t frame[pixels::text_frame_width * pixels::text_frame_height];
pixels::BlinkPhase shown_phase;

// The rectangle of the frame that the last blink redrew: x, y, width, height.
int32_t blink_bounds[4];

// The last fit the page asked for: x, y, width, height of the frame, the
// whole-multiple width and height, and whether to smooth.
int32_t fit_result[7];

// One row of the screen as UTF-16 code units, for the page's text of it.
uint16_t row_text_units[pc::max_columns];

// Room for the stack the fallback saves while the module is suspended.
alignas(16) uint8_t suspension_data[16384];

uint32_t encode_press(const console::KeyPress& press) {
  return 0x10000U | static_cast<uint32_t>(press.character) << 8U | press.key;
}

template <typename T>
uint32_t address_of(const T* data) {
  return reinterpret_cast<uintptr_t>(data);
}

}  // namespace

// Runs the whole program. Returns only when the page ended it (through the
// exit import, which throws).
PAGE_EXPORT("run") void run() { console::start_program(machine, prank::run_prank); }

// A key went down on the page: `code` is the set-1 scan code of the key
// (0xE0xx for the extended keys), `modifiers` its Shift/Ctrl/Alt bits (see
// key_entry.hpp) and `code_point` the character it types in the user's
// layout, 0 for none. When the key gave a key press, which is then queued,
// returns 0x10000 | character code << 8 | key code; else 0 (a modifier
// alone, or a key a PC does not have).
PAGE_EXPORT("key_down") uint32_t key_down(uint32_t code, uint32_t modifiers, uint32_t code_point) {
  console::KeyPress press;
  if (!web::key_press_for(code, modifiers, code_point, press)) return 0;
  machine.push_key(press);
  return encode_press(press);
}

// A mouse button went down on the page, or a finger touched it: the key
// press every machine gives for that is queued, and returned as key_down's.
PAGE_EXPORT("pointer_down") uint32_t pointer_down() {
  machine.push_key(pc::pointer_press);
  return encode_press(pc::pointer_press);
}

// Where the frame goes on a monitor of `width` x `height` device pixels:
// the address of seven numbers (x, y, width, height, whole-multiple width
// and height, smooth 1 or 0).
PAGE_EXPORT("fit_monitor") uint32_t fit_monitor(int32_t width, int32_t height) {
  const pixels::FrameFit fit = pixels::fit_frame(width, height);
  fit_result[0] = fit.frame.x;
  fit_result[1] = fit.frame.y;
  fit_result[2] = fit.frame.width;
  fit_result[3] = fit.frame.height;
  fit_result[4] = fit.whole_width;
  fit_result[5] = fit.whole_height;
  fit_result[6] = fit.smooth ? 1 : 0;
  return address_of(fit_result);
}

// Draws the whole text frame in the blink phase of display frame
// `display_frame` (70 a second) and marks the screen as painted; returns
// the address of the 720x400 RGBA frame.
PAGE_EXPORT("paint_frame") uint32_t paint_frame(uint32_t display_frame) {
  machine.screen().clear_changed();
  shown_phase = pixels::blink_phase(display_frame);
  pixels::draw_text_frame(machine.screen(), shown_phase, pixels::PixelFormat::Rgba, frame);
  return address_of(frame);
}

// Brings the frame to the blink phase of display frame `display_frame`,
// redrawing only the cells that look different; returns 1 when it redrew
// any, with the rectangle that holds them at blink_bounds, else 0.
PAGE_EXPORT("blink_to") uint32_t blink_to(uint32_t display_frame) {
  const pixels::BlinkPhase phase = pixels::blink_phase(display_frame);
  pixels::FrameRect bounds;
  const bool redrawn = pixels::redraw_blink_change(machine.screen(), shown_phase, phase,
                                                   pixels::PixelFormat::Rgba, frame, bounds);
  shown_phase = phase;
  if (!redrawn) return 0;
  blink_bounds[0] = bounds.x;
  blink_bounds[1] = bounds.y;
  blink_bounds[2] = bounds.width;
  blink_bounds[3] = bounds.height;
  return 1;
}
PAGE_EXPORT("blink_bounds") uint32_t blink_bounds_address() { return address_of(blink_bounds); }

// The blink's cadence: display frames a second, and frames to a turn.
PAGE_EXPORT("display_frames_per_second") uint32_t display_frames_per_second() {
  return pixels::display_frames_per_second;
}
PAGE_EXPORT("frames_per_blink_turn") uint32_t frames_per_blink_turn() {
  return pixels::frames_per_blink_turn;
}

// The size of the text frame paint_frame draws, in pixels.
PAGE_EXPORT("frame_width") uint32_t frame_width() { return pixels::text_frame_width; }
PAGE_EXPORT("frame_height") uint32_t frame_height() { return pixels::text_frame_height; }

// Whether anything on the screen blinks, so the page needs a blink timer.
PAGE_EXPORT("screen_blinks") uint32_t screen_blinks() {
  return pixels::something_blinks(machine.screen()) ? 1 : 0;
}

// The colour around the frame, 0xRRGGBB: palette entry 0 as it is now.
PAGE_EXPORT("margin_colour") uint32_t margin_colour() {
  const pc::Rgb rgb = pixels::margin_colour(machine.screen());
  return static_cast<uint32_t>(rgb.red) << 16U | static_cast<uint32_t>(rgb.green) << 8U | rgb.blue;
}

// Row `row` of the screen as text: the address of its UTF-16 code units,
// one per column (every glyph is in the basic plane).
PAGE_EXPORT("row_text") uint32_t row_text(uint32_t row) {
  const pc::TextScreen& screen = machine.screen();
  for (uint8_t column = 0; column < pc::max_columns; ++column) {
    const char32_t glyph =
        column < screen.columns()
            ? pc::glyph_code_point(screen.cell(static_cast<uint8_t>(row), column).code)
            : U' ';
    row_text_units[column] = static_cast<uint16_t>(glyph);
  }
  return address_of(row_text_units);
}
PAGE_EXPORT("row_count") uint32_t row_count() { return machine.screen().rows(); }
PAGE_EXPORT("column_count") uint32_t column_count() { return machine.screen().columns(); }

// Where the suspension fallback keeps its saved stack, and its size.
PAGE_EXPORT("suspension_data") uint32_t suspension_data_address() {
  return address_of(suspension_data);
}
PAGE_EXPORT("suspension_data_size") uint32_t suspension_data_size() {
  return sizeof suspension_data;
}
