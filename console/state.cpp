#include "console/state.hpp"

namespace console {

constinit ConsoleState state;

}  // namespace console
