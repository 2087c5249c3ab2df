// Reads the program's text screen back out of screenshots of the X display:
// the frame is found where the window shows it, reduced by its whole scale,
// and decoded cell by cell against the shared font as the shared rasteriser
// draws it.
#pragma once

#include <string>
#include <vector>

#include "tests/dos/screen_decoder.hpp"
#include "tests/support/screen_image.hpp"
#include "tests/windows/wine_session.hpp"

namespace windows_test {

// Where the 640x400 frame lies in an area: the largest whole scale that
// fits, centred.
struct FrameArea {
  int x = 0, y = 0, scale = 1;
};
FrameArea frame_area(const Geometry& area);

// The frame at `area` in `shot`, one pixel per dot. `sharp` turns false
// when a scaled dot is not one colour throughout (a smoothed or misplaced
// frame).
Screenshot frame_in(const Screenshot& shot, const FrameArea& area, bool& sharp);

// Whether every pixel of `shot` outside the frame at `area` is black.
bool margin_is_black(const Screenshot& shot, const FrameArea& area);

// The glyphs of the 80-column font, read off a glyph sheet drawn by the
// shared rasteriser.
const dos_test::GlyphAtlas& font_atlas();

// The screen now: a few shots a cursor blink apart, decoded together so
// that the blinking cell shows as the cursor. `sharp` as for frame_in.
support::ScreenImage look(const WineSession& session, bool& sharp);

// Waits until `ready` holds for the screen, then looks carefully; throws on
// time-out with the last screen in the message.
support::ScreenImage wait_for_screen(const WineSession& session,
                                     bool (*ready)(const support::ScreenImage&),
                                     const std::string& what);

// All rows as text, for failure messages.
std::string screen_text(const support::ScreenImage& screen);

}  // namespace windows_test
