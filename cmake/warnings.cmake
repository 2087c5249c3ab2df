# The project's warnings for every target. They are errors only where
# QUIBBLETRAP_WERROR asks for it, as the project's presets and CI do: a
# user's build of a release must not fail on a newer compiler's new warning.
option(QUIBBLETRAP_WERROR "Treat compiler warnings as errors" OFF)

add_library(quibbletrap_warnings INTERFACE)
target_compile_options(quibbletrap_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Wold-style-cast -Wnull-dereference -Wimplicit-fallthrough
  $<$<BOOL:${QUIBBLETRAP_WERROR}>:-Werror>)
