// WAITS.COM n: the machine's waits as the timer and the keyboard meet them,
// for the tests. Each case writes one line to standard output:
//   1  polls that may rest, with no key buffered, from just after a timer
//      tick to the next: "rested" when each halted until an interrupt (a
//      handful fit in a tick: the tick itself, and a key release the
//      emulator sends late), "ran on" when they did not halt
//   2  a poll that may rest while a key waits in the BIOS buffer but the
//      keyboard's check does not report it (a stand-in on the keyboard
//      interrupt answers "none"), with the timer's interrupt masked: "went
//      on" once it comes back; a machine that halts anyway waits for the
//      next key typed
//   3 h k  k pauses of h hundredths each, from just after a timer tick:
//      "TTT ticks, K keys", the timer ticks they lasted and the keys typed
//      meanwhile, still buffered after them. Ph.TXT ("P255.TXT" for 255
//      hundredths) is written before the pauses start, for the test to
//      type then.
#include "platform/dos/dos_machine.hpp"
#include "tests/dos/command_tail.hpp"
#include "tests/dos/helper_output.hpp"
#include "tests/dos/resident_hook.hpp"

extern "C" {
void silent_check_handler();
extern uint16_t silent_check_previous[2];  // offset, then segment
}

// The keyboard's check functions (01h, 11h) answer "no key" with ZF set;
// everything else goes on to the BIOS. The file is assembled as 16-bit code
// with 32-bit calls, so the handler's return and jump name their 16-bit
// forms.
asm(R"(
        .pushsection .text
        .globl  silent_check_handler
silent_check_handler:
        cmp     $0x01, %ah
        je      1f
        cmp     $0x11, %ah
        jne     2f
1:      push    %bp
        mov     %sp, %bp
        orw     $0x0040, 6(%bp)         # ZF in the flags IRET takes back
        pop     %bp
        iretw
2:      ljmpw   *%cs:silent_check_previous
        .popsection

        .pushsection .data
        .globl  silent_check_previous
        .balign 2
silent_check_previous:
        .word   0, 0
        .popsection
)");

namespace {

constinit dos::DosMachine machine;
constexpr uint16_t pic_mask_port = 0x21;
constexpr uint8_t timer_irq_bit = 0x01;

uint16_t ticks() { return dos::peek16(dos::bios_data, 0x6C); }

void wait_for_tick() {
  const uint16_t start = ticks();
  while (ticks() == start) {
  }
}

void write_port(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port));
}

// Writes "pausing" to Ph.TXT, for pauses of h hundredths.
void tell_pausing(uint8_t hundredths) {
  char file[9] = "P";
  uint8_t length = 1;
  if (hundredths >= 100) file[length++] = static_cast<char>('0' + hundredths / 100);
  if (hundredths >= 10) file[length++] = static_cast<char>('0' + hundredths / 10 % 10);
  file[length++] = static_cast<char>('0' + hundredths % 10);
  for (const char c : ".TXT") file[length++] = c;  // its terminating zero too
  static constexpr char text[] = "pausing\r\n";
  dos::Registers r;
  r.ax = 0x3C00;
  r.cx = 0;
  r.dx = dos::offset_of(file);
  if (dos::dos_call(r).carry) return;
  r.bx = r.ax;
  r.ax = 0x4000;
  r.cx = sizeof text - 1;
  r.dx = dos::offset_of(text);
  dos::dos_call(r);
  r.ax = 0x3E00;
  dos::dos_call(r);
}

[[noreturn]] void rest_without_key() {
  machine.discard_keys();
  wait_for_tick();
  const uint16_t before = ticks();
  uint16_t rests = 0;
  console::KeyPress key;
  while (ticks() == before && rests < 1000) {
    machine.take_key(key, console::KeyWait::Rest);
    ++rests;
  }
  dos_test::end_with(machine, rests < 10 ? "rested" : "ran on");
}

[[noreturn]] void rest_with_key_unreported() {
  machine.discard_keys();
  const dos::FarAddress previous =
      dos_test::hook_vector(dos::keyboard_vector, silent_check_handler, silent_check_previous);
  dos::Registers r;
  r.ax = 0x0500;  // puts 'x' in the buffer, as if typed
  r.cx = 0x2D78;
  dos::bios_keyboard(r);
  const uint8_t mask = dos::read_port(pic_mask_port);
  write_port(pic_mask_port, mask | timer_irq_bit);
  console::KeyPress key;
  machine.take_key(key, console::KeyWait::Rest);
  write_port(pic_mask_port, mask);
  dos::set_vector(dos::keyboard_vector, previous);
  machine.discard_keys();
  dos_test::end_with(machine, "went on");
}

[[noreturn]] void pause_counting(uint8_t hundredths, uint16_t times) {
  machine.discard_keys();
  tell_pausing(hundredths);
  wait_for_tick();
  const uint16_t before = ticks();
  for (uint16_t i = 0; i < times; ++i) machine.pause(hundredths);
  const auto lasted = static_cast<uint16_t>(ticks() - before);
  uint16_t keys = 0;
  console::KeyPress key;
  while (machine.take_key(key, console::KeyWait::Poll)) ++keys;
  dos_test::write_decimal(machine, lasted);
  dos_test::write_text(machine, " ticks, ");
  dos_test::write_decimal(machine, keys);
  dos_test::end_with(machine, " keys");
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  dos_test::CommandTail tail;
  uint16_t which = 0;
  tail.next(which, 10);
  if (which == 1) rest_without_key();
  if (which == 2) rest_with_key_unreported();
  uint16_t hundredths = 0;
  uint16_t times = 0;
  if (which == 3 && tail.next(hundredths, 10)) {
    pause_counting(static_cast<uint8_t>(hundredths), tail.next(times, 10) ? times : 1);
  }
  dos_test::end_with(machine, "no such case");
}
