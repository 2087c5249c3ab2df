# Optional parts of the build: the tests and each sub-build whose toolchain a
# machine may lack.
#
# quibbletrap_feature(<NAME> DESCRIPTION <text>
#                     [PROGRAMS <program>...] [PACKAGES <package>...]
#                     [FOUND <variable>...] [HINT <text>])
#
# Declares the cache entry <NAME>: AUTO (the default), ON or OFF.
#   AUTO  builds the part where everything it needs is found, and otherwise
#         leaves it out with a message saying what is missing;
#   ON    requires it: anything missing stops the configuration, so the
#         project's presets and CI fail loudly on a machine without a tool;
#   OFF   leaves it out without looking.
# What a part needs: PROGRAMS are looked up on the PATH, PACKAGES with
# find_package(... QUIET), and each FOUND variable (set by the caller's own
# check) must be true. HINT tells the reader how to get what is missing.
#
# Afterwards <NAME> reads as ON or OFF in the calling directory and below, so
# `if(<NAME>)` decides whether to add the part.
function(quibbletrap_feature name)
  cmake_parse_arguments(FEATURE "" "DESCRIPTION;HINT" "PROGRAMS;PACKAGES;FOUND" ${ARGN})
  set(${name} AUTO CACHE STRING "Build ${FEATURE_DESCRIPTION}: AUTO (where found), ON or OFF")
  set_property(CACHE ${name} PROPERTY STRINGS AUTO ON OFF)

  set(wanted "$CACHE{${name}}")
  string(TOUPPER "${wanted}" wanted_upper)
  if(NOT wanted_upper STREQUAL "AUTO" AND NOT wanted)
    message(STATUS "Not building ${FEATURE_DESCRIPTION}: ${name}=${wanted}")
    set(${name} OFF PARENT_SCOPE)
    return()
  endif()

  set(missing "")
  foreach(program IN LISTS FEATURE_PROGRAMS)
    string(MAKE_C_IDENTIFIER "QUIBBLETRAP_PROGRAM_${program}" program_variable)
    find_program(${program_variable} ${program})
    if(NOT ${program_variable})
      list(APPEND missing ${program})
    endif()
  endforeach()
  foreach(package IN LISTS FEATURE_PACKAGES)
    find_package(${package} QUIET)
    if(NOT ${package}_FOUND)
      list(APPEND missing ${package})
    endif()
  endforeach()
  foreach(variable IN LISTS FEATURE_FOUND)
    if(NOT ${variable})
      list(APPEND missing ${variable})
    endif()
  endforeach()

  if(missing STREQUAL "")
    message(STATUS "Building ${FEATURE_DESCRIPTION}")
    set(${name} ON PARENT_SCOPE)
    return()
  endif()
  list(JOIN missing ", " missing_text)
  set(reason "not found: ${missing_text}")
  if(FEATURE_HINT)
    string(APPEND reason " (${FEATURE_HINT})")
  endif()
  if(wanted_upper STREQUAL "AUTO")
    message(STATUS "Not building ${FEATURE_DESCRIPTION}: ${reason}; set ${name}=ON to require it")
    set(${name} OFF PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${name}=${wanted} asks for ${FEATURE_DESCRIPTION}, but ${reason}")
  endif()
endfunction()

# quibbletrap_clang_links_fuzzer(<result> <clang++>): sets <result> to whether
# <clang++> (empty or not found: no) compiles and links a libFuzzer program
# with the sanitizers, which needs the compiler's runtime package as well.
# Checked once per compiler.
function(quibbletrap_clang_links_fuzzer result compiler)
  if(NOT compiler)
    set(${result} FALSE PARENT_SCOPE)
    return()
  endif()
  string(MAKE_C_IDENTIFIER "QUIBBLETRAP_FUZZER_LINKS_${compiler}" cache_name)
  if(NOT DEFINED ${cache_name})
    set(probe_dir ${CMAKE_BINARY_DIR}/CMakeFiles/fuzzer_probe)
    file(WRITE ${probe_dir}/probe.cpp
      "#include <stddef.h>\n#include <stdint.h>\n"
      "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
    execute_process(
      COMMAND ${compiler} -fsanitize=fuzzer,address,undefined ${probe_dir}/probe.cpp -o ${probe_dir}/probe
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
      set(links TRUE)
    else()
      set(links FALSE)
    endif()
    set(${cache_name} ${links} CACHE INTERNAL "Whether ${compiler} links a libFuzzer program")
  endif()
  set(${result} ${${cache_name}} PARENT_SCOPE)
endfunction()
