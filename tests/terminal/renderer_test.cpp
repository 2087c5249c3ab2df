#include "platform/terminal/renderer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/terminal/glyphs.hpp"
#include "tests/terminal/vt_model.hpp"

namespace {

using terminal::ColourDepth;
using terminal::Renderer;
using terminal::RenderOptions;
using terminal::TextScreen;

std::string render(Renderer& renderer, const TextScreen& screen) {
  std::string out;
  renderer.render(screen, out);
  return out;
}

void write_text(TextScreen& screen, int row, int column, const std::string& text,
                uint8_t attribute) {
  screen.write(row, column, reinterpret_cast<const uint8_t*>(text.data()),  // NOLINT
               static_cast<int>(text.size()), attribute);
}

// What the model says a cell must show, in the emulator's terms.
void expect_terminal_shows(const vt::Terminal& term, const TextScreen& screen, ColourDepth depth,
                           const std::string& context) {
  ASSERT_TRUE(term.faults.empty()) << context << ": " << term.faults.front();
  const uint32_t black = terminal::terminal_colour(depth, 0);
  for (int r = 0; r < term.rows(); ++r) {
    for (int c = 0; c < term.columns(); ++c) {
      const vt::Cell& shown = term.at(r, c);
      if (r >= screen.rows() || c >= screen.columns()) {
        ASSERT_EQ(shown.glyph, U' ') << context << " border " << r << "," << c;
        ASSERT_EQ(shown.background, black) << context << " border " << r << "," << c;
        continue;
      }
      const console::Cell cell = screen.cell(r, c);
      const uint32_t bg =
          terminal::terminal_colour(depth, screen.palette[(cell.attribute >> 4) & 7]);
      const uint32_t fg = terminal::terminal_colour(depth, screen.palette[cell.attribute & 15]);
      ASSERT_EQ(shown.background, bg) << context << " cell " << r << "," << c;
      if (terminal::glyph_is_blank(cell.code)) {
        ASSERT_TRUE(shown.glyph == U' ' || shown.glyph == U'\u00A0')
            << context << " cell " << r << "," << c;
      } else {
        ASSERT_EQ(shown.glyph, terminal::glyph_code_point(cell.code))
            << context << " cell " << r << "," << c;
        ASSERT_EQ(shown.foreground, fg) << context << " cell " << r << "," << c;
      }
    }
  }
}

TEST(Renderer, FirstFrameErasesInBlackAndHidesTheCursor) {
  TextScreen screen;
  screen.cursor.visible = false;
  Renderer renderer(RenderOptions{ColourDepth::Direct, true, true});
  EXPECT_EQ(render(renderer, screen), "\x1b[0m\x1b[48;2;0;0;0m\x1b[2J\x1b[H\x1b[?25l");
  // Nothing changed: nothing is sent.
  EXPECT_EQ(render(renderer, screen), "");
}

TEST(Renderer, SendsColoursOnlyWhereTheyChange) {
  TextScreen screen;
  screen.cursor.visible = false;
  Renderer renderer(RenderOptions{ColourDepth::Direct, true, true});
  render(renderer, screen);
  write_text(screen, 0, 0, "Hi", 0x07);
  write_text(screen, 1, 0, "yo", 0x07);
  write_text(screen, 1, 3, "!", 0x0F);
  EXPECT_EQ(render(renderer, screen),
            "\x1b[38;2;170;170;170mHi\r\nyo \x1b[38;2;255;255;255m!\x1b[H");
}

TEST(Renderer, PaletteChangeRepaintsOnlyTheCellsUsingTheEntry) {
  TextScreen screen;
  screen.cursor.visible = false;
  Renderer renderer(RenderOptions{ColourDepth::Direct, true, true});
  write_text(screen, 2, 10, "AB", 0x07);
  write_text(screen, 5, 20, "C", 0x01);  // foreground 1
  write_text(screen, 7, 30, "D", 0x17);  // background 1
  render(renderer, screen);
  screen.palette[1] = 4;
  EXPECT_EQ(render(renderer, screen),
            "\x1b[6;21H\x1b[38;2;170;0;0;48;2;0;0;0mC\x1b[8;31H\x1b[38;2;170;170;170;48;2;170;0;"
            "0mD\x1b[H");
}

TEST(Renderer, WholeScreenInANewBackgroundIsOneErase) {
  TextScreen screen;
  screen.cursor.visible = false;
  Renderer renderer(RenderOptions{ColourDepth::Direct, true, true});
  write_text(screen, 0, 0, "intro", 0x07);
  render(renderer, screen);
  screen.fill_rows(0, 24, 0x0F);
  screen.palette[0] = 1;
  EXPECT_EQ(render(renderer, screen), "\x1b[48;2;0;0;170m\x1b[2J");
}

TEST(Renderer, CursorShownAsBlinkingUnderlineAndHandedBack) {
  TextScreen screen;
  screen.cursor = {23, 0, true, 6, 7};
  Renderer renderer(RenderOptions{ColourDepth::Indexed16, true, true});
  const std::string first = render(renderer, screen);
  EXPECT_NE(first.find("\x1b[24H\x1b[?25h\x1b[3 q"), std::string::npos) << first;
  std::string out;
  renderer.append_hand_back(screen, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[24;1H\x1b[?25h\x1b[0 q");
}

// Every one of the 256 codes shows as its glyph, in UTF-8 and as ASCII,
// and no control byte or C1 character reaches the terminal.
TEST(Renderer, ShowsAll256CodesWithoutControlBytes) {
  for (const bool utf8 : {true, false}) {
    TextScreen screen;
    screen.cursor.visible = false;
    for (int code = 0; code < 256; ++code) {
      const auto byte = static_cast<uint8_t>(code);
      screen.write(code / 64, code % 64, &byte, 1, 0x1E);
    }
    Renderer renderer(RenderOptions{ColourDepth::Indexed256, utf8, true});
    const std::string out = render(renderer, screen);
    vt::Terminal term(25, 80);
    term.feed(out);
    ASSERT_TRUE(term.faults.empty()) << term.faults.front();
    for (int code = 0; code < 256; ++code) {
      const char32_t shown = term.at(code / 64, code % 64).glyph;
      const auto byte = static_cast<uint8_t>(code);
      if (utf8) {
        EXPECT_EQ(shown, terminal::glyph_code_point(byte)) << code;
      } else {
        EXPECT_EQ(shown, static_cast<char32_t>(terminal::glyph_ascii(byte))) << code;
        EXPECT_GE(terminal::glyph_ascii(byte), ' ') << code;
        EXPECT_LE(terminal::glyph_ascii(byte), '~') << code;
      }
    }
  }
}

TEST(Glyphs, EveryGlyphMapsBackToItsCode) {
  for (int code = 1; code < 256; ++code) {
    const auto byte = static_cast<uint8_t>(code);
    EXPECT_EQ(terminal::code_for_code_point(terminal::glyph_code_point(byte)), code) << code;
  }
  EXPECT_EQ(terminal::code_for_code_point(U'\u00E9'), 130);  // é
  EXPECT_EQ(terminal::code_for_code_point(U'\u20AC'), -1);   // no PC glyph
  EXPECT_EQ(terminal::code_for_code_point(U'\x07'), -1);     // never a control code
}

// Random screen updates on terminals larger, smaller and exactly the size
// of the grid, at every colour depth: after each frame the terminal shows
// exactly the grid's visible part, the border is black, nothing scrolls or
// wraps.
TEST(Renderer, EveryFrameLeavesTheTerminalShowingTheScreen) {
  struct Size {
    int rows, columns;
  };
  std::mt19937 random(7);
  for (const ColourDepth depth :
       {ColourDepth::Direct, ColourDepth::Indexed256, ColourDepth::Indexed16}) {
    for (const bool bce : {true, false}) {
      for (const Size size : {Size{25, 80}, Size{30, 100}, Size{10, 40}, Size{24, 79}}) {
        TextScreen screen;
        Renderer renderer(RenderOptions{depth, true, bce}, size.rows, size.columns);
        vt::Terminal term(size.rows, size.columns);
        for (int frame = 0; frame < 60; ++frame) {
          const int steps = 1 + static_cast<int>(random() % 4);
          for (int s = 0; s < steps; ++s) {
            const auto attribute = static_cast<uint8_t>(random());
            switch (random() % 5) {
              case 0:
                screen.fill_rows(0, 24, attribute);
                break;
              case 1:
                screen.scroll_up(0, 23, attribute);
                break;
              case 2:
                screen.palette[random() % 16] = static_cast<uint8_t>(random() % 64);
                break;
              case 3:
                screen.reset(random() % 3 == 0 ? 40 : 80, 25);
                renderer.invalidate();
                break;
              default: {
                uint8_t codes[30];  // NOLINT(*-avoid-c-arrays)
                for (uint8_t& c : codes)
                  c = static_cast<uint8_t>(random() % 3 == 0 ? ' ' : random());
                screen.write(static_cast<int>(random() % 25), static_cast<int>(random() % 80),
                             codes, static_cast<int>(random() % 30), attribute);
              }
            }
          }
          screen.cursor.row = static_cast<int>(random() % 25);
          screen.cursor.column = static_cast<int>(random() % screen.columns());
          screen.cursor.visible = random() % 2 == 0;
          term.feed(render(renderer, screen));
          const std::string context = "depth " + std::to_string(static_cast<int>(depth)) +
                                      (bce ? " bce " : " no-bce ") + std::to_string(size.columns) +
                                      "x" + std::to_string(size.rows) + " frame " +
                                      std::to_string(frame);
          expect_terminal_shows(term, screen, depth, context);
          if (::testing::Test::HasFatalFailure()) return;
          const bool cursor_on_terminal =
              screen.cursor.row < size.rows && screen.cursor.column < size.columns;
          ASSERT_EQ(term.cursor_visible, screen.cursor.visible && cursor_on_terminal) << context;
          if (term.cursor_visible) {
            ASSERT_EQ(term.cursor_row, screen.cursor.row) << context;
            ASSERT_EQ(term.cursor_column, screen.cursor.column) << context;
          }
        }
      }
    }
  }
}

TEST(Renderer, ResizeRepaintsEverything) {
  TextScreen screen;
  write_text(screen, 3, 3, "stays", 0x1F);
  Renderer renderer(RenderOptions{ColourDepth::Direct, true, true}, 25, 80);
  render(renderer, screen);
  renderer.resize(40, 120);
  vt::Terminal term(40, 120);  // a fresh terminal: only the repaint is seen
  term.feed(render(renderer, screen));
  expect_terminal_shows(term, screen, ColourDepth::Direct, "after resize");
}

}  // namespace
