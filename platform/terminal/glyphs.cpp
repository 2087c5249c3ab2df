/*
 * Presents the code page's glyph bytes and length as a string view.
 */
#include "platform/terminal/glyphs.hpp"

namespace terminal {

std::string_view glyph_utf8(uint8_t code) {
  const pc::Utf8Glyph& g = pc::glyph_utf8(code);
  return {g.bytes, g.length};
}

}  // namespace terminal
