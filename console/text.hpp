// Display strings: runs of 8-bit character codes, printed as they are.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace console {

// A borrowed run of character codes. Code 0 is an ordinary code here, so the
// length is explicit and nothing is NUL-terminated.
struct TextView {
  const uint8_t* codes = nullptr;
  uint32_t length = 0;

  constexpr TextView() = default;
  constexpr TextView(const uint8_t* c, uint32_t n) : codes(c), length(n) {}

  // A string literal, without its terminating NUL.
  template <size_t N>
  constexpr TextView(const char (&literal)[N])
      : codes(reinterpret_cast<const uint8_t*>(literal)), length(N - 1) {}

  constexpr uint8_t operator[](uint32_t i) const { return codes[i]; }
  constexpr bool empty() const { return length == 0; }
};

// A short string owned by value: the results of poll_key, time_text,
// hex_text and number_text. Returned by value, so it belongs to the caller.
struct ShortText {
  static constexpr uint8_t capacity = 15;

  uint8_t length = 0;
  uint8_t codes[capacity] = {};

  // Appends one code; codes past the capacity are dropped.
  constexpr void push(uint8_t code) {
    if (length < capacity) codes[length++] = code;
  }
  constexpr uint8_t operator[](uint32_t i) const { return codes[i]; }
  constexpr bool empty() const { return length == 0; }
  constexpr TextView view() const { return {codes, length}; }
  constexpr operator TextView() const { return view(); }
};

// The upper-case hexadecimal digit of 0-15.
constexpr uint8_t hex_digit(uint32_t value) {
  return static_cast<uint8_t>(value < 10 ? '0' + value : 'A' + value - 10);
}

// The characters first..first+count-1 of a text (counted from 0), clipped to
// the text's end.
constexpr TextView slice(TextView text, uint32_t first, uint32_t count) {
  if (first >= text.length) return {};
  const uint32_t left = text.length - first;
  return {text.codes + first, count < left ? count : left};
}

}  // namespace console
