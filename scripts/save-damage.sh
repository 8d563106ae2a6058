#!/usr/bin/env bash
# Makes a real save (the bot plays a few levels, so the save holds progress, coins, records and
# its last-good copy), then damages copies of it N times: see tools/save_damage/main.cpp.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="$1" tool="$2" n="${3:-1000}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$game" --headless --autoplay 4 --seed 7 --save-file "$dir/save.sqlite" >/dev/null
"$game" --save-file "$dir/save.sqlite" --set-save Currency0=int:1234 >/dev/null
# A level end makes the last-good copy; one more level after it makes the save newer than the copy.
"$game" --headless --autoplay 1 --seed 8 --save-file "$dir/save.sqlite" >/dev/null
"$tool" "$dir/save.sqlite" "$n" "${SEED:-1}"
