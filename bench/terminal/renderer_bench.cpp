// How long the terminal renderer takes for the frame that answers the
// prankster's key: the blue screen painted over the intro after the mode
// change, in 24-bit colour on an 80x25 terminal. Each time a fresh renderer
// paints the intro first; "cold" also evicts the caches before the frame,
// as the program's sleep until the key does. Prints the least and the
// median microseconds of each, and fails if the frame no longer shows the
// blue screen, as the tests' model of a terminal reads it, or a frame with
// nothing changed sends anything. Built by `cmake --build build --target
// renderer_bench`, or from the repository's top folder, as one command:
//   c++ -std=c++20 -O2 -I. -o renderer_bench bench/terminal/renderer_bench.cpp
//     platform/terminal/{renderer,colours,glyphs,default_colours}.cpp
//     platform/pc/{text_screen,cp437,cursor_shape,display_colours}.cpp
//     tests/terminal/vt_model.cpp
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pc/cp437.hpp"
#include "platform/terminal/renderer.hpp"
#include "tests/terminal/vt_model.hpp"

namespace {

void write_text(pc::TextScreen& screen, int row, int column, const char* text, uint8_t attribute) {
  screen.write(row, column, reinterpret_cast<const uint8_t*>(text),
               static_cast<int>(std::strlen(text)), attribute);
}

// Whether `bytes` leave `screen` on an 80x25 terminal, as the tests' model
// of a terminal reads them: every cell's glyph, the screen in the fake
// screen's blue, and nothing it cannot take.
bool terminal_shows(const std::string& bytes, const pc::TextScreen& screen) {
  vt::Terminal term(25, 80);
  term.feed(bytes);
  if (!term.faults.empty() || term.at(0, 0).background != 0x0000AA) return false;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const uint8_t code = screen.cell(row, column).code;
      if (term.at(row, column).glyph != pc::glyph_code_point(code)) return false;
    }
  }
  return true;
}

struct Figures {
  double least = 0;
  double median = 0;
};

Figures of(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return Figures{times.front(), times[times.size() / 2]};
}

}  // namespace

int main() {
  pc::TextScreen intro;
  intro.shape_cursor(6, 7, false);
  write_text(intro, 0, 0, "Quibbletrap", 0x07);
  write_text(intro, 2, 0, "This program simulates a Windows fatal exception error.", 0x07);
  write_text(intro, 3, 0,
             "Run fullscreen, press any key and wait for the user of this computer to return.",
             0x07);
  write_text(intro, 4, 0, "Then just watch the look on their face!", 0x07);
  intro.place_cursor(5, 0);

  pc::TextScreen blue;
  blue.set_palette_entry(0, 1);
  write_text(blue, 7, 36, " Windows ", 0x70);
  write_text(blue, 11, 0,
             "  A fatal exception 0E has occurred in module Windows95 at approximately", 0x0F);
  write_text(blue, 12, 0, "  4 : 09 a.m.   The current application will be terminated.", 0x0F);
  write_text(blue, 14, 0, "     *  Press any key to terminate this application.", 0x0F);
  write_text(blue, 16, 0,
             "     *  Press CTRL-ALT-DEL again to restart your computer. You will lose any", 0x0F);
  write_text(blue, 17, 0, "        unsaved information in all applications.", 0x0F);
  write_text(blue, 22, 27, "Press any key to continue...", 0x0F);
  blue.place_cursor(23, 0);
  blue.shape_cursor(6, 7, true);

  terminal::RenderOptions options;
  options.enter_alternate_screen = "\x1b[?1049h";
  options.leave_alternate_screen = "\x1b[?1049l";
  // Larger than the caches, so that walking it leaves none of the frame's
  // code or data in them.
  std::vector<char> evictor(size_t{64} << 20);
  std::vector<double> hot, cold;
  std::string shown, frame;
  for (int i = 0; i < 4000; ++i) {
    const bool evict = i % 20 == 0;
    terminal::Renderer renderer(options);
    renderer.set_terminal_colours({"rgb:0000/0000/0000", "rgb:ffff/ffff/ffff"});
    std::string out;
    renderer.render(intro, out);
    shown = out;
    renderer.invalidate();  // the mode change
    if (evict) {
      for (size_t k = 0; k < evictor.size(); k += 64) ++evictor[k];
    }
    out.clear();
    const auto start = std::chrono::steady_clock::now();
    renderer.render(blue, out);
    const auto took = std::chrono::steady_clock::now() - start;
    (evict ? cold : hot).push_back(std::chrono::duration<double, std::micro>(took).count());
    std::string again;
    renderer.render(blue, again);
    if (!again.empty()) {
      std::fprintf(stderr, "renderer_bench: the frame no longer paints the blue screen alone\n");
      return 1;
    }
    frame = out;
  }
  if (!terminal_shows(shown + frame, blue)) {
    std::fprintf(stderr, "renderer_bench: the frame no longer paints the blue screen\n");
    return 1;
  }
  const Figures warm = of(hot), evicted = of(cold);
  std::printf("blue screen over the intro: %zu bytes\n", frame.size());
  std::printf("  caches warm: %.1f us least, %.1f us median\n", warm.least, warm.median);
  std::printf("  caches cold: %.1f us least, %.1f us median\n", evicted.least, evicted.median);
  return 0;
}
