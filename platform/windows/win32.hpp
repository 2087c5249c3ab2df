// The Win32 API, without the parts of <windows.h> this machine never uses
// and without its min and max macros.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Takes back a pointer that Win32 hands over in an integer parameter (an
// LPARAM, or a window's LONG_PTR user data).
template <typename T>
T* pointer_from_integer(LONG_PTR value) {
  return reinterpret_cast<T*>(value);  // NOLINT(performance-no-int-to-ptr)
}
