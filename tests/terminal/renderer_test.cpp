#include "platform/terminal/renderer.hpp"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/terminal/glyphs.hpp"
#include "tests/terminal/vt_model.hpp"

namespace {

using pc::TextScreen;
using terminal::ColourDepth;
using terminal::Renderer;
using terminal::RenderOptions;

RenderOptions options(ColourDepth depth, bool utf8, bool bce) {
  RenderOptions o;
  o.depth = depth;
  o.utf8 = utf8;
  o.erase_uses_background = bce;
  return o;
}

std::string render(Renderer& renderer, const TextScreen& screen) {
  std::string out;
  renderer.render(screen, out);
  return out;
}

void show_cursor(TextScreen& screen, bool visible) {
  const pc::Cursor cursor = screen.cursor();
  screen.shape_cursor(cursor.start, cursor.stop, visible);
}

void write_text(TextScreen& screen, int row, int column, const std::string& text,
                uint8_t attribute) {
  screen.write(row, column, reinterpret_cast<const uint8_t*>(text.data()),
               static_cast<int>(text.size()), attribute);
}

// What the model says a cell must show, in the emulator's terms: the grid
// centred, every cell around it a blank in palette entry 0's colour.
void expect_terminal_shows(const vt::Terminal& term, const TextScreen& screen, ColourDepth depth,
                           const std::string& context) {
  ASSERT_TRUE(term.faults.empty()) << context << ": " << term.faults.front();
  const int top = std::max(term.rows() - screen.rows(), 0) / 2;
  const int left = std::max(term.columns() - screen.columns(), 0) / 2;
  const uint32_t border = terminal::terminal_colour(depth, screen.palette(0));
  for (int r = 0; r < term.rows(); ++r) {
    for (int c = 0; c < term.columns(); ++c) {
      const vt::Cell& shown = term.at(r, c);
      const int row = r - top, column = c - left;
      if (row < 0 || row >= screen.rows() || column < 0 || column >= screen.columns()) {
        ASSERT_EQ(shown.glyph, U' ') << context << " border " << r << "," << c;
        ASSERT_EQ(shown.background, border) << context << " border " << r << "," << c;
        continue;
      }
      const console::Cell cell = screen.cell(row, column);
      const uint32_t bg =
          terminal::terminal_colour(depth, screen.palette((cell.attribute >> 4) & 7));
      const uint32_t fg = terminal::terminal_colour(depth, screen.palette(cell.attribute & 15));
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

// What the end leaves on the terminal: the text of each of the grid's rows
// (from its first to its last cell that shows a glyph or another background
// than palette entry 0's) as the screen shows it, and every other cell a
// blank in the terminal's own colours. The terminal may have scrolled up
// `scrolled` rows since the text was drawn.
void expect_text_left(const vt::Terminal& term, const TextScreen& screen, ColourDepth depth,
                      const std::string& context, int scrolled = 0) {
  ASSERT_TRUE(term.faults.empty()) << context << ": " << term.faults.front();
  const int top = std::max(term.rows() - screen.rows(), 0) / 2;
  const int left = std::max(term.columns() - screen.columns(), 0) / 2;
  const auto colour = [&](int entry) {
    return terminal::terminal_colour(depth, screen.palette(entry));
  };
  for (int r = 0; r < term.rows(); ++r) {
    const int row = r + scrolled - top;
    int first = screen.columns(), end = 0;
    const bool drawn = row >= 0 && row < screen.rows() && r + scrolled < term.rows();
    for (int column = 0; drawn && column < screen.columns(); ++column) {
      const console::Cell cell = screen.cell(row, column);
      if (!terminal::glyph_is_blank(cell.code) || colour((cell.attribute >> 4) & 7) != colour(0)) {
        first = std::min(first, column);
        end = column + 1;
      }
    }
    for (int c = 0; c < term.columns(); ++c) {
      const vt::Cell& shown = term.at(r, c);
      const std::string where = context + " " + std::to_string(r) + "," + std::to_string(c);
      const int column = c - left;
      if (column < first || column >= end) {
        ASSERT_EQ(shown.glyph, U' ') << where;
        ASSERT_EQ(shown.background, vt::default_colour) << where;
        continue;
      }
      const console::Cell cell = screen.cell(row, column);
      ASSERT_EQ(shown.background, colour((cell.attribute >> 4) & 7)) << where;
      if (terminal::glyph_is_blank(cell.code)) {
        ASSERT_TRUE(shown.glyph == U' ' || shown.glyph == U'\u00A0') << where;
      } else {
        ASSERT_EQ(shown.glyph, terminal::glyph_code_point(cell.code)) << where;
        ASSERT_EQ(shown.foreground, colour(cell.attribute & 15)) << where;
      }
    }
  }
}

TEST(Renderer, FirstFrameErasesInBlackAndHidesTheCursor) {
  TextScreen screen;
  show_cursor(screen, false);
  Renderer renderer(options(ColourDepth::Direct, true, true));
  // Mouse buttons are reported from the first frame on.
  EXPECT_EQ(render(renderer, screen), "\x1b[?1000;1006h\x1b[0;48;2;0;0;0m\x1b[2J\x1b[H\x1b[?25l");
  // Nothing changed: nothing is sent.
  EXPECT_EQ(render(renderer, screen), "");
}

TEST(Renderer, SendsColoursOnlyWhereTheyChange) {
  TextScreen screen;
  show_cursor(screen, false);
  Renderer renderer(options(ColourDepth::Direct, true, true));
  render(renderer, screen);
  write_text(screen, 0, 0, "Hi", 0x07);
  write_text(screen, 1, 0, "yo", 0x07);
  write_text(screen, 1, 3, "!", 0x0F);
  EXPECT_EQ(render(renderer, screen),
            "\x1b[38;2;170;170;170mHi\r\nyo \x1b[38;2;255;255;255m!\x1b[H");
}

TEST(Renderer, PaletteChangeRepaintsOnlyTheCellsUsingTheEntry) {
  TextScreen screen;
  show_cursor(screen, false);
  Renderer renderer(options(ColourDepth::Direct, true, true));
  write_text(screen, 2, 10, "AB", 0x07);
  write_text(screen, 5, 20, "C", 0x01);  // foreground 1
  write_text(screen, 7, 30, "D", 0x17);  // background 1
  render(renderer, screen);
  screen.set_palette_entry(1, 4);
  EXPECT_EQ(render(renderer, screen),
            "\x1b[6;21H\x1b[38;2;170;0;0;48;2;0;0;0mC\x1b[8;31H\x1b[38;2;170;170;170;48;2;170;0;"
            "0mD\x1b[H");
}

TEST(Renderer, WholeScreenInANewBackgroundIsOneErase) {
  TextScreen screen;
  show_cursor(screen, false);
  Renderer renderer(options(ColourDepth::Direct, true, true));
  write_text(screen, 0, 0, "intro", 0x07);
  render(renderer, screen);
  screen.fill_rows(0, 24, 0x0F);
  screen.set_palette_entry(0, 1);
  EXPECT_EQ(render(renderer, screen), "\x1b[48;2;0;0;170m\x1b[2J");
}

// On a terminal with back-colour erase, a run of blanks to paint costs
// fewer bytes erased than written as spaces from 6 cells on (the erase
// leaves the cursor where it was, so what follows usually needs a move);
// shorter runs are spaces. The same holds in a row of the grid and in the
// margin beside it.
TEST(Renderer, BlankRunsAreErasedFromSixCellsAndWrittenAsSpacesBelow) {
  for (const int cells : {1, 5, 6, 7, 12}) {
    SCOPED_TRACE(std::to_string(cells) + " cells");
    const std::string erased = "\x1b[" + std::to_string(cells) + "X";
    const std::string spaces(static_cast<size_t>(cells), ' ');
    const std::string& wanted = cells >= 6 ? erased : spaces;
    const std::string& other = cells >= 6 ? spaces : erased;
    {
      TextScreen screen;
      show_cursor(screen, false);
      Renderer renderer(options(ColourDepth::Indexed16, true, true));
      write_text(screen, 3, 10, std::string(20, '#'), 0x07);
      render(renderer, screen);
      write_text(screen, 3, 10, spaces, 0x07);
      const std::string frame = render(renderer, screen);
      EXPECT_NE(frame.find(wanted), std::string::npos) << "grid: " << frame;
      EXPECT_EQ(frame.find(other), std::string::npos) << "grid: " << frame;
    }
    {
      // The grid all on background 1, so a change of palette entry 0
      // repaints the margin alone.
      TextScreen screen;
      show_cursor(screen, false);
      screen.fill_rows(0, 24, 0x17);
      Renderer renderer(options(ColourDepth::Indexed16, true, true), 25, 80 + 2 * cells);
      render(renderer, screen);
      screen.set_palette_entry(0, 4);
      const std::string frame = render(renderer, screen);
      EXPECT_NE(frame.find("C" + wanted), std::string::npos) << "margin: " << frame;
      EXPECT_EQ(frame.find(other), std::string::npos) << "margin: " << frame;
    }
  }
}

TEST(Renderer, CursorShownAsBlinkingUnderlineAndHandedBack) {
  TextScreen screen;
  screen.place_cursor(23, 0);
  screen.shape_cursor(6, 7, true);
  Renderer renderer(options(ColourDepth::Indexed16, true, true));
  const std::string first = render(renderer, screen);
  EXPECT_NE(first.find("\x1b[24H\x1b[?25h\x1b[3 q"), std::string::npos) << first;
  // The cursor already stands where it is handed back, and shows; mouse
  // reporting ends, and the screen, blank, is erased in the terminal's own
  // colours.
  std::string out;
  renderer.append_hand_back(screen, out);
  EXPECT_EQ(out, "\x1b[?1006;1000l\x1b[m\x1b[2J\x1b[0 q");
}

// From the cursor after an "A" at the top-left, each cell is reached by the
// shortest bytes: line feeds and a return where they do the move.
TEST(Renderer, ReachesEachCellByTheShortestMove) {
  struct Case {
    int row, column;
    const char* bytes;
  };
  for (const Case& c :
       {Case{1, 1, "\nB"}, Case{2, 0, "\r\n\nB"}, Case{0, 20, "\x1b[19CB"}, Case{0, 3, "  B"},
        Case{2, 2, "\r\n\n  B"}, Case{5, 40, "\x1b[6;41HB"}, Case{0, 0, "\rB"}}) {
    TextScreen screen;
    show_cursor(screen, false);
    Renderer renderer(options(ColourDepth::Direct, true, true));
    write_text(screen, 0, 0, "A", 0x07);
    screen.place_cursor(0, 1);
    render(renderer, screen);
    write_text(screen, c.row, c.column, "B", 0x07);
    screen.place_cursor(static_cast<uint8_t>(c.row), static_cast<uint8_t>(c.column + 1));
    EXPECT_EQ(render(renderer, screen), c.bytes) << c.row << "," << c.column;
  }
}

// Every one of the 256 codes shows as its glyph, in UTF-8 and as ASCII,
// and no control byte or C1 character reaches the terminal.
TEST(Renderer, ShowsAll256CodesWithoutControlBytes) {
  for (const bool utf8 : {true, false}) {
    TextScreen screen;
    show_cursor(screen, false);
    for (int code = 0; code < 256; ++code) {
      const auto byte = static_cast<uint8_t>(code);
      screen.write(code / 64, code % 64, &byte, 1, 0x1E);
    }
    Renderer renderer(options(ColourDepth::Indexed256, utf8, true));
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
        Renderer renderer(options(depth, true, bce), size.rows, size.columns);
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
              case 2: {
                const auto colour = static_cast<uint8_t>(random() % 64);
                screen.set_palette_entry(static_cast<int>(random() % 16), colour);
                break;
              }
              case 3:
                screen.reset(random() % 3 == 0 ? 40 : 80, 25);
                renderer.invalidate();
                break;
              default: {
                uint8_t codes[30];
                for (uint8_t& c : codes)
                  c = static_cast<uint8_t>(random() % 3 == 0 ? ' ' : random());
                screen.write(static_cast<int>(random() % 25), static_cast<int>(random() % 80),
                             codes, static_cast<int>(random() % 30), attribute);
              }
            }
          }
          const auto cursor_row = static_cast<uint8_t>(random() % 25);
          screen.place_cursor(cursor_row, static_cast<uint8_t>(random() % screen.columns()));
          show_cursor(screen, random() % 2 == 0);
          term.feed(render(renderer, screen));
          const std::string context = "depth " + std::to_string(static_cast<int>(depth)) +
                                      (bce ? " bce " : " no-bce ") + std::to_string(size.columns) +
                                      "x" + std::to_string(size.rows) + " frame " +
                                      std::to_string(frame);
          expect_terminal_shows(term, screen, depth, context);
          if (::testing::Test::HasFatalFailure()) return;
          const int top = std::max(size.rows - screen.rows(), 0) / 2;
          const int left = std::max(size.columns - screen.columns(), 0) / 2;
          const bool cursor_on_terminal =
              top + screen.cursor().row < size.rows && left + screen.cursor().column < size.columns;
          ASSERT_EQ(term.cursor_visible, screen.cursor().visible && cursor_on_terminal) << context;
          if (term.cursor_visible) {
            ASSERT_EQ(term.cursor_row, top + screen.cursor().row) << context;
            ASSERT_EQ(term.cursor_column, left + screen.cursor().column) << context;
          }
        }
      }
    }
  }
}

