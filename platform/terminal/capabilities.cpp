#include "platform/terminal/capabilities.hpp"

namespace terminal {

Capabilities choose_capabilities(const std::optional<TerminfoFacts>& facts,
                                 std::string_view colorterm, bool utf8_locale) {
  Capabilities caps;
  caps.utf8 = utf8_locale;
  const bool direct = colorterm == "truecolor" || colorterm == "24bit";
  if (facts) {
    caps.erase_uses_background = facts->erase_uses_background;
    if (facts->colours < 8) return caps;
    caps.depth = direct                  ? ColourDepth::Direct
                 : facts->colours >= 256 ? ColourDepth::Indexed256
                                         : ColourDepth::Indexed16;
  } else if (direct) {
    caps.depth = ColourDepth::Direct;
  }
  return caps;
}

}  // namespace terminal
