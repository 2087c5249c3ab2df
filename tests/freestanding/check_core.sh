#!/usr/bin/env bash
# Compiles every source of console/ and prank/ the way the DOS build does,
# for a plain 386 (so no vector instructions either):
# 16-bit, freestanding, with no header but the compiler's own <stdint.h> and
# <stddef.h>. Fails on a compile error, on any floating-point instruction, on
# a call into a 64-bit division or soft-float helper (there is no 16-bit
# runtime library to provide one), and on an include of anything outside the
# core.
set -uo pipefail
root=${1:?usage: check_core.sh REPO_ROOT [CXX]}
cxx=${2:-g++}
compiler_include=$("$cxx" -print-file-name=include)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

flags=(-std=c++20 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -nostdlib -fno-pie
       -fno-asynchronous-unwind-tables -nostdinc -isystem "$compiler_include" -I "$root"
       -Wall -Wextra -Werror)
# x87 mnemonics all start with f (fld, fstp, fimul, fnstcw, fwait ...); SSE
# shows as xmm registers or cvt*/ucomis* instructions.
fp_pattern='^\s+[0-9a-f]+:\s+([0-9a-f]{2} )+\s+(f[a-z0-9]+|cvt[a-z0-9]+|u?comis[sd]|[a-z]+p[sd]|[a-z]+s[sd])\b|%xmm|%st'
helper_pattern='__(u?div|u?mod)di3|__(add|sub|mul|div|fix|float|extend|trunc|cmp|eq|ne|lt|le|gt|ge)[a-z]*[sdtx]f'

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

shopt -s nullglob
sources=("$root"/console/*.cpp "$root"/prank/*.cpp)
[ ${#sources[@]} -gt 0 ] || fail "no core sources found under $root"

for src in "$root"/console/*.[ch]pp "$root"/prank/*.[ch]pp; do
  while IFS= read -r line; do
    case "$line" in
      *'<stdint.h>'* | *'<stddef.h>'* | *'"console/'* | *'"prank/'*) ;;
      *) fail "${src#"$root"/} includes something outside the core: $line" ;;
    esac
  done < <(grep -E '^\s*#\s*include' "$src")
done

for src in "${sources[@]}"; do
  name=${src#"$root"/}
  obj=$work/$(echo "$name" | tr / _).o
  if ! "$cxx" "${flags[@]}" -c "$src" -o "$obj"; then
    fail "$name does not compile freestanding for 16-bit"
    continue
  fi
  fp=$(objdump -d -M i8086 "$obj" | grep -E "$fp_pattern" | head -3)
  [ -z "$fp" ] || fail "$name holds floating-point instructions:"$'\n'"$fp"
  helpers=$(nm -u "$obj" | grep -E "$helper_pattern")
  [ -z "$helpers" ] || fail "$name needs runtime helpers: $helpers"
done

echo "checked ${#sources[@]} core sources: $failures problem(s)"
[ "$failures" -eq 0 ]
