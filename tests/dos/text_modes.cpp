// MODES.COM: the text modes a program shows, for the tests.
//   MODES mode [height [shape [page]]]   (mode and shape in hexadecimal)
//      sets the BIOS video mode (plus 100h: in 350 scan lines rather than
//      the VGA's 400), then the BIOS font of that height (8, 14 or 16 lines), the cursor's shape
//      (as CX of the BIOS call, 2000 hides it) and the page shown, when given; then stays resident
//      on the video interrupt and notes the display as each later mode set leaves it.
//   MODES
//      writes to standard output what the resident copy noted and the display
//      now, each as "MM:CCxRR/HH" (BIOS mode, columns, rows, font height), on
//      one line; then "page P cursor RR,CC shape SSSS" (the page shown, the
//      cursor there, counted from 0, and its shape); then the text of each
//      row of the page shown, without its trailing blanks.
#include "platform/dos/dos_machine.hpp"
#include "tests/dos/command_tail.hpp"
#include "tests/dos/helper_output.hpp"
#include "tests/dos/resident_hook.hpp"

extern "C" {
void modes_handler();
extern uint16_t modes_count;
extern uint8_t modes_log[];
extern uint16_t modes_previous[2];  // offset, then segment
}

// Each note is four bytes: the mode, columns, rows and font height from the
// BIOS data area. Function C9C9h (no video BIOS has it) hands back where the
// notes are (BX:DX) and how many (CX), with AX 9C9Ch. The file is assembled
// as 16-bit code with 32-bit calls, so the handler's return and jump name
// their 16-bit forms.
asm(R"(
        .pushsection .text
        .globl  modes_handler
modes_handler:
        cmp     $0xC9C9, %ax
        je      3f
        test    %ah, %ah
        jnz     2f
        push    %ax
        push    %bx
        push    %ds
        mov     $0x40, %ax
        mov     %ax, %ds
        mov     %cs:modes_count, %bx
        cmp     $16, %bx
        jae     1f
        shl     %bx
        shl     %bx
        mov     0x49, %al
        mov     %al, %cs:modes_log(%bx)
        mov     0x4A, %al
        mov     %al, %cs:modes_log+1(%bx)
        mov     0x84, %al
        inc     %al
        mov     %al, %cs:modes_log+2(%bx)
        mov     0x85, %al
        mov     %al, %cs:modes_log+3(%bx)
        incw    %cs:modes_count
1:      pop     %ds
        pop     %bx
        pop     %ax
2:      ljmpw   *%cs:modes_previous
3:      mov     %cs, %bx
        mov     $modes_log, %dx
        mov     %cs:modes_count, %cx
        mov     $0x9C9C, %ax
        iretw
        .popsection

        .pushsection .data
        .globl  modes_count, modes_log, modes_previous
        .balign 2
modes_previous:
        .word   0, 0
modes_count:
        .word   0
modes_log:
        .fill   16 * 4
        .popsection
)");

namespace {

constinit dos::DosMachine machine;

void write_state(uint8_t mode, uint8_t columns, uint8_t rows, uint8_t height) {
  dos_test::write_hex(machine, mode, 2);
  machine.write_stdout(':');
  dos_test::write_decimal(machine, columns, 2);
  machine.write_stdout('x');
  dos_test::write_decimal(machine, rows, 2);
  machine.write_stdout('/');
  dos_test::write_decimal(machine, height, 2);
}

uint8_t bios(uint16_t offset) { return dos::peek8(dos::bios_data, offset); }

[[noreturn]] void report() {
  dos::Registers r;
  r.ax = 0xC9C9;
  if (dos::bios_video(r).ax == 0x9C9C) {
    for (uint16_t i = 0; i < r.cx; ++i) {
      const auto at = static_cast<uint16_t>(r.dx + i * 4);
      write_state(dos::peek8(r.bx, at), dos::peek8(r.bx, static_cast<uint16_t>(at + 1)),
                  dos::peek8(r.bx, static_cast<uint16_t>(at + 2)),
                  dos::peek8(r.bx, static_cast<uint16_t>(at + 3)));
      machine.write_stdout(' ');
    }
  }
  const uint8_t mode = bios(0x49);
  const uint8_t columns = bios(0x4A);
  const auto rows = static_cast<uint8_t>(bios(0x84) + 1);
  write_state(mode, columns, rows, bios(0x85));
  dos_test::write_text(machine, "\r\n");

  const uint8_t page = bios(0x62);
  const uint16_t cursor = dos::peek16(dos::bios_data, static_cast<uint16_t>(0x50 + page * 2));
  dos_test::write_text(machine, "page ");
  dos_test::write_decimal(machine, page, 1);
  dos_test::write_text(machine, " cursor ");
  dos_test::write_decimal(machine, cursor >> 8, 2);
  machine.write_stdout(',');
  dos_test::write_decimal(machine, cursor & 0xFF, 2);
  dos_test::write_text(machine, " shape ");
  dos_test::write_hex(machine, dos::peek16(dos::bios_data, 0x60) >> 8,
                      2);  // start line, then stop line
  dos_test::write_hex(machine, dos::peek16(dos::bios_data, 0x60) & 0xFF, 2);
  dos_test::write_text(machine, "\r\n");

  const uint16_t segment = mode == 7 ? 0xB000 : 0xB800;
  const uint16_t start = dos::peek16(dos::bios_data, 0x4E);
  for (uint8_t row = 0; row < rows; ++row) {
    uint8_t line[132] = {};
    uint8_t length = 0;
    for (uint8_t column = 0; column < columns && column < sizeof line; ++column) {
      line[column] =
          dos::peek8(segment, static_cast<uint16_t>(start + (row * columns + column) * 2));
      if (line[column] != ' ') length = static_cast<uint8_t>(column + 1);
    }
    for (uint8_t i = 0; i < length; ++i) machine.write_stdout(line[i]);
    dos_test::write_text(machine, "\r\n");
  }
  machine.exit_process(0, true);
}

}  // namespace

extern "C" [[noreturn]] void dos_main() {
  dos_test::CommandTail tail;
  uint16_t mode = 0;
  if (!tail.next(mode, 16)) report();
  if ((mode & 0x100) != 0) dos::video_call(0x1201, 0x0030);
  dos::video_call(static_cast<uint8_t>(mode));
  uint16_t height = 0;
  if (tail.next(height, 10)) {
    dos::video_call(height == 8 ? 0x1112 : height == 14 ? 0x1111 : 0x1114);
    uint16_t shape = 0;
    if (tail.next(shape, 16)) {
      dos::video_call(0x0100, 0, shape);
      uint16_t page = 0;
      if (tail.next(page, 10)) dos::video_call(dos::pair(0x05, static_cast<uint8_t>(page)));
    }
  }
  dos_test::hook_vector(dos::video_vector, modes_handler, modes_previous);
  dos_test::stay_resident();
}
