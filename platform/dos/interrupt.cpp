#include "platform/dos/real_mode.hpp"

namespace dos {

// The registers are passed whole, since a service may leave anything in the
// upper halves. EBP is kept whole: some video BIOSes change BP, and the
// compiler may hold an address in it. The vector is compared before EBP is
// pushed, while its stack address still holds, and the jumps after the
// interrupt leave the flags it returned as they are.
Registers& interrupt(uint8_t vector, Registers& r) {
  uint32_t ax = r.ax, bx = r.bx, cx = r.cx, dx = r.dx, si = r.si, di = r.di;
  bool carry = false, zero = false;
  static_assert(video_vector < keyboard_vector && keyboard_vector < dos_vector);
  asm volatile(
      "cmpb %[keyboard], %[vector]\n\t"
      "pushl %%ebp\n\t"
      "jb 1f\n\t"
      "je 2f\n\t"
      "int %[dos]\n\t"
      "jmp 3f\n"
      "1:\tint %[video]\n\t"
      "jmp 3f\n"
      "2:\tint %[keyboard]\n"
      "3:\tpopl %%ebp"
      : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(si), "+D"(di), "=@ccc"(carry), "=@ccz"(zero)
      : [vector] "m"(vector), [video] "i"(video_vector), [keyboard] "i"(keyboard_vector),
        [dos] "i"(dos_vector)
      : "memory");
  r.ax = static_cast<uint16_t>(ax);
  r.bx = static_cast<uint16_t>(bx);
  r.cx = static_cast<uint16_t>(cx);
  r.dx = static_cast<uint16_t>(dx);
  r.si = static_cast<uint16_t>(si);
  r.di = static_cast<uint16_t>(di);
  r.carry = carry;
  r.zero = zero;
  return r;
}

void video_call(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  bios_video(r);
}

}  // namespace dos
