// A real-mode DOS PC as the console's machine: video memory and the video
// BIOS for the display, the BIOS keyboard, the DOS clock, DOS handles for the
// standard streams, DOS for the version, break checking and the end.
#pragma once

#include <stdint.h>

#include "console/machine.hpp"
#include "platform/dos/real_mode.hpp"

namespace dos {

class DosMachine final : public console::Machine {
 public:
  // Called by the divide-error handler with the offset of the faulting
  // instruction; must not return.
  using DivideFault = void (*)(uint16_t offset);

  // Needs no code at run time, so the machine can be a static object of a
  // program that runs no constructors.
  constexpr explicit DosMachine(DivideFault on_divide_fault = nullptr)
      : on_divide_fault_(on_divide_fault) {}

  console::DisplayFound display_found() override;
  console::DisplayClass display_class() override;
  void set_mode(const console::DisplayMode& mode) override;
  void write_cells(uint8_t row, uint8_t column, const uint8_t* codes, uint8_t count,
                   console::TextAttribute attribute) override;
  void fill_rows(uint8_t first, uint8_t last, console::TextAttribute attribute) override;
  void scroll_up(uint8_t first, uint8_t last, console::TextAttribute attribute) override;
  console::Cell read_cell(uint8_t row, uint8_t column) override;
  void set_palette_entry(uint8_t index, uint8_t colour) override;
  void set_palette(const uint8_t (&entries)[16], uint8_t border) override;
  bool give_back_found_palette() override;
  void place_cursor(uint8_t row, uint8_t column) override;
  void shape_cursor(uint8_t start, uint8_t stop, bool visible) override;
  void show_page(uint8_t page) override;
  void beep() override;

  bool take_key(console::KeyPress& key, console::KeyWait wait) override;
  void discard_keys() override;
  void wait_key() override;

  console::ClockReading read_clock() override;

  bool stdin_is_console() override;
  bool stdout_is_console() override;
  int read_stdin_byte() override;
  void write_stdout(uint8_t code) override;

  console::SystemVersion version() override;
  bool break_checking() override;
  void set_break_checking(bool on) override;
  void take_over_handlers() override;
  void give_back_handlers() override;
  void pause(uint8_t hundredths) override;
  uint16_t code_base() override;
  uint16_t code_offset(console::CallSite call_site) override;
  [[noreturn]] void exit_process(uint8_t status, bool with_status) override;

 private:
  // The vectors the program takes over: divide error (kept apart, where its
  // handler and the pure virtual call's exit find it), break and critical
  // error. Nothing else is hooked, so nothing else is written back: a
  // resident program may have hooked the others again meanwhile.
  static constexpr uint8_t divide_error_vector = 0x00;
  static constexpr uint8_t break_vector = 0x23;
  static constexpr uint8_t critical_error_vector = 0x24;
  static constexpr uint8_t saved_vector_numbers[] = {break_vector, critical_error_vector};
  static constexpr int saved_vector_count = 2;

  // Whether a multitasker takes back the time slice of a program that waits.
  enum class Multitasker : uint8_t { Unknown, Absent, Present };

  // A key press waits in the BIOS keyboard buffer.
  bool key_waiting();
  // Gives up the time slice where a multitasker is there.
  void give_up_time_slice();
  // Between two polls that found no key: gives up the time slice, then halts
  // until the next interrupt (a key, the timer tick) unless a key came
  // meanwhile.
  void rest();
  void detect();
  // A VGA's palette registers, border and colour table (its DAC) as
  // display_found finds them; the EGA's cannot be read.
  void read_found_palette();
  uint8_t hardware_colour(uint8_t colour) const;
  // On a VGA, the colour-table entry that palette register value `value`
  // picks takes the colour that value stands for, whatever a user or an
  // earlier program put there.
  void set_colour_of(uint8_t value) const;
  // The mode display_found reported, field for field.
  bool is_found_mode(const console::DisplayMode& mode) const;
  // A text mode of the card's own found at start, by its number; where that
  // number alone gives another height, in the BIOS font found with it.
  void set_own_text_mode(const console::DisplayMode& mode);
  // Where cell (row, column) of the shown page lies in video memory.
  FarAddress cell_address(uint8_t row, uint8_t column) const;

  DivideFault on_divide_fault_ = nullptr;
  bool detected_ = false;
  uint16_t equipment_at_detection_ = 0;
  console::DisplayClass display_class_ = console::DisplayClass::NoPalette;
  console::Adapter adapter_ = console::Adapter::Cga;
  bool monochrome_ = false;
  bool handlers_taken_ = false;
  Multitasker multitasker_ = Multitasker::Unknown;
  console::DisplayMode found_mode_;
  uint8_t found_font_height_ = 0;  // 0 where the BIOS keeps no such figure
  bool palette_found_ = false;
  // The sixteen entries, then the border.
  uint8_t found_palette_[17] = {};
  FarAddress saved_vectors_[saved_vector_count] = {};
};

}  // namespace dos
