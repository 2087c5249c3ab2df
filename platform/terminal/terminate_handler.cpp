// What ends the program when an exception is never caught (memory ran out,
// say): abort, whose signal handler gives the terminal back. The C++
// library's own handler would first print the exception's name, and brings a
// demangler of some 40 KB with it for that.
#include <cstdlib>

// The C++ library's own handler, replaced by name.
namespace __gnu_cxx {

void __verbose_terminate_handler();
void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
