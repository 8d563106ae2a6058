#!/usr/bin/env bash
# Draws the game's icons into app/icons/ with render_preview --icon: the desktop's
# PNGs (32 to 256 pixels) and the window's BMP. Usage: scripts/make-icons.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
preview="${1:-build/release}/tools/render_preview/render_preview"
[ -x "$preview" ] || { echo "make-icons: build render_preview first ($preview)" >&2; exit 1; }
for size in 32 48 64 128 256; do
  "$preview" --icon "$size" --out "app/icons/socketfall-$size.png" >/dev/null
done
"$preview" --icon 64 --out app/icons/socketfall.bmp >/dev/null
echo "make-icons: app/icons/ drawn"
