// The process's standard input and output as the program sees them: each is
// the console unless a file or a pipe was handed in, and only then is it
// read or written. Input is read on a thread of its own, so that a pipe that
// never writes leaves the window free to handle its messages.
#pragma once

#include <stdint.h>

namespace win {

class StdStreams {
 public:
  // Looks at the handles the process was started with.
  StdStreams();
  StdStreams(const StdStreams&) = delete;
  StdStreams& operator=(const StdStreams&) = delete;

  bool input_redirected() const { return input_ != nullptr; }
  bool output_redirected() const { return output_ != nullptr; }

  // Asks for the next byte of redirected input, unless it is already asked
  // for, and returns the event that is signalled once take_byte() has it;
  // nullptr when input cannot be read on its own thread, and take_byte()
  // then waits for it.
  void* ask_for_byte();
  // The byte asked for, once it has come: true with the byte, or -1 at the
  // end of the input or when it cannot be read; false while it is awaited.
  bool take_byte(int& byte);

  // Keeps one byte for redirected output; flush() writes what is kept.
  void write_byte(uint8_t byte);
  void flush();

 private:
  static unsigned long __stdcall read_input(void* streams);
  int read_byte();

  void* input_ = nullptr;  // the handle, when it is a file or a pipe
  void* output_ = nullptr;
  void* reader_ = nullptr;  // the input's thread, once started
  void* wanted_ = nullptr;  // event: the reader is to read one byte
  void* ready_ = nullptr;   // event: the reader has read it
  int byte_read_ = -1;      // written by the reader before it signals ready_
  bool asked_ = false;
  uint8_t pending_[256] = {};
  int pending_count_ = 0;
};

}  // namespace win