// In a terminal larger than the grid the grid stands in the middle, and the
// cells around it follow palette entry 0: the whole terminal turns blue in
// the same single erase as the grid.
TEST(Renderer, GridCentredAndTheWholeTerminalTakesTheBackground) {
  TextScreen screen;
  show_cursor(screen, false);
  Renderer renderer(options(ColourDepth::Direct, true, true), 44, 139);
  vt::Terminal term(44, 139);
  write_text(screen, 0, 0, "Quibbletrap", 0x07);
  const std::string intro = render(renderer, screen);
  EXPECT_NE(intro.find("\x1b[0;38;2;170;170;170;48;2;0;0;0m\x1b[2J\x1b[10;30HQuibbletrap"),
            std::string::npos)
      << intro;
  term.feed(intro);
  expect_terminal_shows(term, screen, ColourDepth::Direct, "intro");
  screen.fill_rows(0, 24, 0x0F);
  screen.set_palette_entry(0, 1);
  const std::string blue = render(renderer, screen);
  EXPECT_EQ(blue, "\x1b[48;2;0;0;170m\x1b[2J");
  term.feed(blue);
  expect_terminal_shows(term, screen, ColourDepth::Direct, "blue");
  // Back to black with text: the border follows without a full erase.
  write_text(screen, 0, 0, "Gotcha!!", 0x0F);
  screen.set_palette_entry(0, 0);
  term.feed(render(renderer, screen));
  expect_terminal_shows(term, screen, ColourDepth::Direct, "reveal");
}

