// For the test helper .COMs that stand in for a resident program: an
// interrupt hooked by a handler that goes on to the one it replaced, and
// the end that keeps the program's image in memory.
#pragma once

#include <stdint.h>

#include "platform/dos/real_mode.hpp"

// The image's end, from com.ld: a symbol of the linker's, which nothing
// initialises.
extern "C" char __bss_end[];  // NOLINT(bugprone-dynamic-static-initializers)

namespace dos_test {

// Points `vector` at `handler`, in this program's code, and keeps the
// address it replaces in `previous` (offset, then segment), through which
// the handler goes on. Returns that address.
inline dos::FarAddress hook_vector(uint8_t vector, void (*handler)(), uint16_t (&previous)[2]) {
  const dos::FarAddress replaced = dos::get_vector(vector);
  previous[0] = replaced.offset;
  previous[1] = replaced.segment;
  dos::set_vector(vector,
                  {dos::code_segment(), dos::offset_of(reinterpret_cast<const void*>(handler))});
  return replaced;
}

// The paragraphs of this program's image, to the end of its data; its
// stack is not among them, for a resident copy runs only its handlers.
inline uint16_t image_paragraphs() {
  return static_cast<uint16_t>((dos::offset_of(__bss_end) + 15) >> 4);
}

// Ends the program with status 0, keeping its first `paragraphs` resident.
[[noreturn]] inline void stay_resident(uint16_t paragraphs = image_paragraphs()) {
  dos::Registers r;
  r.ax = 0x3100;
  r.dx = paragraphs;
  dos::dos_call(r);
  __builtin_unreachable();
}

}  // namespace dos_test
