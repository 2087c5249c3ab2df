# The PC tables' sources: the one list that the host build and every sub-build
# compiling them for its own machine take them from.
set(QUIBBLETRAP_PC_SOURCES
  cp437.cpp
  cursor_shape.cpp
  display_colours.cpp
  key_entry.cpp
  pc_keys.cpp
  screen_display.cpp
  scan_codes.cpp
  text_screen.cpp)
list(TRANSFORM QUIBBLETRAP_PC_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