// Whatever size a terminal reports, the renderer keeps only the grid's
// cells: the margin around it is one colour. A frame that needs a byte for
// each of a huge terminal's cells goes out in pieces of bounded size, and
// a size past the largest real terminals counts as the largest, so that no
// frame is larger than a few megabytes.
// The heap in use: small blocks and the large ones mapped on their own.
size_t heap_in_use() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

struct FrameTooLarge {};

TEST(Renderer, MemoryAndBytesStayBoundedWhateverTheTerminalSize) {
  struct Case {
    int rows, columns;
    bool bce;
  };
  constexpr size_t largest_frame = size_t{3} << 20;
  for (const Case& c : {Case{10000, 10000, true}, Case{65535, 65535, true}, Case{4000, 4000, false},
                        Case{65535, 3, false}, Case{65535, 65535, false}}) {
    const std::string context =
        std::to_string(c.columns) + "x" + std::to_string(c.rows) + (c.bce ? " bce" : " no bce");
    const size_t heap_before = heap_in_use();
    Renderer renderer(options(ColourDepth::Direct, true, c.bce), c.rows, c.columns);
    size_t largest_piece = 0, bytes = 0, frame_bytes = 0;
    renderer.set_spill([&](std::string& piece) {
      largest_piece = std::max(largest_piece, piece.size());
      frame_bytes += piece.size();
      piece.clear();
      if (frame_bytes > largest_frame) throw FrameTooLarge{};
    });
    TextScreen screen;
    std::string out;
    auto render_frame = [&] {
      frame_bytes = 0;
      renderer.render(screen, out);
      largest_piece = std::max(largest_piece, out.size());
      frame_bytes += out.size();
      out.clear();
      bytes += frame_bytes;
      return frame_bytes;
    };
    try {
      write_text(screen, 0, 0, "Quibbletrap", 0x07);
      EXPECT_LE(render_frame(), largest_frame) << context;
      screen.fill_rows(0, 24, 0x1F);
      screen.set_palette_entry(0, 1);
      EXPECT_LE(render_frame(), largest_frame) << context;
      write_text(screen, 0, 0, "Gotcha!!", 0x0F);
      screen.set_palette_entry(0, 0);
      EXPECT_LE(render_frame(), largest_frame) << context;
    } catch (const FrameTooLarge&) {
      ADD_FAILURE() << context << ": a frame of more than " << largest_frame << " bytes";
      continue;
    }
    const size_t heap_used = heap_in_use() - heap_before;
    EXPECT_LT(heap_used, size_t{8} << 20) << context;
    EXPECT_LT(largest_piece, Renderer::spill_limit + (size_t{1} << 20)) << context;
    // Without back-colour erase every cell of the margin it believes in is
    // painted twice.
    if (!c.bce) {
      const size_t cells = static_cast<size_t>(std::min(c.rows, Renderer::largest_rows)) *
                           static_cast<size_t>(std::min(c.columns, Renderer::largest_columns));
      EXPECT_GT(bytes, 2 * cells) << context;
    }
  }
}

