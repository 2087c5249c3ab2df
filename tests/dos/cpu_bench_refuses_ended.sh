#!/usr/bin/env bash
# bench/dos/cpu given a program that has already ended (a one-byte RET
# .COM in place of DIDIDUZE.COM) must fail loudly, not report it as idle.
# Usage: cpu_bench_refuses_ended.sh BENCH DOS_BINARY_DIR BUILD_DIR
set -uo pipefail
usage="usage: cpu_bench_refuses_ended.sh BENCH DOS_BINARY_DIR BUILD_DIR"
bench=${1:?$usage}
dir=${2:?$usage}
build=${3:?$usage}
for tool in Xvfb dosbox xdotool import; do
  command -v "$tool" > /dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$dir/HALTED.COM" "$folder/"
printf '\xc3' > "$folder/DIDIDUZE.COM"
output=$("$bench" "$folder" "$build" 2>&1)
status=$?
echo "$output"
if [ $status -eq 0 ]; then
  echo "FAIL: the benchmark reported figures for a program that had ended"
  exit 1
fi
if ! grep -q 'FAILED: DIDIDUZE.COM is not running' <<< "$output"; then
  echo "FAIL: the benchmark failed, but not because the program had ended"
  exit 1
fi
