#!/usr/bin/env bash
# Builds quibbletrap.exe a second time, from the same sources and with the
# same settings as the build folder's, into a folder of its own, and checks
# that the two files are the same byte for byte.
# Usage: builds_the_same_twice.sh WINDOWS_BUILD_FOLDER
set -euo pipefail
first=$1
again=$(mktemp -d /tmp/quibbletrap-exe-again-XXXXXX)
trap 'rm -rf "$again"' EXIT

# Every setting the sub-build was configured with.
settings=()
while IFS= read -r entry; do
  settings+=("-D$entry")
done < <(grep -E '^(CMAKE_TOOLCHAIN_FILE|CMAKE_BUILD_TYPE|QUIBBLETRAP_[A-Z_]+):' "$first/CMakeCache.txt")
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$first/CMakeCache.txt")

cmake -S "$source_dir" -B "$again" "${settings[@]}" >"$again/configure.log" 2>&1 ||
  { cat "$again/configure.log"; exit 1; }
cmake --build "$again" --parallel "$(nproc)" >"$again/build.log" 2>&1 ||
  { cat "$again/build.log"; exit 1; }
if ! cmp "$first/quibbletrap.exe" "$again/quibbletrap.exe"; then
  echo "two builds of the same sources differ"
  exit 1
fi
echo "the second build is the same, $(stat -c %s "$again/quibbletrap.exe") bytes"