TEST(Renderer, ResizeCentresTheGridAgain) {
  TextScreen screen;
  write_text(screen, 3, 3, "stays", 0x1F);
  for (const bool bce : {true, false}) {
    Renderer renderer(options(ColourDepth::Direct, true, bce), 25, 80);
    render(renderer, screen);
    renderer.resize(40, 120);
    vt::Terminal term(40, 120);  // a fresh terminal: only the repaint is seen
    term.feed(render(renderer, screen));
    expect_terminal_shows(term, screen, ColourDepth::Direct, bce ? "bce" : "no bce");
    EXPECT_EQ(term.cursor_row, 7);  // the cursor moves with the grid
    EXPECT_EQ(term.cursor_column, 20);
  }
}

// The colours the terminal answered follow the screen: its own background
// palette entry 0, its cursor colour the cell under the cursor, each sent
// only when it changes. Every ending sets back exactly the answer, so a
// terminal that ignores the colour resets keeps no black background; a
// colour that was not answered is never sent at all.
TEST(Renderer, AnsweredColoursFollowTheScreenAndEveryEndingSetsThemBack) {
  struct Answered {
    const char* name = nullptr;
    terminal::DefaultColours colours;
  };
  enum class Ending { HandBack, Suspend, Crash };
  const terminal::DefaultColours both{"#ffffdd", "#008000"};
  for (const Answered& answered :
       {Answered{"both", both}, Answered{"background only", {both.background, ""}},
        Answered{"none", {}}}) {
    for (const Ending ending : {Ending::HandBack, Ending::Suspend, Ending::Crash}) {
      SCOPED_TRACE(std::string(answered.name) + " ending " + std::to_string(int(ending)));
      Renderer renderer(options(ColourDepth::Indexed256, true, true));
      renderer.set_terminal_colours(answered.colours);
      vt::Terminal term(25, 80);
      term.ignores_colour_resets = true;
      TextScreen screen;
      show_cursor(screen, false);
      std::string all = render(renderer, screen);
      term.feed(all);
      const bool background = !answered.colours.background.empty();
      const bool cursor = !answered.colours.cursor.empty();
      EXPECT_EQ(term.default_background, background ? "#000000" : "");
      screen.fill_rows(0, 24, 0x0F);
      screen.set_palette_entry(0, 1);
      screen.place_cursor(23, 0);
      screen.shape_cursor(6, 7, true);
      const std::string blue = render(renderer, screen);
      term.feed(blue);
      all += blue;
      EXPECT_EQ(term.default_background, background ? "#0000aa" : "");
      EXPECT_EQ(term.cursor_colour, cursor ? "#ffffff" : "");
      EXPECT_EQ(render(renderer, screen), "");  // nothing changed, nothing sent again
      std::string end;
      if (ending == Ending::HandBack) renderer.append_hand_back(screen, end);
      if (ending == Ending::Suspend) renderer.append_suspend(screen, end);
      if (ending == Ending::Crash) end = renderer.emergency_hand_back();
      term.feed(end);
      all += end;
      EXPECT_EQ(term.background_shown(), term.own_background);
      EXPECT_EQ(term.cursor_colour_shown(), term.own_cursor_colour);
      EXPECT_FALSE(term.reports_mouse_buttons);
      EXPECT_TRUE(term.faults.empty()) << term.faults.front();
      EXPECT_EQ(all.find("\x1b]11"), background ? all.find("\x1b]11;#000000") : std::string::npos);
      EXPECT_EQ(all.find("\x1b]12"), cursor ? all.find("\x1b]12;#ffffff") : std::string::npos);
      // No reset is relied on.
      EXPECT_EQ(all.find("\x1b]111"), std::string::npos);
      EXPECT_EQ(all.find("\x1b]112"), std::string::npos);
    }
  }
}

