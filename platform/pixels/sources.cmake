# The pixel screen's freestanding sources (the host tool make_font is not one):
# the one list that the host build and every sub-build take them from.
set(QUIBBLETRAP_PIXELS_SOURCES
  blink.cpp
  font.cpp
  font_data.cpp
  frame_fit.cpp
  raster.cpp)
list(TRANSFORM QUIBBLETRAP_PIXELS_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
