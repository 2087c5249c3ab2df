# cmake -DNM=nm -DELF=program.elf -DOUT=data_end.inc -P data_end.cmake
# Writes the assembler include that tells the unpacker where the program's
# data ends once it runs (its zero-initialised data included), read off the
# program's ELF.
execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
string(REGEX MATCH "([0-9a-f]+) [A-Za-z] __bss_end\n" found "${symbols}")
if(failed OR NOT found)
  message(FATAL_ERROR "no __bss_end in ${ELF}")
endif()
file(WRITE ${OUT} ".set data_end, 0x${CMAKE_MATCH_1}\n")
