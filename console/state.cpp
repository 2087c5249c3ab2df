#include "console/state.hpp"

namespace console {

// A constexpr default constructor makes the definition below a constant
// initialisation: nothing runs before the program's entry.
constinit ConsoleState state;

}  // namespace console
