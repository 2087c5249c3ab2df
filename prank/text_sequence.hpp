// Fixed runs of texts that the prank prints one after the other, packed at
// compile time so that a whole run goes out through one call. Each text is a
// length byte (bit 7 set: print_line, clear: print_text) and its codes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "console/text.hpp"

namespace prank {

// One text of a run, made of up to three literal parts printed as one text.
struct Piece {
  static constexpr size_t part_count = 3;
  const char* parts[part_count] = {"", "", ""};  // NOLINT(*-avoid-c-arrays)
  bool ends_line = false;
};

// Printed with print_text: the cursor stays after it.
constexpr Piece text(const char* part) { return {part, "", "", false}; }
// Printed with print_line: the line ends after it.
constexpr Piece line(const char* first, const char* second = "", const char* third = "") {
  return {{first, second, third}, true};
}

namespace detail {

constexpr uint8_t line_flag = 0x80;

constexpr size_t part_length(const char* part) {
  size_t n = 0;
  while (part[n] != '\0') ++n;
  return n;
}

constexpr size_t piece_length(const Piece& piece) {
  size_t n = 0;
  for (const char* part : piece.parts) n += part_length(part);
  return n;
}

// Never defined: reaching it while packing stops the compile.
void text_too_long_for_its_length_byte();

}  // namespace detail

// The bytes of a packed run.
template <size_t Size>
struct TextSequence {
  uint8_t codes[Size] = {};  // NOLINT(*-avoid-c-arrays)

  constexpr console::TextView view() const { return {codes, Size}; }
};

// The packed size of a run: one length byte per text, then its codes.
template <size_t Count>
consteval size_t packed_size(const Piece (&pieces)[Count]) {  // NOLINT(*-avoid-c-arrays)
  size_t size = 0;
  for (const Piece& piece : pieces) size += 1 + detail::piece_length(piece);
  return size;
}

// Packs a run; every text must be shorter than 128 characters to fit its
// length byte (a longer one stops the compile).
template <size_t Size, size_t Count>
consteval TextSequence<Size> pack(const Piece (&pieces)[Count]) {  // NOLINT(*-avoid-c-arrays)
  TextSequence<Size> packed;
  size_t n = 0;
  for (const Piece& piece : pieces) {
    const size_t length = detail::piece_length(piece);
    if (length >= detail::line_flag) detail::text_too_long_for_its_length_byte();
    packed.codes[n++] = static_cast<uint8_t>(length | (piece.ends_line ? detail::line_flag : 0));
    for (const char* part : piece.parts) {
      for (const char* c = part; *c != '\0'; ++c) packed.codes[n++] = static_cast<uint8_t>(*c);
    }
  }
  return packed;
}

// Prints every text of a packed run in order, each as print_text or
// print_line prints it.
void print_sequence(console::TextView packed);

}  // namespace prank
