#include "platform/terminal/capabilities.hpp"

#include <array>

namespace terminal {
namespace {

// Terminal types whose emulators take OSC 11 and 12. Others (the Linux
// console, for one) would show the sequences as text, or do nothing useful.
constexpr std::array<std::string_view, 9> default_colour_families = {
    "xterm", "rxvt", "st", "mlterm", "kitty", "alacritty", "foot", "vte", "gnome"};

bool in_family(std::string_view term, std::string_view family) {
  return term.substr(0, family.size()) == family &&
         (term.size() == family.size() || term[family.size()] == '-');
}

// The advice fits one line of an 80-column terminal, with room for TERM
// values as long as the usual ones ("rxvt-unicode-256color").
constexpr size_t advice_columns = 80;
constexpr std::string_view advice_mend = "; try TERM=xterm-256color\n";

// TERM as the line shows it: printable ASCII as it is, every other byte as
// \xHH, so that no byte of it acts on the terminal; cut short with "..."
// where it would not fit in `room` columns.
std::string shown_term(std::string_view term, size_t room) {
  constexpr std::string_view cut = "...";
  constexpr const char* hex = "0123456789abcdef";
  std::string shown;
  size_t fits_with_cut = 0;  // the length of the longest whole prefix that leaves room for "..."
  for (const char c : term) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7e) {
      shown += {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
    } else {
      shown.push_back(c);
    }
    if (shown.size() <= room - cut.size()) fits_with_cut = shown.size();
    if (shown.size() > room) return shown.substr(0, fits_with_cut) + std::string(cut);
  }
  return shown;
}

// `start`, then TERM, then `end` and the mend, in one line.
std::string advice_line(std::string_view start, std::string_view term, std::string_view end) {
  const size_t room = advice_columns - start.size() - end.size() - (advice_mend.size() - 1);
  return std::string(start) + shown_term(term, room) + std::string(end) + std::string(advice_mend);
}

// The cause and the mend: no TERM, no entry for it, or an entry without
// colours.
std::string colour_advice(std::string_view term, bool has_entry) {
  if (term.empty()) return "quibbletrap: TERM is not set, so no colours" + std::string(advice_mend);
  if (!has_entry) return advice_line("quibbletrap: no terminfo for TERM=", term, "");
  return advice_line("quibbletrap: TERM=", term, " has no colours");
}

Capabilities decide(std::string_view term, const std::optional<TerminfoFacts>& facts,
                    std::string_view colorterm, bool utf8_locale) {
  Capabilities caps;
  caps.utf8 = utf8_locale;
  if (term.empty() || term == "dumb") {
    caps.plain = true;
    return caps;
  }
  for (const std::string_view family : default_colour_families) {
    caps.sets_default_colours = caps.sets_default_colours || in_family(term, family);
  }
  const bool direct = colorterm == "truecolor" || colorterm == "24bit";
  if (facts) {
    caps.erase_uses_background = facts->erase_uses_background;
    caps.enter_alternate_screen = facts->enter_alternate_screen;
    caps.leave_alternate_screen = facts->leave_alternate_screen;
    caps.scrolls_up_by_count = facts->scrolls_up_by_count;
    if (caps.enter_alternate_screen.empty() || caps.leave_alternate_screen.empty()) {
      caps.enter_alternate_screen.clear();
      caps.leave_alternate_screen.clear();
    }
    if (facts->colours < 8) return caps;
    caps.depth = direct                  ? ColourDepth::Direct
                 : facts->colours >= 256 ? ColourDepth::Indexed256
                                         : ColourDepth::Indexed16;
  } else if (direct) {
    caps.depth = ColourDepth::Direct;
  }
  return caps;
}

}  // namespace

Capabilities choose_capabilities(std::string_view term, const std::optional<TerminfoFacts>& facts,
                                 std::string_view colorterm, bool utf8_locale) {
  Capabilities caps = decide(term, facts, colorterm, utf8_locale);
  if (caps.depth == ColourDepth::None) {
    caps.sets_default_colours = false;
    caps.advice = colour_advice(term, facts.has_value());
  }
  return caps;
}

}  // namespace terminal
