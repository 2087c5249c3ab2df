# The folders the system's terminfo library looks in after those the
# environment names, so that the program looks in the same ones without
# asking the library: QUIBBLETRAP_TERMINFO_DIRS (`:`-separated, in order)
# and QUIBBLETRAP_TERMINFO_DEFAULT_DIR (the folder an empty entry of
# $TERMINFO_DIRS stands for). Both are asked of the library's own infocmp,
# which lists the folders it would search that exist. Where it cannot say
# (no infocmp, or one without -D), the list stays empty and the program asks
# the library at run time. A package build may set both.
if(NOT DEFINED QUIBBLETRAP_TERMINFO_DIRS)
  find_program(QUIBBLETRAP_INFOCMP infocmp)
  set(terminfo_dirs "")
  set(terminfo_default_dir "")
  if(QUIBBLETRAP_INFOCMP)
    # With no environment the list is the system's own.
    execute_process(COMMAND env -i ${QUIBBLETRAP_INFOCMP} -D
      RESULT_VARIABLE listed OUTPUT_VARIABLE system_list ERROR_QUIET
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    # Between two folders of its own, an empty entry shows what it stands for.
    set(probe ${CMAKE_BINARY_DIR}/terminfo_probe)
    file(MAKE_DIRECTORY ${probe}/before ${probe}/after)
    execute_process(
      COMMAND env -i TERMINFO_DIRS=${probe}/before::${probe}/after ${QUIBBLETRAP_INFOCMP} -D
      RESULT_VARIABLE probed OUTPUT_VARIABLE probe_list ERROR_QUIET
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REMOVE_RECURSE ${probe})
    if(listed EQUAL 0 AND probed EQUAL 0 AND system_list MATCHES "^/")
      string(REPLACE "\n" ":" terminfo_dirs "${system_list}")
      string(REPLACE "\n" ";" probe_list "${probe_list}")
      list(FIND probe_list ${probe}/before before_at)
      list(FIND probe_list ${probe}/after after_at)
      math(EXPR default_at "${before_at} + 1")
      math(EXPR after_default "${before_at} + 2")
      if(before_at GREATER_EQUAL 0 AND after_at EQUAL after_default)
        list(GET probe_list ${default_at} terminfo_default_dir)
      endif()
    endif()
  endif()
  set(QUIBBLETRAP_TERMINFO_DIRS "${terminfo_dirs}" CACHE STRING
    "the system's terminfo folders, :-separated; empty: ask the terminfo library at run time")
  set(QUIBBLETRAP_TERMINFO_DEFAULT_DIR "${terminfo_default_dir}" CACHE STRING
    "the folder an empty entry of TERMINFO_DIRS stands for")
endif()
