// Names the call site of a console operation that can fail, for the location
// printed in the run-time error report.
#pragma once

#include <stdint.h>

namespace console {

#if defined(__wasm__)

// WebAssembly code has no readable return address, so each fallible operation
// takes its caller's source file and line as defaulted trailing arguments.
struct CallSite {
  const char* file;
  uint16_t line;
};

// Appended to the parameter list of a fallible operation: in its declaration,
// where the caller's place fills it in, and in its definition.
#define CONSOLE_CALL_SITE_DEFAULTED \
  , ::console::CallSite call_site = ::console::CallSite { __builtin_FILE(), __builtin_LINE() }
#define CONSOLE_CALL_SITE_PARAMETER , ::console::CallSite call_site
// The call site inside the operation.
#define CONSOLE_CALL_SITE call_site

#else

// The address the operation returns to: the machine turns it into the real
// position in the program's code.
struct CallSite {
  const void* return_address;
};

#define CONSOLE_CALL_SITE_DEFAULTED
#define CONSOLE_CALL_SITE_PARAMETER
// Read at the top of the operation, which must not be inlined.
#define CONSOLE_CALL_SITE \
  ::console::CallSite { __builtin_return_address(0) }

#endif

}  // namespace console
