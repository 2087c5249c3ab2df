// The PC's real-mode services as C++: software interrupts with their
// registers, far memory outside the program's segment, and I/O ports.
#pragma once

#include <stdint.h>

namespace dos {

// The registers a BIOS or DOS service takes and returns. ES is never
// touched: the compiler relies on ES = DS for its string instructions.
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
  bool carry = false;  // set by the service: usually "failed"
  bool zero = false;   // set by the service: "no key waiting" for int 16h

  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(cx); }
  uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(dx); }
  uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
};

inline constexpr uint16_t pair(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>(high << 8 | low);
}

// The software interrupts the machine calls.
inline constexpr uint8_t video_vector = 0x10;
inline constexpr uint8_t keyboard_vector = 0x16;
inline constexpr uint8_t dos_vector = 0x21;

// Calls software interrupt `vector` (one of the three above) with `r`, and
// stores what it returns in `r`. One routine serves all three, so that each
// call site costs only a call.
Registers& interrupt(uint8_t vector, Registers& r);

inline Registers& bios_video(Registers& r) { return interrupt(video_vector, r); }
// A video BIOS call whose answer is not read, with the registers it takes;
// one routine for them all keeps each call site small.
void video_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);
inline Registers& bios_keyboard(Registers& r) { return interrupt(keyboard_vector, r); }
inline Registers& dos_call(Registers& r) { return interrupt(dos_vector, r); }

// The offset of an address in the program's own segment, as the services
// that take a buffer in DS or ES want it.
inline uint16_t offset_of(const void* address) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(address));
}

// A far address: segment and offset.
struct FarAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

// Reads and writes memory outside the program's segment through FS, which
// the compiled code never uses.
inline uint8_t peek8(uint16_t segment, uint16_t offset) {
  uint8_t value = 0;
  asm volatile("mov %w1, %%fs\n\tmovb %%fs:(%2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

inline uint16_t peek16(uint16_t segment, uint16_t offset) {
  uint16_t value = 0;
  asm volatile("mov %w1, %%fs\n\tmovw %%fs:(%2), %0"
               : "=r"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

inline void poke16(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("mov %w0, %%fs\n\tmovw %w2, %%fs:(%1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "r"(value)
               : "memory");
}

inline uint8_t read_port(uint16_t port) {
  uint8_t value = 0;
  asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

inline void write_port(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port));
}

// The program's own segment: CS = DS = ES = SS in a .COM.
inline uint16_t code_segment() {
  uint16_t segment = 0;
  asm("mov %%cs, %0" : "=r"(segment));
  return segment;
}

// Interrupt vector `number`, read and set through DOS.
inline FarAddress get_vector(uint8_t number) {
  uint16_t segment = 0;
  uint16_t offset = 0;
  asm volatile("pushw %%es\n\tint $0x21\n\tmov %%es, %0\n\tpopw %%es"
               : "=r"(segment), "=b"(offset)
               : "a"(static_cast<uint16_t>(0x3500 | number))
               : "memory");
  return {segment, offset};
}

inline void set_vector(uint8_t number, FarAddress handler) {
  asm volatile("pushw %%ds\n\tmov %w1, %%ds\n\tint $0x21\n\tpopw %%ds"
               :
               : "a"(static_cast<uint16_t>(0x2500 | number)), "r"(handler.segment),
                 "d"(handler.offset)
               : "memory");
}

// The BIOS data area.
inline constexpr uint16_t bios_data = 0x40;

}  // namespace dos
