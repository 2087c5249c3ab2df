#!/usr/bin/env bash
# scripts/test with each of its steps failing in turn, on stand-ins for the
# tools it calls: whatever fails, every step that does not need it still
# runs; it names the failed step and each step that could not run, ends with
# the tally line and exits non-zero; with nothing failing it exits 0.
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
# cmake and ctest fail for the preset named by CONFIGURE_FAILS, BUILD_FAILS
# or TESTS_FAIL.
cat >"$work/bin/cmake" <<'EOF'
#!/bin/sh
if [ "$1" = --build ]; then [ "$3" != "${BUILD_FAILS:-}" ]; else [ "$2" != "${CONFIGURE_FAILS:-}" ]; fi
EOF
cat >"$work/bin/ctest" <<EOF
#!/bin/sh
preset=\$2
while [ \$# -gt 0 ]; do
  [ "\$1" = --output-junit ] && cp "$source_dir/tests/build/fixtures/clean_run.xml" "\$2"
  shift
done
[ "\$preset" != "\${TESTS_FAIL:-}" ]
EOF
chmod +x "$work"/scripts/* "$work"/bin/*

failures=0
# expect ENVIRONMENT STATUS LAST_LINE [LINE...]: each LINE is in the output.
expect() {
  local environment=$1 expected_status=$2 expected_last=$3 output status=0
  shift 3
  output=$(env $environment PATH="$work/bin:$PATH" "$work/scripts/test" 2>&1) || status=$?
  local missing=""
  for line in "$@"; do
    grep -qxF "scripts/test: $line" <<<"$output" || missing+="  $line"
  done
  if [ "$status" != "$expected_status" ] || [ "$(tail -n 1 <<<"$output")" != "$expected_last" ] ||
      [ -n "$missing" ]; then
    echo "FAIL with ${environment:-nothing failing}: exit $status, missing:$missing, output:"
    sed 's/^/    /' <<<"$output"
    failures=$((failures + 1))
  fi
}
both="tests: 2 passed, 0 failed, 0 skipped"
expect "" 0 "$both"
expect "LINT_STATUS=1" 1 "$both" "FAILED: lint"
expect "DEPS_STATUS=1" 1 "$both" "FAILED: installing what the tests need"
expect "TESTS_FAIL=default" 1 "$both" "FAILED: the default tests"
expect "BUILD_FAILS=default" 1 "tests: 1 passed, 0 failed, 0 skipped" "FAILED: building default" \
  "DID NOT RUN: lint, because building default did not pass" \
  "DID NOT RUN: the default tests, because building default did not pass"
expect "CONFIGURE_FAILS=asan" 1 "tests: 1 passed, 0 failed, 0 skipped" "FAILED: configuring asan" \
  "DID NOT RUN: building asan, because configuring asan did not pass" \
  "DID NOT RUN: the asan tests, because building asan did not pass"
[ "$failures" -eq 0 ] || exit 1
echo "scripts/test: ok"
