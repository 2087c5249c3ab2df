#!/usr/bin/env bash
# Compiles every source of platform/pc and platform/pixels the way the
# browser build does: wasm32, freestanding, with no header but the compiler's
# own. Fails on a compile error and on an include of anything beyond
# <stdint.h>, <stddef.h> and the core's and these folders' own headers.
# The host tools there (make_*.cpp, run at build time) are left out.
set -uo pipefail
root=${1:?usage: check_pixel_tables.sh REPO_ROOT CLANG}
clang=${2:?usage: check_pixel_tables.sh REPO_ROOT CLANG}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

flags=(--target=wasm32 -std=c++20 -Oz -ffreestanding -nostdinc
       -isystem "$("$clang" -print-resource-dir)/include" -fno-exceptions -fno-rtti
       -fno-threadsafe-statics -I "$root" -Wall -Wextra -Werror)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

shopt -s nullglob
files=("$root"/platform/pc/*.[ch]pp "$root"/platform/pixels/*.[ch]pp)
[ ${#files[@]} -gt 0 ] || fail "no sources found under $root/platform"
for src in "${files[@]}"; do
  case "$src" in */make_*.cpp) continue ;; esac
  while IFS= read -r line; do
    case "$line" in
      *'<stdint.h>'* | *'<stddef.h>'* | *'"console/'* | *'"platform/pc/'* | *'"platform/pixels/'*) ;;
      *) fail "${src#"$root"/} includes something that needs a library: $line" ;;
    esac
  done < <(grep -E '^\s*#\s*include' "$src")
  case "$src" in
    *.cpp)
      "$clang" "${flags[@]}" -c "$src" -o "$work/out.o" ||
        fail "${src#"$root"/} does not compile freestanding for wasm32" ;;
  esac
done

echo "checked ${#files[@]} files: $failures problem(s)"
[ "$failures" -eq 0 ]