// A colour the terminal shows already is not sent, and one never changed
// is not set back: a terminal with a black background and a white cursor
// is given only the blue screen's background, and that one back.
TEST(Renderer, AColourTheTerminalShowsAlreadyIsNeitherSentNorSetBack) {
  for (const bool suspend : {false, true}) {
    SCOPED_TRACE(suspend ? "suspend" : "hand back");
    Renderer renderer(options(ColourDepth::Direct, true, true));
    renderer.set_terminal_colours({"#000000", "#ffffff"});
    vt::Terminal term(25, 80);
    term.own_background = "#000000";
    term.own_cursor_colour = "#ffffff";
    TextScreen screen;
    write_text(screen, 0, 0, "Quibbletrap", 0x07);
    show_cursor(screen, false);
    const std::string intro = render(renderer, screen);
    term.feed(intro);
    EXPECT_EQ(intro.find("\x1b]"), std::string::npos);
    screen.fill_rows(0, 24, 0x1F);
    screen.set_palette_entry(0, 1);
    screen.place_cursor(23, 0);
    screen.shape_cursor(6, 7, true);
    const std::string blue = render(renderer, screen);
    term.feed(blue);
    EXPECT_EQ(term.default_background, "#0000aa");
    EXPECT_EQ(blue.find("\x1b]12"), std::string::npos);  // the cell under it is white
    // The last screen's text stands on entry 0's black, the terminal's own
    // background once it is back: it takes that one, unnamed.
    screen.set_palette_entry(0, 0);
    screen.fill_rows(0, 24, 0x07);
    write_text(screen, 0, 0, "Gotcha!!", 0x0F);
    std::string end;
    if (suspend) {
      renderer.append_suspend(screen, end);
    } else {
      renderer.append_hand_back(screen, end);
    }
    term.feed(end);
    EXPECT_EQ(term.background_shown(), "#000000");
    EXPECT_NE(end.find("\x1b]11;#000000"), std::string::npos);
    EXPECT_EQ(end.find("\x1b]12"), std::string::npos);
    if (!suspend) {
      EXPECT_EQ(term.row_text(0).substr(0, 8), U"Gotcha!!");
      EXPECT_EQ(term.at(0, 0).background, vt::default_colour);
      EXPECT_EQ(end.find("48;"), std::string::npos);
    }
    EXPECT_TRUE(term.faults.empty()) << term.faults.front();
  }
}

