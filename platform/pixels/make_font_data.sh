#!/usr/bin/env bash
# Unpacks gzipped PSF fonts and writes the font table that make_font builds
# from them. Usage: make_font_data.sh MAKE_FONT OUTPUT FONT.psf.gz...
set -euo pipefail
make_font=$1 output=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fonts=()
for font in "$@"; do
  name=$work/${#fonts[@]}.psf
  gzip -dc "$font" > "$name"
  fonts+=("$name")
done
"$make_font" "${fonts[@]}" > "$work/font_data.cpp"
mv "$work/font_data.cpp" "$output"
