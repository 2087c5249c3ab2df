// What the compiler calls on a pure virtual call in freestanding WebAssembly
// with no C++ runtime; the memory routines it may call are shared by every
// such machine.

extern "C" {

// A pure virtual call is a fault of the program itself: trap rather than run
// on through an empty table slot.
[[noreturn]] void __cxa_pure_virtual() { __builtin_trap(); }

}  // extern "C"
