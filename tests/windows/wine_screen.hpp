// Reads the program's text screen back out of screenshots of the X display:
// the frame is found where the window shows it, at its whole scale, and read
// cell by cell as a person sees it.
#pragma once

#include <string>

#include "tests/support/screen_image.hpp"
#include "tests/windows/wine_session.hpp"

namespace windows_test {

// Where the 640x400 frame lies in an area: the largest whole scale that
// fits, centred.
struct FrameArea {
  int x = 0, y = 0, scale = 1;
};
FrameArea frame_area(const Geometry& area);

// Whether every pixel of `shot` outside the frame at `area` is black.
bool margin_is_black(const Screenshot& shot, const FrameArea& area);

// The screen now: a few shots a cursor blink apart, read together so that
// the cursor shows wherever one of them catches it. Throws when the frame
// cannot be read as a text screen (smoothed, misplaced, or not all glyphs
// and display colours).
support::ScreenImage look(const WineSession& session);

// Waits until `ready` holds for the screen, then looks carefully; throws on
// time-out with the last screen in the message.
support::ScreenImage wait_for_screen(const WineSession& session,
                                     bool (*ready)(const support::ScreenImage&),
                                     const std::string& what);

// The differences between `expected`, as the in-memory machine or a golden
// fixture holds it, and a screen read back from pixels; empty when they look
// the same, cursor included.
std::string screen_differences(const support::ScreenImage& expected,
                               const support::ScreenImage& actual);

// All rows as text, for failure messages.
std::string screen_text(const support::ScreenImage& screen);

}  // namespace windows_test
