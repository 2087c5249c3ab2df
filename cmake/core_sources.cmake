# QUIBBLETRAP_CORE_SOURCES: every source of the freestanding core (console/
# and prank/), for a sub-build that compiles the core with its own toolchain.
# The lists themselves live beside the sources.
include(${CMAKE_CURRENT_LIST_DIR}/../console/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../prank/sources.cmake)
set(QUIBBLETRAP_CORE_SOURCES ${QUIBBLETRAP_CONSOLE_SOURCES} ${QUIBBLETRAP_PRANK_SOURCES})
