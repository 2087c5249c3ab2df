// The few terminal types the program knows without a terminfo database, so
// that a system with none on disk (an initramfs, a minimal container) or a
// run with no file descriptor left to open an entry still gets its colours.
// Each entry holds only what the program reads from terminfo.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/terminal/capabilities.hpp"

namespace terminal {

// The entry built in for `term`; nothing for a type not built in.
std::optional<TerminfoFacts> built_in_terminfo(std::string_view term);

// The names of the types built in.
std::span<const std::string_view> built_in_terminal_types();

}  // namespace terminal
