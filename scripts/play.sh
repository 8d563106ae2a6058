#!/usr/bin/env bash
# Starts the game: in a window where a display is available, headless otherwise.
set -euo pipefail
exe="$1"; shift || true
if "$exe" --probe-display >/dev/null 2>&1; then
  exec "$exe" "$@"
fi
echo "No display available: playing headless instead (the autoplay bot plays three levels)."
exec "$exe" --headless --autoplay 3 --memory-store "$@"
