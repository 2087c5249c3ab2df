// What the compiler calls on a pure virtual call in freestanding code with no
// C++ runtime; the memory routines it may call are shared by every such
// machine.

#include "platform/dos/real_mode.hpp"

extern "C" {

// Defined in startup.S: the divide-error hook, set while the program's own
// handler is in place, and the vector that was there before it.
extern void (*divide_fault_hook)(uint16_t offset);
extern uint16_t saved_divide_vector[2];  // offset, then segment

// A pure virtual call is a fault of the program itself; end the process
// rather than run on through an empty vtable slot. The divide-error vector
// goes back first: DOS frees the program's memory, where its handler lies.
[[noreturn]] void __cxa_pure_virtual() {
  if (divide_fault_hook != nullptr) {
    dos::set_vector(0x00, {saved_divide_vector[1], saved_divide_vector[0]});
  }
  asm volatile("mov $0x4CFF, %%ax\n\tint $0x21" ::: "ax");
  __builtin_unreachable();
}

}  // extern "C"
