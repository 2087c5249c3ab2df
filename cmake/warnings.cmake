# Warnings are errors for every target of the project.
add_library(quibbletrap_warnings INTERFACE)
target_compile_options(quibbletrap_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Wold-style-cast -Wnull-dereference -Wimplicit-fallthrough)
