#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the PNG icons of dist/icons/<size>/ from the SVGs: 16 and 24 px from the drawings made
# for those sizes (whole pixels, fewer lines), the larger sizes from the scalable icon.
# The PNGs are kept in the repository, so a build needs no SVG renderer.
# Usage: scripts/icons.sh   (needs rsvg-convert, which scripts/deps.sh installs)
set -euo pipefail
cd "$(dirname "$0")/../dist"
id=org.scriptorix.scriptorix
for size in 16 24 32 48 64 128 256; do
  source=$id.svg
  [ -f "icons/$id-$size.svg" ] && source=icons/$id-$size.svg
  mkdir -p "icons/$size"
  rsvg-convert -w "$size" -h "$size" "$source" -o "icons/$size/$id.png"
done
