// What the compiler calls on a pure virtual call in freestanding code with no
// C++ runtime; the memory routines it may call are shared by every such
// machine.

extern "C" {

// A pure virtual call is a fault of the program itself; end the process
// rather than run on through an empty vtable slot.
[[noreturn]] void __cxa_pure_virtual() {
  asm volatile("mov $0x4CFF, %%ax\n\tint $0x21" ::: "ax");
  __builtin_unreachable();
}

}  // extern "C"
