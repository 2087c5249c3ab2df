// FAULTS.COM n: the machine's handlers as faults meet them, for the tests.
// Each case writes one line to standard output:
//   0  the divide-error vector now, "SSSS:OOOO"
//   1  takes the handlers over, then divides by zero in code reached under
//      another segment; the vector that was there before (a stand-in of
//      this program's own) writes "passed on"
//   2  takes the handlers over, then divides by zero in its own code while
//      the stack is in another segment; the hook writes "reported" from the
//      program's own stack
//   3  takes the handlers over and makes a pure virtual call (nothing
//      written: the vector afterwards, by case 0, tells whether it went back)
//   4  takes the handlers over, hooks the timer tick anew as a resident
//      program would, gives the handlers back: "kept" when that hook stays
//   5  takes the handlers over and raises a break itself: "went on" when
//      the program goes on after it
//   6  takes the handlers over and raises a critical error itself: the
//      handler's answer in AL, "0" (ignore) or "3" (fail)
#include "platform/dos/dos_machine.hpp"
#include "tests/dos/command_tail.hpp"
#include "tests/dos/helper_output.hpp"

extern "C" {
void stand_in_divide_handler();
void divide_under_other_segment();
void divide_on_other_stack();
void timer_stand_in();
void __cxa_pure_virtual();
extern uint16_t divide_vector_at_start[2];  // offset, then segment
}

// The stand-in for the system's divide-error handler puts the vector found
// at start back and ends the program with its line. The two divisions divide
// 1 by 0; the first runs the same code 16 bytes further on, under a segment
// one higher, the second moves the stack 4 KB down within the program's
// own segment first.
asm(R"(
        .pushsection .text
        .globl  stand_in_divide_handler
stand_in_divide_handler:
        pushw   %cs
        popw    %ds
        mov     divide_vector_at_start, %dx
        pushw   %ds
        mov     divide_vector_at_start + 2, %ax
        mov     %ax, %ds
        mov     $0x2500, %ax
        int     $0x21
        popw    %ds
        mov     $passed_on, %dx
        mov     $0x09, %ah
        int     $0x21
        mov     $0x4C00, %ax
        int     $0x21

        .globl  divide_under_other_segment
divide_under_other_segment:
        mov     %cs, %ax
        inc     %ax
        mov     %ax, other_segment_target + 2
        lcallw  *other_segment_target
        retl
divide_one_by_zero:
        xor     %dx, %dx
        xor     %cx, %cx
        mov     $1, %ax
        div     %cx
        lretw

        .globl  divide_on_other_stack
divide_on_other_stack:
        mov     %ss, %ax
        sub     $0x100, %ax
        mov     %ax, %ss
        xor     %dx, %dx
        xor     %cx, %cx
        mov     $1, %ax
        div     %cx
        retl

        .globl  timer_stand_in
timer_stand_in:
        iretw
        .popsection

        .pushsection .data
        .globl  divide_vector_at_start
        .balign 2
divide_vector_at_start:
        .word   0, 0
other_segment_target:
        .word   divide_one_by_zero - 16, 0
passed_on:
        .ascii  "passed on\r\n$"
        .popsection
)");

namespace {

[[noreturn]] void reported(uint16_t offset);

constinit dos::DosMachine machine{reported};
constexpr uint8_t timer_vector = 0x1C;

[[noreturn]] void reported(uint16_t /*offset*/) {
  machine.give_back_handlers();
  dos_test::end_with(machine, "reported");
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  dos_test::CommandTail tail;
  uint16_t which = 0;
  tail.next(which, 10);
  const dos::FarAddress found = dos::get_vector(0x00);
  if (which == 0) {
    dos_test::write_hex(machine, found.segment, 4);
    machine.write_stdout(':');
    dos_test::write_hex(machine, found.offset, 4);
    dos_test::end_with(machine, "");
  }
  divide_vector_at_start[0] = found.offset;
  divide_vector_at_start[1] = found.segment;
  if (which == 1) {
    dos::set_vector(0x00,
                    {dos::code_segment(),
                     dos::offset_of(reinterpret_cast<const void*>(&stand_in_divide_handler))});
  }
  machine.take_over_handlers();
  if (which == 1) divide_under_other_segment();
  if (which == 2) divide_on_other_stack();
  if (which == 3) __cxa_pure_virtual();
  if (which == 4) {
    const dos::FarAddress timer = dos::get_vector(timer_vector);
    const dos::FarAddress hook{dos::code_segment(),
                               dos::offset_of(reinterpret_cast<const void*>(&timer_stand_in))};
    dos::set_vector(timer_vector, hook);
    machine.give_back_handlers();
    const dos::FarAddress after = dos::get_vector(timer_vector);
    dos::set_vector(timer_vector, timer);
    dos_test::end_with(
        machine, after.segment == hook.segment && after.offset == hook.offset ? "kept" : "undone");
  }
  if (which == 5) {
    asm volatile("pushl %%ebp\n\tint $0x23\n\tpopl %%ebp" ::
                     : "eax", "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
    machine.give_back_handlers();
    dos_test::end_with(machine, "went on");
  }
  if (which == 6) {
    uint32_t answer = 0;
    asm volatile("pushl %%ebp\n\tint $0x24\n\tpopl %%ebp"
                 : "+a"(answer)
                 :
                 : "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
    machine.give_back_handlers();
    const char line[] = {static_cast<char>('0' + (answer & 0xFF)), '\0'};
    dos_test::end_with(machine, line);
  }
  machine.give_back_handlers();
  dos_test::end_with(machine, "no such case");
}
