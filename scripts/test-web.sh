#!/usr/bin/env bash
# The browser test of build/web (run `make web` first): installs playwright-core
# into build/web-test when it is missing, then drives Debian's Chromium.
# Fails, never skips, when Chromium cannot be started.
# Usage: scripts/test-web.sh [--bench] [--only PARTS] [--port N] [--out DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build/web-test"
mkdir -p "$dir"
want="$(node -p "require('$root/tests/web/package.json').dependencies['playwright-core']")"
have="$(node -p "try { require('$dir/node_modules/playwright-core/package.json').version } catch (e) { '' }")"
if [ "$want" != "$have" ]; then
  cp "$root/tests/web/package.json" "$dir/package.json"
  (cd "$dir" && npm install --no-audit --no-fund --no-package-lock --loglevel=error)
fi
NODE_PATH="$dir/node_modules" exec node "$root/tests/web/browser_test.js" "$@" --out "$dir/shots"
