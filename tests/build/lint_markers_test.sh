#!/usr/bin/env bash
# scripts/lint-markers on a small tree with the project's .clang-tidy: a
# marker naming an enabled check passes, one naming a check that never runs
# or naming none is reported. Usage: lint_markers_test.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?usage: lint_markers_test.sh SOURCE_DIR}
command -v clang-tidy >/dev/null || { echo "skipped: clang-tidy is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts"
cp "$source_dir/.clang-tidy" "$work/"
cp "$source_dir/scripts/lint-markers" "$work/scripts/"
cat >"$work/sample.cpp" <<'CPP'
int* a = reinterpret_cast<int*>(4);  // NOLINT(performance-no-int-to-ptr)
int* b = reinterpret_cast<int*>(8);  // NOLINT(performance-*)
int c[4];                            // NOLINT(*-avoid-c-arrays)
int d = 0;                           // NOLINT
// NOLINTNEXTLINE(bugprone-macro-parentheses, google-explicit-constructor)
CPP
git -C "$work" init -q && git -C "$work" add -A
status=0
actual=$(cd "$work" && scripts/lint-markers) || status=$?
expected="sample.cpp:3: // NOLINT(*-avoid-c-arrays) silences *-avoid-c-arrays, which .clang-tidy does not enable
sample.cpp:4: // NOLINT names no check; name the one it silences
sample.cpp:5: // NOLINTNEXTLINE(bugprone-macro-parentheses, google-explicit-constructor) silences google-explicit-constructor, which .clang-tidy does not enable"
if [ "$actual" != "$expected" ] || [ "$status" -ne 1 ]; then
  diff <(echo "$expected") <(echo "$actual") || true
  echo "FAIL: lint-markers exited $status and printed the lines marked > instead of those marked <"
  exit 1
fi
echo "lint-markers: ok"
