#!/usr/bin/env bash
# scripts/test with each of its steps failing in turn, on stand-ins for the
# tools it calls: whatever fails, it names the step, ends with the tally line
# and exits non-zero; with nothing failing it exits 0.
# Usage: test_script_test.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?usage: test_script_test.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tree of its own: the real scripts/test and scripts/list-skipped, and
# stand-ins that fail when told to by the environment.
mkdir -p "$work/scripts" "$work/bin"
cp "$source_dir/scripts/test" "$source_dir/scripts/list-skipped" "$work/scripts/"
printf '#!/bin/sh\nexit "${DEPS_STATUS:-0}"\n' >"$work/scripts/install-deps"
printf '#!/bin/sh\nexit "${LINT_STATUS:-0}"\n' >"$work/scripts/lint"
printf '#!/bin/sh\n[ "$1" = --build ] && exit "${BUILD_STATUS:-0}"\nexit 0\n' >"$work/bin/cmake"
cat >"$work/bin/ctest" <<EOF
#!/bin/sh
while [ \$# -gt 0 ]; do
  [ "\$1" = --output-junit ] && cp "$source_dir/tests/build/fixtures/clean_run.xml" "\$2"
  shift
done
exit "\${CTEST_STATUS:-0}"
EOF
chmod +x "$work"/scripts/* "$work"/bin/*

failures=0
# expect ENVIRONMENT STATUS FAILED_STEP LAST_LINE
expect() {
  local output status=0
  output=$(env $1 PATH="$work/bin:$PATH" "$work/scripts/test" 2>&1) || status=$?
  local failed_line="" last_line
  [ -z "$3" ] || failed_line="scripts/test: FAILED: $3"
  last_line=$(tail -n 1 <<<"$output")
  if [ "$status" != "$2" ] || [ "$last_line" != "$4" ] ||
      { [ -n "$failed_line" ] && ! grep -qxF "$failed_line" <<<"$output"; }; then
    echo "FAIL with ${1:-nothing failing}: exit $status, output:"
    sed 's/^/    /' <<<"$output"
    failures=$((failures + 1))
  fi
}
expect "" 0 "" "tests: 2 passed, 0 failed, 0 skipped"
expect "LINT_STATUS=1" 1 "lint" "tests: 2 passed, 0 failed, 0 skipped"
expect "BUILD_STATUS=1" 1 "building default" "tests: 0 passed, 0 failed, 0 skipped"
expect "DEPS_STATUS=1" 1 "installing what the tests need" "tests: 0 passed, 0 failed, 0 skipped"
expect "CTEST_STATUS=1" 1 "the default tests" "tests: 1 passed, 0 failed, 0 skipped"
[ "$failures" -eq 0 ] || exit 1
echo "scripts/test: ok"
