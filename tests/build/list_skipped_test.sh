#!/usr/bin/env bash
# scripts/list-skipped on two ctest reports: a clean run, and one holding each
# way a test can end (passed, failed, skipped by GoogleTest, skipped by its
# exit code, disabled, never started). Usage: list_skipped_test.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?usage: list_skipped_test.sh SOURCE_DIR}
fixtures=$source_dir/tests/build/fixtures
actual=$("$source_dir/scripts/list-skipped" "$fixtures/clean_run.xml" "$fixtures/mixed_run.xml")
bar='!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!'
expected="clean_run: every test ran, none was skipped.
$bar
!! mixed_run: 3 test(s) did NOT run, so they proved nothing:
!!   Emulator.SkipsItself
!!       DOSBox cannot start here: Xvfb & its display <:99> did not start
!!   script_without_its_tool
!!       SKIP_RETURN_CODE=77: no tool here
!!   switched_off
!!       disabled by its DISABLED property
$bar
tests: 3 passed, 2 failed, 3 skipped"
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual") || true
  echo "FAIL: list-skipped printed the lines marked > instead of those marked <"
  exit 1
fi
echo "list-skipped: ok"
