#!/usr/bin/env bash
# Retakes every screenshot of the README (docs/*.png but the browser test's
# docs/web-*.png, which tests/web/browser_test.js takes): one recipe each, in a
# scratch folder of its own, so no run writes over another's picture and no
# save of the player is touched. The pictures the screenshot tests take are
# written into the scratch folder and only those the README shows are copied.
#
#   scripts/screenshots.sh [-b BUILD_DIR] [-o OUT_DIR] [NAME ...]
#
# BUILD_DIR defaults to build/release (it needs the game and the screenshot
# tests), OUT_DIR to docs; NAMEs (e.g. win level-20) retake only those.
# Works without a display (SDL's offscreen driver on Mesa).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"
out="$root/docs"
while getopts "b:o:" opt; do
  case "$opt" in
    b) build="$(cd "$OPTARG" && pwd)" ;;
    o) mkdir -p "$OPTARG"; out="$(cd "$OPTARG" && pwd)" ;;
    *) echo "usage: scripts/screenshots.sh [-b BUILD_DIR] [-o OUT_DIR] [NAME ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
wanted=("$@")
exe="$build/app/socketfall"
tests="$build/tests/app"
[ -x "$exe" ] || { echo "screenshots: no game at $exe (cmake --build --preset release)" >&2; exit 1; }
[ -x "$tests/app_screenshot_tests" ] || { echo "screenshots: no screenshot tests in $tests" >&2; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/socketfall-screenshots.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
taken=0

want() {
  [ ${#wanted[@]} -eq 0 ] && return 0
  local name
  for name in "${wanted[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}
# shot NAME SAVE_SETUP -- GAME_ARGS...: a fresh save (set up with --set-save
# arguments, or none), then the picture NAME.png.
shot() {
  local name="$1"; shift
  local setup=()
  while [ "$1" != "--" ]; do setup+=("$1"); shift; done
  shift
  want "$name" || return 0
  echo "screenshots: $name.png"
  local save="$work/$name.sqlite"
  rm -f "$save"
  if [ ${#setup[@]} -gt 0 ]; then "$exe" --save-file "$save" "${setup[@]}"; fi
  "$exe" --save-file "$save" "$@" --screenshot "$out/$name.png" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; echo "screenshots: $name.png failed" >&2; exit 1; }
  taken=$((taken + 1))
}
# from_tests BINARY FILTER NAME...: runs the screenshot tests of FILTER and keeps NAME.png of their pictures.
from_tests() {
  local binary="$1" filter="$2"; shift 2
  local keep=() name
  for name in "$@"; do want "$name" && keep+=("$name"); done
  [ ${#keep[@]} -eq 0 ] && return 0
  echo "screenshots: ${keep[*]} (the screenshot tests $filter)"
  mkdir -p "$work/tests"
  (cd "$work/tests" && SOCKETFALL_SCREENS_DIR="$work/tests" "$tests/$binary" --gtest_filter="$filter" >"$work/tests.log" 2>&1) ||
    { tail -30 "$work/tests.log" >&2; echo "screenshots: the screenshot tests failed" >&2; exit 1; }
  for name in "${keep[@]}"; do cp "$work/tests/$name.png" "$out/$name.png"; taken=$((taken + 1)); done
}
# data_with NAME LEVEL_FILE...: a copy of the built data folder with those level files played first.
data_with() {
  local dir="$work/$1"; shift
  rm -rf "$dir"
  cp -rL "$build/app/data" "$dir"
  local file list=()
  for file in "$@"; do cp "$file" "$dir/levels/"; list+=("levels/$(basename "$file")"); done
  python3 - "$dir/config/levels.json" "${list[@]}" <<'EOF'
import json, sys
path, files = sys.argv[1], sys.argv[2:]
catalogue = json.load(open(path))
catalogue["levelPrefabs"][:0] = files
json.dump(catalogue, open(path, "w"))
EOF
}

# Each level as a player finds it (levels 1 to 3 are also the title row).
for n in 1 2 3 12 16 20 31 40 46 60 61 76 80 91 100 106 120; do
  shot "level-$n" --set-save "Level=int:$((n - 1))" -- --seed 1 --frames 150
done
# The HUD, the panels and the booster moments, from the screenshot tests (which also take pictures the README does not show).
from_tests app_screenshot_tests 'Screens.*' hud fail settings gamepad-carrying gamepad-paused
from_tests app_screenshot_tests 'BoosterScreens.*:MagnetScreens.*' freeze hammer magnet
from_tests app_screenshot_tests '*WinStars*:ResultScreens.*' win-1-star win-2-stars win-3-stars fail-second-chance
# The bot's own win of level 1 (after the tests, whose "win" picture is another).
shot win -- --seed 1 --autoplay 1 --screenshot-at LevelSuccess+3.5
shot daily -- --seed 1 --daily 2027-01-03
shot daily-win -- --seed 3 --daily 2027-01-03 --autoplay 1 --screenshot-at LevelSuccess+3.5
shot holding-tray --set-save Level=int:31 -- --seed 1 --autoplay 1 --pace human --screenshot-at CheckPins+2.0 --window-size 540x960
shot coins-flying --set-save Level=int:5 -- --seed 1 --autoplay 1 --screenshot-at CheckPins+0.55 --window-size 540x960
shot tall-phone --set-save Level=int:7 -- --seed 1 --frames 150 --window-size 540x1170 --safe-area 88,34,0,0
shot landscape-1280x720 -- --seed 1 --frames 150 --window-size 1280x720
shot landscape-1920x1080 --set-save Level=int:21 -- --seed 1 --frames 150 --window-size 1920x1080
# The covered plugs: the test levels first in a copy of the data folder.
covers="$root/tests/game/gameplay/levels/covers"
if want mystery-plugs || want frozen-plugs; then data_with covers "$covers/mystery.json" "$covers/frozen.json"; fi
shot mystery-plugs -- --data-dir "$work/covers" --seed 1 --frames 150 --window-size 540x960
shot frozen-plugs --set-save Level=int:1 -- --data-dir "$work/covers" --seed 1 --frames 150 --window-size 540x960
# A padlock and a pile on the first level a player plays, where the hand shows the first move:
# the levels that bring each idea in, played first.
if want locked-sockets; then data_with locks "$root/data/levels/46.json"; fi
shot locked-sockets -- --data-dir "$work/locks" --seed 1 --frames 150 --window-size 540x960
if want piles; then data_with piles "$root/data/levels/91.json"; fi
shot piles -- --data-dir "$work/piles" --seed 1 --frames 150 --window-size 540x960
# A stack that steps down, mid-glide: the tall-stack test level first.
if want stack-steps; then data_with stack "$root/tests/game/gameplay/levels/tall_stack.json"; fi
shot stack-steps -- --data-dir "$work/stack" --seed 1 --autoplay 1 --pace human --screenshot-at StageDropped+0.4 --window-size 540x960
# The template's samples.
shot sample-upgrades -- --sample upgrades --window-size 540x960
if want sample-runner || want sample-debug; then
  echo "screenshots: sample-runner sample-debug (the sample screenshot tests)"
  mkdir -p "$work/samples"
  (cd "$work/samples" && "$tests/app_sample_screenshot_tests" --gtest_filter='*Runner*:*Debug*' >"$work/samples.log" 2>&1) ||
    { tail -30 "$work/samples.log" >&2; echo "screenshots: the sample screenshot tests failed" >&2; exit 1; }
  for name in sample-runner sample-debug; do
    if want "$name"; then cp "$work/samples/$name.png" "$out/$name.png"; taken=$((taken + 1)); fi
  done
fi
echo "screenshots: $taken pictures in $out"
