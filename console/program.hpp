// Start-up, shutdown and the run-time error report.
#pragma once

#include <stdint.h>

#include "console/machine.hpp"

namespace console {

inline constexpr char module_name[] = "DIDIDUZE";

inline constexpr uint8_t illegal_function_call = 5;

struct RunTimeError {
  uint8_t number = 0;      // 1-255
  uint16_t code_base = 0;  // the same for every call in one run
  uint16_t position = 0;   // just past the failing call
};

// Runs the whole program on a machine: the start-up checks and records, then
// `program`, then end_program. Does not return.
[[noreturn]] void start_program(Machine& machine_to_run_on, void (*program)());

// Puts the display back in order and ends the process with status 0.
[[noreturn]] void end_program();

// Prints the report, runs the shutdown with its key prompt, exits with 0.
[[noreturn]] void report_run_time_error(const RunTimeError& error);

// The message of an error number; "Unprintable error" for numbers without one.
const char* error_message(uint8_t number);

// Raises an error for the console operation called from `call_site`.
[[noreturn]] void raise_error(uint8_t number, CallSite call_site);

}  // namespace console
