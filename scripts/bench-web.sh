#!/usr/bin/env bash
# Figures of the web build (run `make web` first): transfer size to level 1
# (brotli, with its parts), load time unthrottled and on a slow phone network
# (cold and from the service worker), and frame time in headless Chromium.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
web="$root/build/web"
tmp="$root/build/web-bench"
mkdir -p "$tmp"
br() { brotli -q 11 -c "$1" | wc -c; }
kb() { awk -v b="$1" 'BEGIN { printf "%7.1f KB", b / 1024 }'; }

echo "transfer size to level 1 (brotli -q 11; raw in brackets):"
total=0
for f in index.html socketfall.*.js socketfall.*.wasm socketfall.*.data; do
  f=$(cd "$web" && ls $f)
  c=$(br "$web/$f"); total=$((total + c))
  printf "  %-28s %s  (%s)\n" "$f" "$(kb "$c")" "$(kb "$(stat -c %s "$web/$f")")"
done
printf "  %-28s %s\n" "total" "$(kb "$total")"

# The data package by part: fonts, sounds, the authored JSON.
stage="$root/build/web-cmake/app/web-data/data"
font=$(br "$stage/fonts/Comfortaa-Bold.ttf")
icons=$(br "$stage/fonts/fontawesome-webfont.ttf")
music=$(br "$root/build/web-sounds/ogg/music.ogg")
cat $(ls "$stage"/sounds/*.ogg | grep -v '/music\.ogg$') > "$tmp/effects.ogg"
effects=$(br "$tmp/effects.ogg")
(cd "$stage" && find . -name '*.json' | sort | xargs cat) > "$tmp/json.txt"
json=$(br "$tmp/json.txt")
echo "  data package (parts compressed apart):"
echo "    text font      $(kb "$font")"
echo "    icon font      $(kb "$icons")  (cut to the game's icons)"
echo "    music          $(kb "$music")  (Ogg Vorbis, fetched after the first frame)"
echo "    sound effects  $(kb "$effects")  (Ogg Vorbis)"
echo "    levels, config $(kb "$json")"

# The wasm by origin: a link of the same objects that keeps function names.
link=$(cd "$root/build/web-cmake" && ninja -t commands app/socketfall.js | tail -n1)
link="${link//-o app\/socketfall.js/-o $tmp/named.js}"
(cd "$root/build/web-cmake" && NODE_PATH=/usr/share/nodejs eval "${link/em++ /em++ --emit-symbol-map }" >/dev/null)
node "$root/tests/web/wasm_sizes.js" "$tmp/named.wasm" "$tmp/named.js.symbols" > "$tmp/parts.json"
wasm_br=$(br "$(ls "$web"/socketfall.*.wasm)")
node -e "
const p = require('$tmp/parts.json'), br = $wasm_br, all = p.code + p.data;
const share = (x) => (x / all * br / 1024).toFixed(1) + ' KB';
console.log('  wasm by origin (brotli share of code + data bytes):');
console.log('    game + engine  ' + share(p.game) + '  (' + (p.game / 1024).toFixed(0) + ' KB code)');
console.log('    Bullet         ' + share(p.bullet) + '  (' + (p.bullet / 1024).toFixed(0) + ' KB code)');
console.log('    JSON reader    ' + share(p.json) + '  (' + (p.json / 1024).toFixed(0) + ' KB code)');
console.log('    C/C++ runtime  ' + share(p.runtime) + '  (' + (p.runtime / 1024).toFixed(0) + ' KB code; libc, libc++, iostreams, GL bindings)');
console.log('    static data    ' + share(p.data) + '  (' + (p.data / 1024).toFixed(0) + ' KB)');
"
echo
"$root/scripts/test-web.sh" --bench "$@"
