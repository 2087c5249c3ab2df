// Which display adapter and display the PC has, asked of the BIOS in the
// order that tells the adapters apart: VGA-class query, EGA query, equipment
// flags, Hercules probe.
#pragma once

#include <stdint.h>

#include "console/types.hpp"

namespace dos {

struct DisplayKind {
  console::DisplayClass display_class = console::DisplayClass::NoPalette;
  console::Adapter adapter = console::Adapter::Cga;
  bool monochrome = false;  // a monochrome display is attached
};

// Asks the BIOS now. Touches neither the screen nor the palette.
DisplayKind detect_display();

// The BIOS equipment flags; their display bits change when another program
// switches the active display.
uint16_t equipment_flags();

}  // namespace dos
