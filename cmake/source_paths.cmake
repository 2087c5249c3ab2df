# Every path a build writes into what it makes (debug information, the file
# names a call site carries) is relative to the source tree's root, so that
# two checkouts at different places make the same bytes and nothing shows
# where the builder keeps the tree. quibbletrap_include_root maps its own
# include roots the same way.
get_filename_component(QUIBBLETRAP_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
add_compile_options(-ffile-prefix-map=${QUIBBLETRAP_SOURCE_ROOT}/=)
