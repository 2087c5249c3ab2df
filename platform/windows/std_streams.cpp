#include "platform/windows/std_streams.hpp"

#include "platform/windows/win32.hpp"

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
  uint8_t byte = 0;
  DWORD count = 0;
  if (ReadFile(input_, &byte, 1, &count, nullptr) == 0 || count != 1) return -1;
  return byte;
}

// The reader reads one byte each time it is asked, and no further: what the
// program has not asked for stays in the file or the pipe.
unsigned long __stdcall StdStreams::read_input(void* context) {
  auto& streams = *static_cast<StdStreams*>(context);
  for (;;) {
    WaitForSingleObject(streams.wanted_, INFINITE);
    streams.byte_read_ = streams.read_byte();
    SetEvent(streams.ready_);
  }
}

void* StdStreams::ask_for_byte() {
  if (input_ == nullptr) return nullptr;
  if (reader_ == nullptr) {
    if (wanted_ == nullptr) wanted_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Reset by hand when the byte is taken: a wait on the event that returns
    // because of it must not use up the signal that take_byte() looks for.
    if (ready_ == nullptr) ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (wanted_ == nullptr || ready_ == nullptr) return nullptr;
    reader_ = CreateThread(nullptr, 0, read_input, this, 0, nullptr);
    if (reader_ == nullptr) return nullptr;
  }
  if (!asked_) {
    asked_ = true;
    SetEvent(wanted_);
  }
  return ready_;
}

bool StdStreams::take_byte(int& byte) {
  if (input_ == nullptr) {
    byte = -1;
    return true;
  }
  if (reader_ == nullptr) {
    byte = read_byte();
    return true;
  }
  if (!asked_ || WaitForSingleObject(ready_, 0) != WAIT_OBJECT_0) return false;
  ResetEvent(ready_);
  asked_ = false;
  byte = byte_read_;
  return true;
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
