#!/usr/bin/env bash
# DIDIDUZE.COM holds no x87 (or SSE) instruction. The .COM is the program's
# image packed behind an unpacker, so both are disassembled from their ELF
# files, as the 16-bit code they are. The unpacker runs before the processor
# check, so it must also be plain 8086 code: no 32-bit register or operand,
# no 386 instruction. (The .COM's size is a goal, reported by bench/dos/size.)
set -uo pipefail
dir=${1:?usage: check_com.sh DOS_BINARY_DIR}
program=$dir/DIDIDUZE.elf
unpacker=$dir/DIDIDUZE.packed.elf
status=0

for f in "$program" "$unpacker"; do
  [ -f "$f" ] || { echo "FAIL: $f is missing"; exit 1; }
done

# The unpacker's code lies before and after the packed stream, which is data:
# its front up to the stream, its loop from `unpacker` to `packed_end`.
symbol() { nm "$unpacker" | sed -n "s/^\([0-9a-f]*\) [tT] $1\$/\1/p"; }
stream=$(symbol stream)
loop=$(symbol unpacker)
end=$(symbol packed_end)
[ -n "$stream" ] && [ -n "$loop" ] && [ -n "$end" ] ||
  { echo "FAIL: no packed stream, unpacker or end in $unpacker"; exit 1; }
program_code=$(objdump -d -m i8086 -j .text "$program")
unpacker_code=$(objdump -d -m i8086 --stop-address="0x$stream" "$unpacker"
  objdump -d -m i8086 --start-address="0x$loop" --stop-address="0x$end" "$unpacker")

fp_pattern='^\s+[0-9a-f]+:\s+([0-9a-f]{2} )+\s+(f[a-z0-9]+|cvt[a-z0-9]+|u?comis[sd])\b|%xmm|%st'
fp=$(printf '%s\n' "$program_code" "$unpacker_code" | grep -E "$fp_pattern" | head -5)
if [ -n "$fp" ]; then
  echo "FAIL: floating-point instructions in DIDIDUZE.COM:"; echo "$fp"; status=1
fi

# An instruction is not the 8086's when its first byte is an operand-size,
# address-size or segment prefix the 386 added, a two-byte opcode, or one of
# the opcodes the 80186 added (pusha, push of an immediate, shifts by an
# immediate, enter, leave).
not_8086=$(printf '%s\n' "$unpacker_code" |
  grep -E '^\s+[0-9a-f]+:\s+(0f|6[0-9a-f]|c[0189]) ' | head -5)
if [ -n "$not_8086" ]; then
  echo "FAIL: the unpacker is not plain 8086 code:"; echo "$not_8086"; status=1
fi

exit $status