// Where the terminal's own background follows palette entry 0, the cells
// on entry 0's colour show that same background, so that the window's
// padding (the terminal's own background) and the cells beside it are one
// colour. At 16 or 256 colours the palette's nearest colour is another
// shade (xterm's blue is #0000ee), so those cells take the terminal's own
// background; 24-bit cells have the exact colour already. Where the
// terminal did not answer, its own background shows nowhere in the run.
TEST(Renderer, CellsOnEntryZerosColourMatchTheTerminalsOwnBackground) {
  for (const ColourDepth depth :
       {ColourDepth::Indexed16, ColourDepth::Indexed256, ColourDepth::Direct}) {
    for (const bool answered : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(depth)) + (answered ? " answered" : ""));
      Renderer renderer(options(depth, true, true), 30, 90);
      if (answered) renderer.set_terminal_colours({"#ffffdd", "#008000"});
      vt::Terminal term(30, 90);
      TextScreen screen;
      write_text(screen, 0, 0, "Quibbletrap", 0x07);
      term.feed(render(renderer, screen));
      screen.fill_rows(0, 24, 0x17);
      write_text(screen, 7, 36, " Windows ", 0x71);
      screen.set_palette_entry(0, 1);
      term.feed(render(renderer, screen));
      ASSERT_TRUE(term.faults.empty()) << term.faults.front();
      const uint32_t blue = terminal::terminal_colour(depth, 1);
      for (int r = 0; r < term.rows(); ++r) {
        for (int c = 0; c < term.columns(); ++c) {
          const bool banner = r == 9 && c >= 41 && c < 50;
          const uint32_t shown = term.at(r, c).background;
          if (banner) {
            ASSERT_EQ(shown, terminal::terminal_colour(depth, 7)) << r << "," << c;
          } else if (answered && depth != ColourDepth::Direct) {
            ASSERT_EQ(shown, vt::default_colour) << r << "," << c;
          } else {
            ASSERT_EQ(shown, blue) << r << "," << c;
          }
        }
      }
      EXPECT_EQ(term.background_shown(), answered ? "#0000aa" : term.own_background);
      // The end leaves its text in the PC's colours, once the terminal's
      // own background is its own again.
      write_text(screen, 0, 0, "Gotcha!!", 0x0F);
      screen.fill_rows(1, 24, 0x07);
      screen.set_palette_entry(0, 0);
      std::string end;
      renderer.append_hand_back(screen, end);
      term.feed(end);
      EXPECT_EQ(term.background_shown(), term.own_background);
      for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(term.at(2, 5 + c).background, terminal::terminal_colour(depth, 0)) << c;
      }
    }
  }
}

// The run is drawn on the alternate screen, so the normal screen's history
// never holds it; at the end the last screen is drawn on the normal screen,
// below what it showed before (kept in its history), the cursor at column 1
// under the text. A suspend shows the normal screen until the next frame.
// Mouse buttons are reported while the run shows, and at no other time.
TEST(Renderer, RunOnTheAlternateScreenAndTheLastScreenLeftOnTheNormalOne) {
  RenderOptions o = options(ColourDepth::Direct, true, true);
  o.enter_alternate_screen = "\x1b[?1049h";
  o.leave_alternate_screen = "\x1b[?1049l";
  Renderer renderer(o, 30, 90);
  vt::Terminal term(30, 90);
  term.scrolling_allowed = true;
  term.feed("earlier output\r\n$ quibbletrap\r\n");
  TextScreen screen;
  show_cursor(screen, false);
  write_text(screen, 0, 0, "This program simulates", 0x07);
  term.feed(render(renderer, screen));
  EXPECT_TRUE(term.on_alternate_screen);
  EXPECT_TRUE(term.reports_mouse_buttons && term.sgr_mouse_reports);
  std::string suspend;
  renderer.append_suspend(screen, suspend);
  term.feed(suspend);
  EXPECT_FALSE(term.on_alternate_screen);
  EXPECT_FALSE(term.reports_mouse_buttons || term.sgr_mouse_reports);
  EXPECT_TRUE(term.cursor_visible);
  EXPECT_EQ(term.row_text(0), U"earlier output");
  term.feed(render(renderer, screen));  // resumed
  EXPECT_TRUE(term.on_alternate_screen);
  EXPECT_TRUE(term.reports_mouse_buttons && term.sgr_mouse_reports);
  expect_terminal_shows(term, screen, ColourDepth::Direct, "resumed");
  screen.fill_rows(0, 24, 0x07);
  write_text(screen, 0, 0, "Gotcha!!", 0x0F);
  screen.place_cursor(5, 0);
  screen.shape_cursor(6, 7, false);
  std::string end;
  renderer.append_hand_back(screen, end);
  term.feed(end);
  EXPECT_FALSE(term.on_alternate_screen);
  expect_text_left(term, screen, ColourDepth::Direct, "normal screen at the end");
  ASSERT_GE(term.history.size(), 2u);
  EXPECT_EQ(term.history[0], U"earlier output");
  EXPECT_EQ(term.history[1], U"$ quibbletrap");
  for (const std::u32string& line : term.history) {
    EXPECT_EQ(line.find(U"simulates"), std::u32string::npos);
  }
  EXPECT_EQ(term.cursor_row, 2 + 5);
  EXPECT_EQ(term.cursor_column, 0);
  EXPECT_TRUE(term.cursor_visible);
  EXPECT_FALSE(term.reports_mouse_buttons || term.sgr_mouse_reports);
}

