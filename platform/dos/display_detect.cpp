#include "platform/dos/display_detect.hpp"

#include "platform/dos/real_mode.hpp"

namespace dos {
namespace {

using console::Adapter;
using console::DisplayClass;

constexpr uint16_t equipment_offset = 0x10;
constexpr uint16_t hercules_status_port = 0x3BA;
constexpr uint8_t hercules_retrace_bit = 0x80;

bool equipment_says_monochrome() { return ((equipment_flags() >> 4) & 3) == 3; }

// Display-combination codes of the VGA-class query that mean a monochrome
// display: monochrome adapter, EGA mono, VGA mono, MCGA mono.
bool is_monochrome_code(uint8_t code) {
  return code == 0x01 || code == 0x05 || code == 0x07 || code == 0x0B;
}

// The static functionality table of a VGA-class BIOS lists the modes it
// supports; mode 12h (640x480, 16 colours) is bit 2 of its third byte. An
// MCGA lacks it.
bool supports_640x480x16() {
  uint8_t state[64] = {};
  Registers r;
  r.ax = 0x1B00;
  r.bx = 0;
  r.di = offset_of(state);
  if (bios_video(r).al() != 0x1B) return true;  // answers 1Ah but not 1Bh: a VGA
  const uint16_t offset = static_cast<uint16_t>(state[0] | state[1] << 8);
  const uint16_t segment = static_cast<uint16_t>(state[2] | state[3] << 8);
  return (peek8(segment, static_cast<uint16_t>(offset + 2)) & 0x04) != 0;
}

// A Hercules card toggles its retrace bit; a plain monochrome adapter's
// status port never changes it.
bool hercules_answers() {
  const uint8_t first = read_port(hercules_status_port) & hercules_retrace_bit;
  for (uint16_t i = 0; i < 0x8000; ++i) {
    if ((read_port(hercules_status_port) & hercules_retrace_bit) != first) return true;
  }
  return false;
}

bool detect_vga_class(DisplayKind& kind) {
  Registers r;
  r.ax = 0x1A00;
  if (bios_video(r).al() != 0x1A) return false;
  const bool mono = is_monochrome_code(r.bl());
  if (supports_640x480x16()) {
    kind = {mono ? DisplayClass::Mono3 : DisplayClass::Colour64, Adapter::Vga, mono};
  } else {
    kind = {DisplayClass::NoPalette, Adapter::Mcga, mono};
  }
  return true;
}

bool detect_ega(DisplayKind& kind) {
  Registers r;
  r.ax = 0x1200;
  r.bx = 0x0010;
  if (bios_video(r).bl() == 0x10) return false;  // no EGA BIOS answered
  const bool ega_mono = r.bh() != 0;
  if (ega_mono != equipment_says_monochrome()) return false;  // the EGA is not the active display
  const uint8_t switches = r.cl() & 0x0F;
  if (switches == 9) {
    kind = {DisplayClass::Colour64, Adapter::Ega, false};
  } else if (switches < 9) {
    kind = {DisplayClass::Colour16, Adapter::Ega, false};
  } else {
    kind = {DisplayClass::Mono3, Adapter::Ega, true};
  }
  return true;
}

}  // namespace

uint16_t equipment_flags() { return peek16(bios_data, equipment_offset); }

DisplayKind detect_display() {
  DisplayKind kind;
  if (detect_vga_class(kind) || detect_ega(kind)) return kind;
  if (!equipment_says_monochrome()) return {DisplayClass::NoPalette, Adapter::Cga, false};
  return {DisplayClass::NoPalette, hercules_answers() ? Adapter::Hercules : Adapter::Monochrome,
          true};
}

}  // namespace dos
