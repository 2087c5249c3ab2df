# The prank's sources: the one list that the host build and every sub-build
# compiling the core for its own machine take them from.
set(QUIBBLETRAP_PRANK_SOURCES
  fake_screen.cpp
  prank.cpp)
list(TRANSFORM QUIBBLETRAP_PRANK_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
