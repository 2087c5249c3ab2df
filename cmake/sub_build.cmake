# The machines built by a toolchain of their own (DOS, web, Windows): each is
# a CMake project of its own below its platform folder, configured and built
# as part of the host build. This file serves both sides: the host build adds
# each sub-build with quibbletrap_add_sub_build, and each sub-build's project
# starts with quibbletrap_sub_build_project.
include_guard(GLOBAL)
include(ExternalProject)

# quibbletrap_add_sub_build(<target> SOURCE_DIR <dir> BINARY_DIR <dir>
#                           [CMAKE_ARGS <arg>...] [DEPENDS <target>...]
#                           BYPRODUCTS <file>...)
#
# Adds <target>, which configures and builds the project in SOURCE_DIR into
# BINARY_DIR at every build of the host build, with the toolchain file beside
# the calling CMakeLists.txt, the size-first build type, the host build's own
# settings (QUIBBLETRAP_SUBBUILD_ARGS) and then CMAKE_ARGS. It is built after
# the DEPENDS targets; BYPRODUCTS are the files of BINARY_DIR that the host
# build's rules may use.
function(quibbletrap_add_sub_build target)
  cmake_parse_arguments(SUB "" "SOURCE_DIR;BINARY_DIR" "CMAKE_ARGS;DEPENDS;BYPRODUCTS" ${ARGN})
  set(depends)
  if(SUB_DEPENDS)
    set(depends DEPENDS ${SUB_DEPENDS})
  endif()
  ExternalProject_Add(${target}
    SOURCE_DIR ${SUB_SOURCE_DIR}
    BINARY_DIR ${SUB_BINARY_DIR}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_SOURCE_DIR}/toolchain.cmake
      -DCMAKE_BUILD_TYPE=MinSizeRel
      ${QUIBBLETRAP_SUBBUILD_ARGS}
      ${SUB_CMAKE_ARGS}
    ${depends}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${SUB_BYPRODUCTS})
endfunction()

# quibbletrap_sub_build_project()
#
# What every sub-build sets up right after its project(): C++20 without
# compiler extensions and a compile database (compile_commands.json);
# QUIBBLETRAP_ROOT, the source tree's root (given by the
# host build, or found from the sub-build's own place, three folders down,
# when it is configured on its own); paths written relative to it, the
# project's warnings and include roots;
# QUIBBLETRAP_CORE_SOURCES, the core's sources from the same lists as the host
# build's; and QUIBBLETRAP_MEMORY_ROUTINES, the source of the memory routines
# that a machine with no C library links.
macro(quibbletrap_sub_build_project)
  set(CMAKE_CXX_STANDARD 20)
  set(CMAKE_CXX_STANDARD_REQUIRED ON)
  set(CMAKE_CXX_EXTENSIONS OFF)
  # Its own compile database, which scripts/lint walks with the host build's.
  set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

  if(NOT QUIBBLETRAP_ROOT)
    get_filename_component(QUIBBLETRAP_ROOT ${CMAKE_CURRENT_SOURCE_DIR}/../../.. ABSOLUTE)
  endif()
  include(${QUIBBLETRAP_ROOT}/cmake/source_paths.cmake)
  include(${QUIBBLETRAP_ROOT}/cmake/warnings.cmake)
  include(${QUIBBLETRAP_ROOT}/cmake/include_roots.cmake)
  include(${QUIBBLETRAP_ROOT}/cmake/core_sources.cmake)
  set(QUIBBLETRAP_MEMORY_ROUTINES ${QUIBBLETRAP_ROOT}/platform/freestanding/memory_routines.cpp)
endmacro()
