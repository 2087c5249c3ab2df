#!/usr/bin/env bash
# Builds the tree the way a user builds a release, without the project's
# presets: `cmake -B DIR -DCMAKE_BUILD_TYPE=Release && cmake --build DIR`, in a
# folder of its own. Usage: plain_build.sh SOURCE_DIR full|without-gtest
#   full           everything the machine has the tools for, tests included;
#                  warnings stay warnings
#   without-gtest  as on a machine without GoogleTest: the configuration says
#                  the tests are off, and the program still builds
set -euo pipefail
source_dir=${1:?usage: plain_build.sh SOURCE_DIR full|without-gtest}
mode=${2:?usage: plain_build.sh SOURCE_DIR full|without-gtest}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

configure_args=(-S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release)
case "$mode" in
  full) ;;
  without-gtest) configure_args+=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON) ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac

# The user's environment, not the project's: no preset and no inherited
# build settings.
unset CMAKE_BUILD_PARALLEL_LEVEL CMAKE_GENERATOR CXXFLAGS LDFLAGS
cmake "${configure_args[@]}" | tee "$work/configure.log"
cmake --build "$work/build" --parallel "${PLAIN_BUILD_JOBS:-4}"

[ -x "$work/build/quibbletrap" ] || { echo "FAIL: no quibbletrap program was built"; exit 1; }
if [ "$mode" = without-gtest ]; then
  grep -q "Not building the tests" "$work/configure.log" ||
    { echo "FAIL: the configuration did not say that the tests are off"; exit 1; }
  [ ! -e "$work/build/tests" ] || { echo "FAIL: the tests were configured without GoogleTest"; exit 1; }
fi
echo "plain $mode build: ok"
