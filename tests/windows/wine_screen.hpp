// Reads the program's text screen back out of screenshots of the X display:
// the frame is found where the window shows it, and read cell by cell at
// each text pixel's centre, as a person sees it.
#pragma once

#include <string>

#include "platform/pc/text_screen.hpp"
#include "platform/pixels/raster.hpp"
#include "tests/support/screen_image.hpp"
#include "tests/windows/wine_session.hpp"

namespace windows_test {

// Where the text frame lies in an area (a window, or the whole screen), as
// the program fits it there.
pixels::FrameRect frame_area(const Geometry& area);

// Whether every pixel of `shot` outside `frame` has the colour `rgb`
// (0xRRGGBB).
bool margin_is(const Screenshot& shot, const pixels::FrameRect& frame, uint32_t rgb);

// Waits until the screen reads as one for which `ready` holds; throws on
// time-out with the last screen in the message. It shows that the program
// has come to that screen, not that the screen is right: compare it with
// differences_once_shown.
void wait_for_screen(const WineSession& session, bool (*ready)(const support::ScreenImage&),
                     const std::string& what);

// Waits until the screen shows `expected`, as the in-memory machine or a
// golden fixture holds it, cell for cell and cursor included, and returns
// "". After the time limit, the differences from the last screen read, or
// why it could not be read. A visible cursor counts once a shot catches it
// in its place; a hidden one once several shots over a few blinks show none.
std::string differences_once_shown(const WineSession& session,
                                   const support::ScreenImage& expected);

// Waits until the frame shows `expected` exactly as the program scales it
// to the window's size, pixel for pixel, in one of the blink phases, and
// returns "". After the time limit, how many pixels differ in the last shot
// and where the first is. For frames smaller than the text frame, where a
// text pixel is less than a display pixel and the screen cannot be read
// cell by cell.
std::string pixel_differences_once_shown(const WineSession& session,
                                         const pc::TextScreen& expected);

// The differences between `expected`, as the in-memory machine or a golden
// fixture holds it, and a screen read back from pixels; empty when they look
// the same, cursor included.
std::string screen_differences(const support::ScreenImage& expected,
                               const support::ScreenImage& actual);

}  // namespace windows_test
