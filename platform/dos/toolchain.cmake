# Real-mode DOS .COM: 16-bit freestanding code from the host's g++, linked by
# the host's ld into a flat image at offset 100h. No C or C++ runtime at all;
# the only headers are the compiler's own <stdint.h> and <stddef.h>.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE DOS_COMPILER_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)

# -march=i386 keeps to the 386 that start-up checks for; -mno-80387 turns any
# stray floating point into an unresolvable call instead of x87 code.
set(DOS_TARGET_FLAGS "-m16 -march=i386 -mno-80387 -mpreferred-stack-boundary=2")
set(CMAKE_CXX_FLAGS_INIT
    "${DOS_TARGET_FLAGS} -ffreestanding -fno-pie -fno-exceptions -fno-rtti \
-fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector -fno-threadsafe-statics \
-fno-use-cxa-atexit -ffunction-sections -fdata-sections -nostdinc -isystem ${DOS_COMPILER_INCLUDE}")
set(CMAKE_ASM_FLAGS_INIT "${DOS_TARGET_FLAGS}")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Os")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -static -no-pie -Wl,--gc-sections -Wl,--build-id=none -Wl,--no-warn-rwx-segments")
