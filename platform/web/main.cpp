// The prank as a WebAssembly module: the entry the page runs, the key entry
// the page feeds, and the frames the page paints. Every export is named here.
#include <stdint.h>

#include "console/program.hpp"
#include "platform/pixels/blink.hpp"
#include "platform/pixels/raster.hpp"
#include "platform/web/key_entry.hpp"
#include "platform/web/web_machine.hpp"
#include "prank/prank.hpp"

#define PAGE_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {

constinit web::WebMachine machine;

// One frame at a time: the page copies each out before asking for the next.
uint32_t frame[pixels::frame_width * pixels::frame_height];

// The page shows four phases of the blink, each 16 display frames long, in
// turn: the cursor and blinking text both turn at multiples of 16 frames.
constexpr uint32_t frames_per_phase = 16;
constexpr uint32_t blink_phases = 4;

// Room for the stack the fallback saves while the module is suspended.
alignas(16) uint8_t suspension_data[16384];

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
  return 0x10000U | static_cast<uint32_t>(press.character) << 8U | press.key;
}

// How many blink phases the page must draw and show in turn: 1 when nothing
// blinks, else 4. Marks the screen as painted.
PAGE_EXPORT("phases_to_paint") uint32_t phases_to_paint() {
  machine.screen().clear_changed();
  return pixels::something_blinks(machine.screen()) ? blink_phases : 1;
}

// Draws blink phase `phase` (0-3) and returns the address of the 640x400
// RGBA frame.
PAGE_EXPORT("draw_phase") uint32_t draw_phase(uint32_t phase) {
  pixels::draw_text_screen(machine.screen(), pixels::blink_phase(phase * frames_per_phase),
                           pixels::PixelFormat::Rgba, frame);
  return reinterpret_cast<uintptr_t>(frame);
}

// Where the suspension fallback keeps its saved stack, and its size.
PAGE_EXPORT("suspension_data") uint32_t suspension_data_address() {
  return reinterpret_cast<uintptr_t>(suspension_data);
}
PAGE_EXPORT("suspension_data_size") uint32_t suspension_data_size() {
  return sizeof suspension_data;
}
