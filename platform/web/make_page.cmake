# Writes the single-file page: the shell with the script (after the key
# constants the build wrote for it) and the module put in their places. The
# module goes in gzipped (by zopfli, whose deflate is about 6 % smaller than
# gzip's best), then base64: the page inflates it with the browser's own
# DecompressionStream. The script loses its comments (whole
# lines, and those after two spaces at a line's end) and its indentation.
# The page draws with an embedded font whose licence asks for its notice in
# every copy, so the notice at the top of the font's source (FONT) goes into
# the page's head as a comment.
# Run as cmake -DMODULE=... -DSHELL=... -DKEYS=... -DSCRIPT=... -DFONT=...
# -DOUTPUT=... -P make_page.cmake
foreach(input MODULE SHELL KEYS SCRIPT FONT OUTPUT)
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

# The font source's leading comment, after its first line (that it is
# generated), without the comment marks.
file(READ ${FONT} font_source)
string(REGEX MATCH "^(//[^\n]*\n)+" font_notice "${font_source}")
string(FIND "${font_notice}" "\n" first_line_end)
string(SUBSTRING "${font_notice}" ${first_line_end} -1 font_notice)
string(REGEX REPLACE "\n// ?" "\n" font_notice "${font_notice}")
string(STRIP "${font_notice}" font_notice)
if(font_notice STREQUAL "" OR font_notice MATCHES "--")
  message(FATAL_ERROR "make_page: no notice fit for an HTML comment at the top of ${FONT}")
endif()

file(READ ${SHELL} page)
file(READ ${KEYS} keys)
file(READ ${SCRIPT} script)
string(PREPEND script "${keys}")
string(REGEX REPLACE "\n[ ]*//[^\n]*" "" script "\n${script}")
string(REGEX REPLACE "  // [^\n]*" "" script "${script}")
string(REGEX REPLACE "\n[ ]+" "\n" script "${script}")
string(STRIP "${script}" script)
string(REPLACE "@FONT_NOTICE@" "${font_notice}" page "${page}")
string(REPLACE "@PAGE_SCRIPT@" "${script}" page "${page}")
string(REPLACE "@MODULE_BASE64@" "${module_base64}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
