#!/usr/bin/env bash
# Makes the wine prefix that the wine tests copy for each run, once per build
# folder: about five seconds the first time. Exits 77 (a skip) where wine is
# not installed. Usage: make_wine_prefix.sh PREFIX
set -euo pipefail
prefix=$1
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "wine is not installed"
  exit 77
fi
[ -f "$prefix/.quibbletrap-ready" ] && exit 0

rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY  # no window of wine's own while it sets the prefix up
wineboot -i >/dev/null 2>&1
wineserver -w  # until the server this started has ended
[ -f "$prefix/system.reg" ] || { echo "wineboot made no prefix in $prefix"; exit 1; }
touch "$prefix/.quibbletrap-ready"
