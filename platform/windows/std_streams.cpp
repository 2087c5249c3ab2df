#include "platform/windows/std_streams.hpp"

#include <windows.h>

namespace win {
namespace {

// A handle the program reads or writes itself: a file or a pipe. A console,
// the null device (a character device) or no handle at all leave the stream
// to the window.
void* redirected(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  const DWORD type = GetFileType(handle);
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE ? handle : nullptr;
}

}  // namespace

StdStreams::StdStreams()
    : input_(redirected(STD_INPUT_HANDLE)), output_(redirected(STD_OUTPUT_HANDLE)) {}

int StdStreams::read_byte() {
  if (input_ == nullptr) return -1;
  uint8_t byte = 0;
  DWORD count = 0;
  if (ReadFile(input_, &byte, 1, &count, nullptr) == 0 || count != 1) return -1;
  return byte;
}

void StdStreams::write_byte(uint8_t byte) {
  if (output_ == nullptr) return;
  if (pending_count_ == static_cast<int>(sizeof pending_)) flush();
  pending_[pending_count_++] = byte;
}

void StdStreams::flush() {
  int done = 0;
  while (done < pending_count_) {
    DWORD written = 0;
    if (WriteFile(output_, pending_ + done, static_cast<DWORD>(pending_count_ - done), &written,
                  nullptr) == 0 ||
        written == 0) {
      break;  // output that is gone takes nothing more
    }
    done += static_cast<int>(written);
  }
  pending_count_ = 0;
}

}  // namespace win
