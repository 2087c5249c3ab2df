/* A .COM image: one segment, loaded at offset 100h, entry first. The ELF
   keeps the layout for inspection; objcopy cuts the loadable bytes out. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.start))
    *(.text .text.*)
  }
  .rodata : {
    *(.rodata .rodata.*)
    *(.data.rel.ro .data.rel.ro.*)
  }
  .data : {
    *(.data .data.*)
  }
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    __bss_end = .;
  }
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame*) *(.fini_array*) *(.dtors*) }
}

/* Nothing runs constructors: every static object must be constant-initialised. */
ASSERT(SIZEOF(.init_array) == 0, "a static object needs a constructor at run time")
/* Leave room for the stack below the top of the 64 KB segment. */
ASSERT(__bss_end <= 0xE000, "the program leaves too little room for its stack")
