/* Added to com.ld for the packed DIDIDUZE.COM: the unpacker and the stream,
   moved up to where the program ends, must stay below the stack. */
ASSERT(program_end + (packed_end - unpacker) <= 0xE000,
       "the program and its packed copy leave too little room for the stack")
