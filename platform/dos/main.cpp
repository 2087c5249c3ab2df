// DIDIDUZE.COM: the prank on the DOS machine.
#include "console/program.hpp"
#include "platform/dos/dos_machine.hpp"
#include "prank/prank.hpp"

namespace {

// Not in the console's message table, so it reports as "Unprintable error".
constexpr uint8_t division_by_zero = 11;

[[noreturn]] void report_divide_fault(uint16_t offset) {
  // The faulting instruction's offset in the program's segment is its call site.
  const auto* site =
      reinterpret_cast<const void*>(uintptr_t{offset});  // NOLINT(performance-no-int-to-ptr)
  console::raise_error(division_by_zero, console::CallSite{site});
}

constinit dos::DosMachine machine{report_divide_fault};

}  // namespace

// Called by start-up once the processor is known to be a 386.
extern "C" [[noreturn]] void dos_main() { console::start_program(machine, prank::run_prank); }
