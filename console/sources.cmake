# The console's sources: the one list that the host build and every sub-build
# compiling the core for its own machine take them from.
set(QUIBBLETRAP_CONSOLE_SOURCES
  clock.cpp
  display.cpp
  display_handover.cpp
  keyboard.cpp
  number.cpp
  number_text.cpp
  program.cpp
  random.cpp
  state.cpp
  teletype.cpp
  text_output.cpp
  wide_integer.cpp)
list(TRANSFORM QUIBBLETRAP_CONSOLE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
