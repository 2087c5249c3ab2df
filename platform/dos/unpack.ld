/* Added to com.ld for the packed DIDIDUZE.COM: the stream and the unpacker,
   moved up to be unpacked in place, go above where they are loaded (the copy
   runs top down) and stay below the stack. */
ASSERT(moved_start >= stream, "the unpacking lead is shorter than the unpacker's own front")
ASSERT(moved_start + (packed_end - stream) <= 0xE000, "the program and its packed copy leave too little room for the stack")
