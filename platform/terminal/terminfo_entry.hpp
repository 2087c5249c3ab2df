// A compiled terminfo entry, as the database keeps one in a file of its own,
// read for the few capabilities the program uses.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/terminal/capabilities.hpp"

namespace terminal {

// "indn" in the form the renderer sends: CSI, the count, S.
constexpr std::string_view csi_count_s = "\x1b[%p1%dS";

// The largest entry the database holds; a file's bytes past it are not read.
constexpr size_t terminfo_entry_max_bytes = 32768;

// The facts of the entry in `bytes` (a file's first bytes, at least its
// header and standard capabilities); nothing when they are no entry, or one
// of a type that cannot drive a screen: generic (gn) or hard-copy (hc).
std::optional<TerminfoFacts> parse_terminfo_entry(std::span<const uint8_t> bytes);

// The bytes of the entry's header and standard capabilities, the part that
// parse_terminfo_entry reads, from its first 12 bytes; 0 when they are no
// header.
size_t terminfo_entry_standard_size(std::span<const uint8_t> header);

// A string capability without its padding ("$<5>"), which only slow
// hardware terminals need.
std::string without_padding(std::string_view value);

}  // namespace terminal