// The reveal, as the prank leaves it: white on black, the cursor visible
// under its five lines.
TextScreen reveal_screen() {
  TextScreen screen;
  screen.fill_rows(0, 24, 0x0F);
  write_text(screen, 0, 0, "Gotcha!!", 0x0F);
  write_text(screen, 2, 0, "You've been had", 0x0F);
  write_text(screen, 3, 0, "(http://example/). Someone", 0x0F);
  write_text(screen, 4, 0, "is probably laughing", 0x0F);
  write_text(screen, 7, 30, " banner ", 0x71);  // a background of its own, blank-ended
  screen.place_cursor(5, 0);
  screen.shape_cursor(6, 7, true);
  return screen;
}

// However the terminal is set up and whatever its size, the end leaves the
// screen's text where it stood, drawn once, and every other cell (the
// margin of a large terminal, the rest of each row, the blank rows) in the
// terminal's own colours; the shell's next output starts on a fresh line
// under the text, even on a terminal of 5 rows or fewer.
TEST(Renderer, TheEndLeavesTheTextInItsColoursAndTheRestInTheTerminalsOwn) {
  struct Size {
    int rows, columns;
  };
  for (const bool alternate : {true, false}) {
    for (const bool bce : {true, false}) {
      for (const Size size : {Size{25, 80}, Size{40, 120}, Size{5, 80}, Size{3, 40}}) {
        const std::string context = std::string(alternate ? "alternate " : "normal ") +
                                    (bce ? "bce " : "no-bce ") + std::to_string(size.columns) +
                                    "x" + std::to_string(size.rows);
        RenderOptions o = options(ColourDepth::Indexed256, true, bce);
        if (alternate) {
          o.enter_alternate_screen = "\x1b[?1049h";
          o.leave_alternate_screen = "\x1b[?1049l";
        }
        Renderer renderer(o, size.rows, size.columns);
        vt::Terminal term(size.rows, size.columns);
        term.scrolling_allowed = true;
        TextScreen screen;
        screen.fill_rows(0, 24, 0x1F);
        screen.set_palette_entry(0, 1);
        write_text(screen, 0, 0, "Press any key", 0x1F);
        term.feed(render(renderer, screen));
        const TextScreen reveal = reveal_screen();
        std::string end;
        renderer.append_hand_back(reveal, end);
        term.feed(end);
        const int top = std::max(size.rows - 25, 0) / 2;
        const int scrolled = top + 5 < size.rows ? 0 : 1;
        expect_text_left(term, reveal, ColourDepth::Indexed256, context, scrolled);
        size_t drawn = 0;
        for (size_t at = end.find("Gotcha!!"); at != std::string::npos;
             at = end.find("Gotcha!!", at + 1)) {
          ++drawn;
        }
        EXPECT_EQ(drawn, 1u) << context;
        EXPECT_EQ(term.cursor_column, 0) << context;
        EXPECT_EQ(term.row_text(term.cursor_row), U"") << context;
        EXPECT_EQ(term.cursor_row, std::min(top + 5, size.rows - 1)) << context;
        const std::u32string last_line =
            size.rows > 4 ? U"is probably laughing" : U"You've been had";
        EXPECT_NE(term.row_text(term.cursor_row - 1).find(last_line), std::u32string::npos)
            << context;
      }
    }
  }
}

