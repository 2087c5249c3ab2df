#include "console/program.hpp"

#include "console/display_handover.hpp"
#include "console/state.hpp"
#include "console/teletype.hpp"
#include "console/text.hpp"

namespace console {
namespace {

// The key prompt's short pause before it drops the keys typed ahead.
constexpr uint8_t key_prompt_pause_hundredths = 30;

bool version_below(const SystemVersion& version, uint8_t major, uint8_t minor) {
  return version.major < major || (version.major == major && version.minor < minor);
}

// Systems before 2.0 take no exit status; those before 2.10 get a refusal.
void check_version() {
  const SystemVersion version = machine().version();
  if (version_below(version, 2, 0)) machine().exit_process(0, false);
  if (version_below(version, 2, 10)) {
    adopt_display();  // where the system's output lands; the screen is not touched
    state.saved.stdout_is_console = machine().stdout_is_console();
    system_line_break();
    system_write("Requires DOS 2.10 or later");
    system_line_break();
    machine().exit_process(0, true);
  }
}

void write_hex4(uint16_t value) {
  for (int shift = 12; shift >= 0; shift -= 4) system_write(hex_digit((value >> shift) & 15));
}

void key_prompt() {
  system_line_break();
  system_write("Hit any key to return to system");
  machine().present();
  machine().pause(key_prompt_pause_hundredths);
  machine().discard_keys();
  machine().wait_key();
  system_line_break();
}

[[noreturn]] void shut_down(bool after_error) {
  const SavedConsoleState& saved = state.saved;
  if (after_error && saved.stdin_is_console && saved.stdout_is_console) key_prompt();
  if (saved.screen_used) restore_display();
  machine().give_back_handlers();
  machine().set_break_checking(saved.break_checking);
  machine().exit_process(0, true);
  __builtin_unreachable();  // GCC does not carry [[noreturn]] through a virtual call
}

}  // namespace

void start_program(Machine& machine_to_run_on, void (*program)()) {
  state = ConsoleState{};
  state.machine = &machine_to_run_on;
  check_version();
  machine().take_over_handlers();
  adopt_display();
  state.saved.stdin_is_console = machine().stdin_is_console();
  state.saved.stdout_is_console = machine().stdout_is_console();
  state.saved.break_checking = machine().break_checking();
  machine().set_break_checking(false);
  program();
  end_program();
}

void end_program() { shut_down(false); }

void report_run_time_error(const RunTimeError& error) {
  // The screen as the error found it goes out before the report does.
  if (!state.saved.stdout_is_console) machine().present();
  system_line_break();
  system_write(error_message(error.number));
  system_write(" in ");
  system_write("module ");
  system_write(module_name);
  system_write(" at address ");
  write_hex4(error.code_base);
  system_write(':');
  write_hex4(error.position);
  system_line_break();
  shut_down(true);
}

const char* error_message(uint8_t number) {
  if (number == illegal_function_call) return "Illegal function call";
  return "Unprintable error";
}

void raise_error(uint8_t number, CallSite call_site) {
  report_run_time_error({number, machine().code_base(), machine().code_offset(call_site)});
}

}  // namespace console
