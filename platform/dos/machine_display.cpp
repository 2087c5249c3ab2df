// The display side of the DOS machine: detection and mode through the video
// BIOS, cells straight in video memory, palette and cursor through the BIOS.
#include "platform/dos/display_detect.hpp"
#include "platform/dos/dos_machine.hpp"

namespace dos {
namespace {

using console::Adapter;
using console::DisplayClass;

constexpr uint16_t mode_offset = 0x49;         // current BIOS video mode
constexpr uint16_t columns_offset = 0x4A;      // columns of the text screen
constexpr uint16_t page_start_offset = 0x4E;   // video memory offset of the shown page
constexpr uint16_t active_page_offset = 0x62;  // the page shown
constexpr uint16_t last_row_offset = 0x84;     // rows - 1, kept by EGA and later BIOSes
constexpr uint16_t font_height_offset = 0x85;  // scan lines of a character, kept by them too

constexpr uint8_t mono_text_mode = 7;
constexpr uint8_t last_standard_mode = 0x13;  // modes above are the card's own
constexpr uint16_t colour_video_segment = 0xB800;
constexpr uint16_t mono_video_segment = 0xB000;
constexpr uint8_t cursor_hidden_bit = 0x20;

// A Colour64 display colour in the monochrome setup of a VGA's mode 7, as
// the values that mode's own palette holds for the standard text colours:
// 0 for black, 10h for dark grey, 08h for the other dark colours and 18h for
// the light ones.
uint8_t mono_setup_register(uint8_t colour) {
  const uint8_t two_thirds = colour & 0x07;  // the 2/3-strength blue, green, red
  const uint8_t one_third = colour >> 3;     // the 1/3-strength ones
  if (colour == 0) return 0x00;
  if (two_thirds == 0) return 0x10;
  const bool bright = (one_third & (one_third - 1)) != 0;  // two or three of them
  return bright ? 0x18 : 0x08;
}

// The 256 entries of a VGA's colour table as display_found finds them: red,
// green, blue, 0 to 63 each. Apart from the machine, whose other fields have
// values at load, so that it costs the program file nothing.
uint8_t found_colours[256 * 3];

bool keeps_row_count(Adapter adapter) {
  return adapter == Adapter::Vga || adapter == Adapter::Ega || adapter == Adapter::Mcga;
}

uint8_t bios_columns() { return peek8(bios_data, columns_offset); }
uint8_t active_page() { return peek8(bios_data, active_page_offset); }

// The BIOS mode that shows `mode` on this display: the text modes by their
// width and colour flag, anything else by the number it was found with.
uint8_t bios_mode_for(const console::DisplayMode& mode, bool monochrome) {
  if (!mode.text) return mode.native;
  if (mode.columns == 40) return mode.colour ? 1 : 0;
  if (mode.columns == 80) {
    if (monochrome) return mono_text_mode;
    return mode.colour ? 3 : 2;
  }
  return mode.native;
}

// A text height that an EGA or VGA shows: its rows, the height of the
// characters in scan lines, the scan lines of the display (the VGA's setting
// before the mode is set: 0 for 200, 1 for 350, 2 for 400; an EGA's are its
// display's own) and the BIOS font loaded after the mode is set, where the
// mode's own font is not that height (0: none).
struct TextHeight {
  uint8_t rows;
  uint8_t font_height;
  uint8_t scan_lines;
  uint8_t rom_font;  // the subfunction of 11h that loads it
};

// The first of each row count is the one the console sets.
constexpr TextHeight text_heights[] = {
    {25, 16, 2, 0},   {25, 14, 1, 0},   {25, 8, 0, 0},
    {43, 8, 1, 0x12}, {50, 8, 2, 0x12}, {28, 14, 2, 0x11},
};

void select_scan_lines(uint8_t setting) { video_call(pair(0x12, setting), 0x0030); }

// How an EGA, VGA or MCGA shows `rows` rows of characters `font_height` scan
// lines high (0: the console's own height for that many rows); null where it
// cannot.
const TextHeight* text_height(Adapter adapter, DisplayClass display_class, uint8_t rows,
                              uint8_t font_height) {
  const uint8_t ega_scan_lines = display_class == DisplayClass::Colour16 ? 0 : 1;
  for (const TextHeight& height : text_heights) {
    if (height.rows == rows && (font_height == 0 || height.font_height == font_height) &&
        (adapter != Adapter::Ega || height.scan_lines == ega_scan_lines)) {
      return &height;
    }
  }
  return nullptr;
}

void load_rom_font(uint8_t subfunction) { video_call(pair(0x11, subfunction)); }

// The subfunction of 11h that loads the BIOS font `font_height` scan lines
// high and sets the rows that fit; 0 where the BIOS has none.
uint8_t rom_font_of(uint8_t font_height) {
  switch (font_height) {
    case 8:
      return 0x12;
    case 14:
      return 0x11;
    case 16:
      return 0x14;
    default:
      return 0;
  }
}

constexpr uint16_t graphics_index_port = 0x3CE;
constexpr uint16_t graphics_data_port = 0x3CF;
constexpr uint8_t graphics_misc_register = 6;
constexpr uint8_t graphics_mode_bit = 0x01;

// Whether a VGA shows text now, as its graphics controller says: the mode
// numbers of a card's own modes, such as its 132-column text modes, differ
// from card to card. The register chosen is put back.
bool vga_shows_text() {
  const uint8_t chosen = read_port(graphics_index_port);
  write_port(graphics_index_port, graphics_misc_register);
  const bool text = (read_port(graphics_data_port) & graphics_mode_bit) == 0;
  write_port(graphics_index_port, chosen);
  return text;
}

bool is_standard_text_mode(uint8_t native) { return native <= 3 || native == mono_text_mode; }

void scroll_window(uint8_t lines, uint8_t first, uint8_t last, console::TextAttribute attribute) {
  video_call(pair(0x06, lines), pair(attribute, 0), pair(first, 0),
             pair(last, static_cast<uint8_t>(bios_columns() - 1)));
}

}  // namespace

void DosMachine::detect() {
  const DisplayKind kind = detect_display();
  display_class_ = kind.display_class;
  adapter_ = kind.adapter;
  monochrome_ = kind.monochrome;
  equipment_at_detection_ = equipment_flags();
  detected_ = true;
}

void DosMachine::read_found_palette() {
  palette_found_ = false;
  if (adapter_ != Adapter::Vga) return;
  // A register or colour holds six bits: a BIOS that does not answer
  // leaves the marks above them in place.
  constexpr uint8_t unread = 0xFF;
  for (uint8_t& value : found_palette_) value = unread;
  for (uint8_t& value : found_colours) value = unread;
  video_call(0x1009, 0, 0, offset_of(found_palette_));  // ES:DX, ES = DS
  video_call(0x1017, 0, 256, offset_of(found_colours));
  for (int i = 0; i < 16; ++i) {
    if (found_palette_[i] > 0x3F) return;
  }
  for (const uint8_t value : found_colours) {
    if (value > 0x3F) return;
  }
  palette_found_ = true;
}

bool DosMachine::give_back_found_palette() {
  if (!palette_found_) return false;
  video_call(0x1002, 0, 0, offset_of(found_palette_));
  video_call(0x1012, 0, 256, offset_of(found_colours));
  return true;
}

console::DisplayFound DosMachine::display_found() {
  detect();
  read_found_palette();
  console::DisplayFound found;
  found.display_class = display_class_;
  found.adapter = adapter_;
  found.monochrome = monochrome_;

  Registers r;
  r.ax = 0x0F00;
  bios_video(r);
  const uint8_t native = r.al() & 0x7F;  // bit 7: "memory kept" on some BIOSes
  found.page = r.bh();
  found.mode.native = native;
  // A colour VGA's own text modes (132 columns) show colour, from the
  // memory of mode 3.
  const bool own_text_mode =
      native > last_standard_mode && adapter_ == Adapter::Vga && !monochrome_ && vga_shows_text();
  found.mode.text = is_standard_text_mode(native) || own_text_mode;
  found.mode.colour =
      native == 1 || native == 3 || native == mono_text_mode || native == 4 || own_text_mode;
  found.mode.columns = r.ah();
  found.mode.rows = 25;
  found_font_height_ = 0;
  if (keeps_row_count(adapter_)) {
    const uint8_t last_row = peek8(bios_data, last_row_offset);
    if (last_row != 0) found.mode.rows = static_cast<uint8_t>(last_row + 1);
    found_font_height_ = peek8(bios_data, font_height_offset);
  }
  // The monochrome text mode on a VGA with a colour display shows only the
  // greys of its monochrome setup: like the grey-scale modes, it has no
  // colour, so the run switches to a colour text mode, and the end sets this
  // one again.
  if (adapter_ == Adapter::Vga && !monochrome_ && native == mono_text_mode) {
    found.mode.colour = false;
  }
  found_mode_ = found.mode;
  // A card's own text mode comes back by its number, and a height of the
  // BIOS fonts in it by that font.
  found.mode_restorable = !found.mode.text || !keeps_row_count(adapter_) ||
                          (own_text_mode ? rom_font_of(found_font_height_) != 0
                                         : text_height(adapter_, display_class_, found.mode.rows,
                                                       found_font_height_) != nullptr);

  r.ax = 0x0300;
  r.bx = pair(found.page, 0);
  bios_video(r);
  found.cursor_row = r.dh();
  found.cursor_column = r.dl();
  found.cursor_hidden = (r.ch() & cursor_hidden_bit) != 0;
  found.cursor_start = r.ch() & 0x1F;
  found.cursor_stop = r.cl() & 0x1F;
  return found;
}

console::DisplayClass DosMachine::display_class() {
  if (!detected_ || equipment_flags() != equipment_at_detection_) detect();
  return display_class_;
}

bool DosMachine::is_found_mode(const console::DisplayMode& mode) const {
  return mode.native == found_mode_.native && mode.text == found_mode_.text &&
         mode.colour == found_mode_.colour && mode.columns == found_mode_.columns &&
         mode.rows == found_mode_.rows;
}

void DosMachine::set_mode(const console::DisplayMode& mode) {
  // The mode found at start comes back by its own number, in its own height
  // and font; the console's own by the number of its width and colour.
  const bool found = is_found_mode(mode);
  if (found && mode.text && !is_standard_text_mode(mode.native)) {
    set_own_text_mode(mode);
    return;
  }
  const TextHeight* height = nullptr;
  if (mode.text && keeps_row_count(adapter_)) {
    height = text_height(adapter_, display_class_, mode.rows, found ? found_font_height_ : 0);
  }
  if (height != nullptr && adapter_ == Adapter::Vga) select_scan_lines(height->scan_lines);
  Registers r;
  r.ax = found ? mode.native : bios_mode_for(mode, monochrome_);
  bios_video(r);
  if (height != nullptr && height->rom_font != 0) load_rom_font(height->rom_font);
}

void DosMachine::set_own_text_mode(const console::DisplayMode& mode) {
  video_call(mode.native);
  const uint8_t rows = static_cast<uint8_t>(peek8(bios_data, last_row_offset) + 1);
  if (rows != mode.rows) load_rom_font(rom_font_of(found_font_height_));
}

FarAddress DosMachine::cell_address(uint8_t row, uint8_t column) const {
  const uint16_t segment =
      peek8(bios_data, mode_offset) == mono_text_mode ? mono_video_segment : colour_video_segment;
  const uint16_t cell = static_cast<uint16_t>(row * bios_columns() + column);
  return {segment, static_cast<uint16_t>(peek16(bios_data, page_start_offset) + cell * 2)};
}

void DosMachine::write_cells(uint8_t row, uint8_t column, const uint8_t* codes, uint8_t count,
                             console::TextAttribute attribute) {
  FarAddress at = cell_address(row, column);
  for (uint8_t i = 0; i < count; ++i, at.offset = static_cast<uint16_t>(at.offset + 2)) {
    poke16(at.segment, at.offset, pair(attribute, codes[i]));
  }
}

void DosMachine::fill_rows(uint8_t first, uint8_t last, console::TextAttribute attribute) {
  scroll_window(0, first, last, attribute);
}

void DosMachine::scroll_up(uint8_t first, uint8_t last, console::TextAttribute attribute) {
  // The BIOS blanks a one-row window instead of scrolling it; same result.
  scroll_window(1, first, last, attribute);
}

console::Cell DosMachine::read_cell(uint8_t row, uint8_t column) {
  const FarAddress at = cell_address(row, column);
  const uint16_t word = peek16(at.segment, at.offset);
  return {static_cast<uint8_t>(word), static_cast<console::TextAttribute>(word >> 8)};
}

// Display colours as the palette registers hold them: the EGA scheme's six
// bits on Colour64; on a 200-line display bit 4 is the intensity; on a
// monochrome display bit 3 is the video and bit 4 the intensity.
uint8_t DosMachine::hardware_colour(uint8_t colour) const {
  if (display_class_ == DisplayClass::Colour64 && peek8(bios_data, mode_offset) == mono_text_mode) {
    return mono_setup_register(colour);
  }
  switch (display_class_) {
    case DisplayClass::Colour16:
      return static_cast<uint8_t>((colour & 0x07) | (colour & 0x08) << 1);
    case DisplayClass::Mono3:
      return colour == 0 ? 0x00 : colour == 1 ? 0x08 : 0x18;
    case DisplayClass::Colour64:
    case DisplayClass::NoPalette:
      break;
  }
  return colour;
}

void DosMachine::set_colour_of(uint8_t value) const {
  if (adapter_ != Adapter::Vga) return;
  // The colour scheme of the value: on a monochrome setup bit 3 is the
  // video (two thirds) and bit 4 the intensity (one third) of one grey; else
  // the EGA scheme's six bits of blue, green and red.
  const bool grey =
      display_class_ == DisplayClass::Mono3 || peek8(bios_data, mode_offset) == mono_text_mode;
  uint8_t channels[3] = {};  // blue, green, red
  for (int i = 0; i < 3; ++i) {
    const int two_thirds = grey ? 3 : i;
    const int one_third = grey ? 4 : i + 3;
    channels[i] =
        static_cast<uint8_t>(((value >> two_thirds) & 1) * 42 + ((value >> one_third) & 1) * 21);
  }
  Registers r;
  r.ax = 0x1010;
  r.bx = value;
  r.dx = pair(channels[2], 0);
  r.cx = pair(channels[1], channels[0]);
  bios_video(r);
}

void DosMachine::set_palette_entry(uint8_t index, uint8_t colour) {
  if (display_class_ == DisplayClass::NoPalette) return;
  const uint8_t value = hardware_colour(colour);
  set_colour_of(value);
  video_call(0x1000, pair(value, index));
}

void DosMachine::set_palette(const uint8_t (&entries)[16], uint8_t border) {
  if (display_class_ == DisplayClass::NoPalette) return;
  uint8_t registers[17];  // the sixteen entries, then the border
  for (int i = 0; i < 16; ++i) registers[i] = hardware_colour(entries[i]);
  registers[16] = hardware_colour(border);
  for (const uint8_t value : registers) set_colour_of(value);
  Registers r;
  r.ax = 0x1002;
  r.dx = offset_of(registers);  // ES:DX, ES = DS
  bios_video(r);
}

void DosMachine::place_cursor(uint8_t row, uint8_t column) {
  video_call(0x0200, pair(active_page(), 0), 0, pair(row, column));
}

void DosMachine::shape_cursor(uint8_t start, uint8_t stop, bool visible) {
  video_call(0x0100, 0,
             pair(static_cast<uint8_t>((start & 0x1F) | (visible ? 0 : cursor_hidden_bit)),
                  static_cast<uint8_t>(stop & 0x1F)));
}

void DosMachine::show_page(uint8_t page) { video_call(pair(0x05, page)); }

void DosMachine::beep() { video_call(pair(0x0E, 0x07), pair(active_page(), 0)); }

}  // namespace dos