// Where the terminal takes a scroll by a count, the end scrolls what the
// normal screen showed into its history in one sequence instead of a line
// feed a row: the history and the screen left are the same either way.
TEST(Renderer, TheEndScrollsTheNormalScreenIntoItsHistoryByACountWhereTheTerminalTakesOne) {
  for (const bool by_count : {false, true}) {
    for (const int rows : {25, 40}) {
      const std::string context =
          std::string(by_count ? "by count " : "line feeds ") + std::to_string(rows) + " rows";
      RenderOptions o = options(ColourDepth::Direct, true, true);
      o.enter_alternate_screen = "\x1b[?1049h";
      o.leave_alternate_screen = "\x1b[?1049l";
      o.scrolls_up_by_count = by_count;
      Renderer renderer(o, rows, 80);
      vt::Terminal term(rows, 80);
      term.scrolling_allowed = true;
      term.feed("earlier output\r\n$ quibbletrap\r\n");
      TextScreen screen;
      screen.fill_rows(0, 24, 0x1F);
      screen.set_palette_entry(0, 1);
      term.feed(render(renderer, screen));
      const TextScreen reveal = reveal_screen();
      std::string end;
      renderer.append_hand_back(reveal, end);
      term.feed(end);
      expect_text_left(term, reveal, ColourDepth::Direct, context);
      ASSERT_EQ(term.history.size(), static_cast<size_t>(rows)) << context;
      EXPECT_EQ(term.history[0], U"earlier output") << context;
      EXPECT_EQ(term.history[1], U"$ quibbletrap") << context;
      const bool line_feeds =
          end.find(std::string(static_cast<size_t>(rows), '\n')) != std::string::npos;
      EXPECT_NE(line_feeds, by_count) << context;
    }
  }
}

// The intro and the end of a run on an xterm-like terminal at 24-bit colour
// whose own colours were answered, byte for byte: a hidden cursor is not
// moved on the alternate screen, whose every way out puts it back where it
// was; the end's reset carries the text's colour, and the shell's lines go
// up by one scroll.
TEST(Renderer, TheIntroAndTheEndSendOnlyWhatChangesTheTerminal) {
  RenderOptions o = options(ColourDepth::Direct, true, true);
  o.enter_alternate_screen = "\x1b[?1049h";
  o.leave_alternate_screen = "\x1b[?1049l";
  o.scrolls_up_by_count = true;
  Renderer renderer(o);
  renderer.set_terminal_colours({"#000000", "#ffffff"});
  vt::Terminal term(25, 80);
  term.own_background = "#000000";
  term.own_cursor_colour = "#ffffff";
  term.scrolling_allowed = true;
  term.feed("$ quibbletrap\r\n");
  TextScreen screen;
  show_cursor(screen, false);
  write_text(screen, 0, 0, "Quibbletrap", 0x07);
  write_text(screen, 2, 0, "This program", 0x07);
  const std::string intro = render(renderer, screen);
  EXPECT_EQ(intro,
            "\x1b[?1049h\x1b[?1000;1006h\x1b[0;38;2;170;170;170;48;2;0;0;0m\x1b[2J"
            "\x1b[HQuibbletrap\r\n\nThis program\x1b[?25l");
  term.feed(intro);
  expect_terminal_shows(term, screen, ColourDepth::Direct, "intro");
  EXPECT_FALSE(term.cursor_visible);
  screen.fill_rows(0, 24, 0x17);
  screen.set_palette_entry(0, 1);
  screen.place_cursor(23, 0);
  show_cursor(screen, true);
  term.feed(render(renderer, screen));
  TextScreen reveal;
  reveal.fill_rows(0, 24, 0x0F);
  write_text(reveal, 0, 0, "Gotcha!!", 0x0F);
  write_text(reveal, 2, 0, "You've been had", 0x0F);
  reveal.place_cursor(3, 0);
  std::string end;
  renderer.append_hand_back(reveal, end);
  EXPECT_EQ(end,
            "\x1b[?1049l\x1b[?1006;1000l\x1b]11;#000000\a\x1b]12;#ffffff\a"
            "\x1b[0;38;2;255;255;255m\x1b[25S\x1b[HGotcha!!\r\n\nYou've been had\x1b[m\r\n"
            "\x1b[0 q");
  term.feed(end);
  ASSERT_TRUE(term.faults.empty()) << term.faults.front();
  // The text in the PC's colours, on the terminal's own background as every
  // other cell.
  for (int r = 0; r < 25; ++r) {
    EXPECT_EQ(term.row_text(r), r == 0 ? U"Gotcha!!" : r == 2 ? U"You've been had" : U"") << r;
    for (int c = 0; c < 80; ++c) ASSERT_EQ(term.at(r, c).background, vt::default_colour) << r;
  }
  EXPECT_EQ(term.at(2, 0).foreground, 0xFFFFFFu);
  EXPECT_EQ(term.history.front(), U"$ quibbletrap");
  EXPECT_EQ(term.cursor_row, 3);
  EXPECT_EQ(term.cursor_column, 0);
  EXPECT_TRUE(term.cursor_visible);
  EXPECT_EQ(term.background_shown(), "#000000");
  EXPECT_EQ(term.cursor_colour_shown(), "#ffffff");
}

}  // namespace
