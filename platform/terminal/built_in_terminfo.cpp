/*
 * Finds what a terminal type can do, asking the terminfo database first and falling back on a
 * small constant table. A table match is copied into a TerminfoFacts, whose strings belong to the
 * caller. The list of names is computed from the same table at compile time, so a new row reaches
 * both the lookup and the list.
 */
#include "platform/terminal/built_in_terminfo.hpp"

#include <algorithm>
#include <array>

namespace terminal {
namespace {

// The strings are views of literals, which lets the whole table be constexpr.
struct BuiltIn {
  std::string_view name;
  int colours;  // -1: the entry has none
  bool erase_uses_background;
  std::string_view enter_alternate_screen;
  std::string_view leave_alternate_screen;
  bool scrolls_up_by_count;
};

// The alternate screen's ways in and out, as each family's entries have them.
constexpr std::string_view xterm_enter = "\x1b[?1049h\x1b[22;0;0t";
constexpr std::string_view xterm_leave = "\x1b[?1049l\x1b[23;0;0t";
constexpr std::string_view plain_enter = "\x1b[?1049h";
constexpr std::string_view plain_leave = "\x1b[?1049l";

// The rxvt literals are split after \x1b because a hex escape takes in every hex digit that
// follows: the 7 or 8 would become part of the number.
constexpr std::array built_ins = {
    BuiltIn{"linux", 8, true, "", "", false},
    BuiltIn{"xterm", 8, true, xterm_enter, xterm_leave, true},
    BuiltIn{"xterm-256color", 256, true, xterm_enter, xterm_leave, true},
    BuiltIn{"screen", 8, false, plain_enter, plain_leave, true},
    BuiltIn{"screen-256color", 256, false, plain_enter, plain_leave, true},
    BuiltIn{"tmux", 8, false, plain_enter, plain_leave, true},
    BuiltIn{"tmux-256color", 256, false, plain_enter, plain_leave, true},
    BuiltIn{"rxvt", 8, true,
            "\x1b"
            "7\x1b[?47h",
            "\x1b[2J\x1b[?47l\x1b"
            "8",
            false},
    BuiltIn{"rxvt-unicode", 88, true, plain_enter, "\x1b[r\x1b[?1049l", true},
    BuiltIn{"rxvt-unicode-256color", 256, true, plain_enter, "\x1b[r\x1b[?1049l", true},
    BuiltIn{"vt100", -1, false, "", "", false},
    BuiltIn{"vt102", -1, false, "", "", false},
    BuiltIn{"vt220", -1, false, "", "", false},
};

constexpr std::array<std::string_view, built_ins.size()> names = [] {
  std::array<std::string_view, built_ins.size()> all{};
  for (size_t i = 0; i < built_ins.size(); ++i) all[i] = built_ins[i].name;
  return all;
}();

}  // namespace

// Only the exact name matches: "xterm-kitty" does not fall back on "xterm".
std::optional<TerminfoFacts> built_in_terminfo(std::string_view term) {
  const auto* found = std::find_if(built_ins.begin(), built_ins.end(),
                                   [term](const BuiltIn& b) { return b.name == term; });
  if (found == built_ins.end()) return std::nullopt;
  TerminfoFacts facts;
  facts.colours = found->colours;
  facts.erase_uses_background = found->erase_uses_background;
  facts.enter_alternate_screen = found->enter_alternate_screen;
  facts.leave_alternate_screen = found->leave_alternate_screen;
  facts.scrolls_up_by_count = found->scrolls_up_by_count;
  return facts;
}

std::span<const std::string_view> built_in_terminal_types() { return names; }

std::optional<TerminfoFacts> read_terminfo(const char* term) {
  // This must come before the fallback, as a string_view cannot be made from a null pointer.
  if (term == nullptr || *term == '\0') return std::nullopt;
  std::optional<TerminfoFacts> facts = read_terminfo_database(term);
  // A database entry is used whole; its fields are not filled in from the table.
  return facts ? facts : built_in_terminfo(term);
}

}  // namespace terminal
