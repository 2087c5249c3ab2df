// The terminal's own background and cursor colour, asked for at the start
// (OSC 11 and 12 queries), so that every ending sets back exactly what the
// terminal answered. Terminals that take these colours do not all take their
// resets (OSC 111 and 112), so the reset is never relied on; a terminal that
// does not answer gets neither colour set at all.
#pragma once

#include <string>
#include <string_view>

namespace terminal {

struct DefaultColours {
  // In the form every terminal takes when setting (#rrggbb), whatever form
  // the answer came in; empty: not answered, so never set.
  std::string background;
  std::string cursor;
};

// Asks for both colours, then for the device attributes (ESC [ c), which
// every terminal answers, and answers in order: once that answer is in, no
// colour answer is still to come.
inline constexpr std::string_view default_colours_query = "\x1b]11;?\a\x1b]12;?\a\x1b[c";

// How long the start waits for the device attributes' answer: long enough
// for a slow remote link, short enough that a terminal that never answers
// only delays the intro a little.
inline constexpr int default_colours_timeout_ms = 1000;

// The colour of an answer to OSC 11 or 12 as #rrggbb: some terminals answer
// with 16 bits a channel (rgb:ffff/ffff/ffff) but take only #rrggbb or a
// name when the colour is set. Empty when `answer` is not a colour in a form
// terminals answer with, so that nothing else is ever sent back inside the
// OSC: "rgb:" and three groups of 1 to 4 hex digits split by '/' (each a
// fraction of its largest value), or '#' and 3, 6, 9 or 12 hex digits (each
// channel's leading bits).
std::string colour_to_set(std::string_view answer);

// The sequence that sets OSC `number` (11 or 12) to `colour`, ended by BEL.
std::string colour_setting(std::string_view number, std::string_view colour);

}  // namespace terminal
