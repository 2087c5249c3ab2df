# Writes the single-file page: the shell with the script (after the key
# constants the build wrote for it) and the module put in their places. The
# module goes in gzipped (by zopfli, whose deflate is about 6 % smaller than
# gzip's best), then base64: the page inflates it with the browser's own
# DecompressionStream. The script loses its comments (whole
# lines, and those after two spaces at a line's end) and its indentation.
# Run as cmake -DMODULE=... -DSHELL=... -DKEYS=... -DSCRIPT=... -DOUTPUT=...
# -P make_page.cmake
foreach(input MODULE SHELL KEYS SCRIPT OUTPUT)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "make_page: ${input} is not set")
  endif()
endforeach()

find_program(ZOPFLI zopfli REQUIRED)
find_program(BASE64 base64 REQUIRED)
set(compressed ${OUTPUT}.module.gz)
execute_process(COMMAND ${ZOPFLI} --gzip -c ${MODULE} OUTPUT_FILE ${compressed} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_page: zopfli failed on ${MODULE}")
endif()
execute_process(COMMAND ${BASE64} -w 0 ${compressed} OUTPUT_VARIABLE module_base64
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_page: base64 failed on ${compressed}")
endif()
file(REMOVE ${compressed})
string(STRIP "${module_base64}" module_base64)

file(READ ${SHELL} page)
file(READ ${KEYS} keys)
file(READ ${SCRIPT} script)
string(PREPEND script "${keys}")
string(REGEX REPLACE "\n[ ]*//[^\n]*" "" script "\n${script}")
string(REGEX REPLACE "  // [^\n]*" "" script "${script}")
string(REGEX REPLACE "\n[ ]+" "\n" script "${script}")
string(STRIP "${script}" script)
string(REPLACE "@PAGE_SCRIPT@" "${script}" page "${page}")
string(REPLACE "@MODULE_BASE64@" "${module_base64}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
