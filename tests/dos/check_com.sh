#!/usr/bin/env bash
# DIDIDUZE.COM holds no x87 (or SSE) instruction. The ELF beside it is the
# same image before it was cut out, so its code is disassembled as the 16-bit
# code it is. (Its size is a goal, reported by bench/dos/size.)
set -uo pipefail
dir=${1:?usage: check_com.sh DOS_BINARY_DIR}
elf=$dir/DIDIDUZE.elf
com=$dir/DIDIDUZE.COM
status=0

[ -f "$elf" ] && [ -f "$com" ] || { echo "FAIL: $com or $elf is missing"; exit 1; }

fp_pattern='^\s+[0-9a-f]+:\s+([0-9a-f]{2} )+\s+(f[a-z0-9]+|cvt[a-z0-9]+|u?comis[sd])\b|%xmm|%st'
fp=$(objdump -d -m i8086 -j .text "$elf" | grep -E "$fp_pattern" | head -5)
if [ -n "$fp" ]; then
  echo "FAIL: floating-point instructions in DIDIDUZE.COM:"; echo "$fp"; status=1
fi

exit $status
