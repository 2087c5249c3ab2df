// The rest of the DOS machine: BIOS keyboard, DOS clock, the standard streams
// as DOS handles, the version, break checking, handlers and the end.
#include "platform/dos/dos_machine.hpp"

extern "C" {
// Defined in startup.S.
void break_handler();
void critical_error_handler();
void divide_error_handler();
extern uint8_t critical_error_action;
extern dos::DosMachine::DivideFault divide_fault_hook;
extern uint16_t saved_divide_vector[2];  // offset, then segment
}

namespace dos {
namespace {

constexpr uint16_t keyboard_flags_offset = 0x96;
constexpr uint16_t key_buffer_head_offset = 0x1A;  // next key to take
constexpr uint16_t key_buffer_tail_offset = 0x1C;  // where the next key goes
constexpr uint16_t timer_ticks_offset = 0x6C;      // low word of the ticks since midnight
constexpr uint8_t multiplex_vector = 0x2F;
constexpr uint8_t enhanced_keyboard_bit = 0x10;

constexpr uint16_t stdin_handle = 0;
constexpr uint16_t stdout_handle = 1;
constexpr uint16_t device_bit = 0x80;
constexpr uint16_t console_input_bit = 0x01;
constexpr uint16_t console_output_bit = 0x02;

// What the critical-error handler answers: "fail" where DOS knows it (3.10
// and later), else "ignore".
constexpr uint8_t critical_error_fail = 3;
constexpr uint8_t critical_error_ignore = 0;

// The enhanced functions pass F11, F12 and the grey keys with 224 on; the
// older ones drop or translate them.
uint8_t keyboard_function(uint8_t plain) {
  const bool enhanced = (peek8(bios_data, keyboard_flags_offset) & enhanced_keyboard_bit) != 0;
  return enhanced ? static_cast<uint8_t>(plain + 0x10) : plain;
}

// Multiplex function 1680h: gives up the rest of the time slice; AL becomes 0
// where a multitasker did so, and stays 80h where none is there.
bool release_time_slice() {
  uint32_t ax = 0x1680;
  asm volatile("pushl %%ebp\n\tint %[multiplex]\n\tpopl %%ebp"
               : "+a"(ax)
               : [multiplex] "i"(multiplex_vector)
               : "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
  return static_cast<uint8_t>(ax) == 0;
}

// Halts until the next interrupt if the BIOS keyboard buffer is empty. The
// buffer is looked at with interrupts off, and STI takes effect only after
// the HLT that follows it, so a key that comes in between still wakes it.
void halt_unless_key_buffered() {
  asm volatile(
      "mov %w[segment], %%fs\n\t"
      "cli\n\t"
      "movw %%fs:(%[head]), %%ax\n\t"
      "cmpw %%fs:(%[tail]), %%ax\n\t"
      "jne 1f\n\t"
      "sti\n\t"
      "hlt\n"
      "1:\tsti"
      :
      : [segment] "r"(bios_data), [head] "r"(uint32_t{key_buffer_head_offset}),
        [tail] "r"(uint32_t{key_buffer_tail_offset})
      : "eax", "cc", "memory");
}

void halt_until_interrupt() { asm volatile("sti\n\thlt" ::: "memory"); }

// The BIOS timer ticks 1,193,180 / 65,536 times a second, about 18.2: the
// whole ticks that last at least `hundredths`.
uint16_t ticks_lasting(uint8_t hundredths) {
  return static_cast<uint16_t>((uint32_t{hundredths} * 182 + 999) / 1000);
}

bool handle_is_console(uint16_t handle, uint16_t console_bit) {
  Registers r;
  r.ax = 0x4400;
  r.bx = handle;
  if (dos_call(r).carry) return false;
  return (r.dx & device_bit) != 0 && (r.dx & console_bit) != 0;
}

}  // namespace

bool DosMachine::key_waiting() {
  Registers r;
  r.ax = pair(keyboard_function(0x01), 0);
  return !bios_keyboard(r).zero;
}

void DosMachine::give_up_time_slice() {
  if (multitasker_ == Multitasker::Unknown) {
    // The multiplex interrupt is there from DOS 3 on; the first release
    // tells whether anything takes it.
    const bool multiplex = version().major >= 3 && get_vector(multiplex_vector).segment != 0;
    multitasker_ = multiplex && release_time_slice() ? Multitasker::Present : Multitasker::Absent;
  } else if (multitasker_ == Multitasker::Present) {
    release_time_slice();
  }
}

void DosMachine::rest() {
  give_up_time_slice();
  halt_unless_key_buffered();
}

bool DosMachine::take_key(console::KeyPress& key, console::KeyWait wait) {
  // A poll let rest sleeps until the next interrupt, and a key's own
  // interrupt ends the rest at once.
  if (!key_waiting()) {
    if (wait == console::KeyWait::Rest) rest();
    return false;
  }
  Registers r;
  r.ax = pair(keyboard_function(0x00), 0);
  bios_keyboard(r);
  key = {r.al(), r.ah()};
  return true;
}

void DosMachine::discard_keys() {
  Registers r;
  while (key_waiting()) {
    r.ax = pair(keyboard_function(0x00), 0);
    bios_keyboard(r);
  }
}

void DosMachine::wait_key() {
  // The BIOS takes the whole key press; a DOS read would leave the second
  // half of an extended key behind for the shell.
  while (!key_waiting()) rest();
  Registers r;
  r.ax = pair(keyboard_function(0x00), 0);
  bios_keyboard(r);
}

console::ClockReading DosMachine::read_clock() {
  Registers r;
  r.ax = 0x2C00;
  dos_call(r);
  return {r.ch(), r.cl(), r.dh(), r.dl()};
}

bool DosMachine::stdin_is_console() { return handle_is_console(stdin_handle, console_input_bit); }

bool DosMachine::stdout_is_console() {
  return handle_is_console(stdout_handle, console_output_bit);
}

int DosMachine::read_stdin_byte() {
  uint8_t byte = 0;
  Registers r;
  r.ax = 0x3F00;
  r.bx = stdin_handle;
  r.cx = 1;
  r.dx = offset_of(&byte);
  if (dos_call(r).carry || r.ax != 1) return -1;
  return byte;
}

void DosMachine::write_stdout(uint8_t code) {
  Registers r;
  r.ax = 0x4000;
  r.bx = stdout_handle;
  r.cx = 1;
  r.dx = offset_of(&code);
  dos_call(r);
}

console::SystemVersion DosMachine::version() {
  Registers r;
  r.ax = 0x3000;
  dos_call(r);
  return {r.al(), r.ah()};  // DOS 1 leaves 0 in AL
}

bool DosMachine::break_checking() {
  Registers r;
  r.ax = 0x3300;
  return dos_call(r).dl() != 0;
}

void DosMachine::set_break_checking(bool on) {
  Registers r;
  r.ax = 0x3301;
  r.dx = on ? 1 : 0;
  dos_call(r);
}

void DosMachine::take_over_handlers() {
  if (handlers_taken_) return;
  for (int i = 0; i < saved_vector_count; ++i)
    saved_vectors_[i] = get_vector(saved_vector_numbers[i]);
  const console::SystemVersion v = version();
  critical_error_action =
      v.major > 3 || (v.major == 3 && v.minor >= 10) ? critical_error_fail : critical_error_ignore;
  const uint16_t segment = code_segment();
  set_vector(critical_error_vector,
             {segment, offset_of(reinterpret_cast<const void*>(&critical_error_handler))});
  set_vector(break_vector, {segment, offset_of(reinterpret_cast<const void*>(&break_handler))});
  if (on_divide_fault_ != nullptr) {
    const FarAddress found = get_vector(divide_error_vector);
    saved_divide_vector[0] = found.offset;
    saved_divide_vector[1] = found.segment;
    divide_fault_hook = on_divide_fault_;
    set_vector(divide_error_vector,
               {segment, offset_of(reinterpret_cast<const void*>(&divide_error_handler))});
  }
  handlers_taken_ = true;
}

void DosMachine::give_back_handlers() {
  if (!handlers_taken_) return;
  if (divide_fault_hook != nullptr) {
    set_vector(divide_error_vector, {saved_divide_vector[1], saved_divide_vector[0]});
    divide_fault_hook = nullptr;
  }
  for (int i = 0; i < saved_vector_count; ++i)
    set_vector(saved_vector_numbers[i], saved_vectors_[i]);
  handlers_taken_ = false;
}

// Counts the timer's ticks as they come, halted between interrupts, so the
// count's return to 0 at midnight makes no difference. Key presses stay in
// the BIOS keyboard buffer.
void DosMachine::pause(uint8_t hundredths) {
  uint16_t last = peek16(bios_data, timer_ticks_offset);
  for (uint16_t ticks = ticks_lasting(hundredths); ticks > 0;) {
    give_up_time_slice();
    halt_until_interrupt();
    const uint16_t now = peek16(bios_data, timer_ticks_offset);
    if (now != last) {
      last = now;
      --ticks;
    }
  }
}

uint16_t DosMachine::code_base() { return code_segment(); }

uint16_t DosMachine::code_offset(console::CallSite call_site) {
  return offset_of(call_site.return_address);
}

void DosMachine::exit_process(uint8_t status, bool with_status) {
  if (with_status) {
    Registers r;
    r.ax = pair(0x4C, status);
    dos_call(r);
  }
  asm volatile("int $0x20");  // DOS 1: no status; CS is the program's own segment
  __builtin_unreachable();
}

}  // namespace dos
