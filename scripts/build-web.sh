#!/usr/bin/env bash
# Builds the browser version into build/web/: index.html, socketfall.<hash>.js,
# .wasm and .data (with .br and .gz copies), the manifest, icons and sw.js. Bullet for wasm is built once and cached
# in build/web-deps.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
export NODE_PATH=/usr/share/nodejs
# The sounds are synthesised by our own tool, built for this machine, and
# packed for the page as Ogg Vorbis (a tenth of the WAV's size).
if [ ! -f build/web-tools/build.ninja ]; then
  cmake -S . -B build/web-tools -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOCKETFALL_TESTS=OFF -DSOCKETFALL_BENCH=OFF >/dev/null
fi
cmake --build build/web-tools -j "${JOBS:-$(nproc)}" --target sound_synth glyph_baker
sounds="$root/build/web-sounds"
if [ ! -f "$sounds/stamp" ] || [ build/web-tools/tools/sound_synth/sound_synth -nt "$sounds/stamp" ]; then
  rm -rf "$sounds" && mkdir -p "$sounds/wav" "$sounds/ogg"
  build/web-tools/tools/sound_synth/sound_synth --out "$sounds/wav" >/dev/null
  for f in "$sounds"/wav/*.wav; do
    oggenc -Q -q 4 -o "$sounds/ogg/$(basename "${f%.wav}").ogg" "$f"
  done
  touch "$sounds/stamp"
fi
# The icon font, cut down to the icons the game names (game/art/icons.h).
icons="$root/build/web-icons"
icon_src=/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf
if [ ! -f "$icons/fontawesome-webfont.ttf" ] || [ game/art/icons.h -nt "$icons/fontawesome-webfont.ttf" ]; then
  mkdir -p "$icons"
  codes=$(grep -o '\\u[0-9a-fA-F]\{4\}' game/art/icons.h | sed 's/\\u/U+/' | sort -u | paste -sd, -)
  [ -n "$codes" ] || { echo "build-web: no icons named in game/art/icons.h" >&2; exit 1; }
  pyftsubset "$icon_src" --unicodes="$codes" --output-file="$icons/fontawesome-webfont.ttf.tmp"
  mv "$icons/fontawesome-webfont.ttf.tmp" "$icons/fontawesome-webfont.ttf"
fi
# The game's glyphs, baked from the same text font and cut-down icon font the
# page packs (both are handed to its build below), so its first frame does not
# wait for them to be rasterised.
glyphs="$root/build/web-glyphs/glyphs.sdf"
baker=build/web-tools/tools/glyph_baker/glyph_baker
text_font=/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
if [ ! -f "$glyphs" ] || [ "$baker" -nt "$glyphs" ] || [ "$text_font" -nt "$glyphs" ] ||
  [ "$icons/fontawesome-webfont.ttf" -nt "$glyphs" ]; then
  mkdir -p "$(dirname "$glyphs")"
  "$baker" "$glyphs.tmp" "$text_font" "$icons/fontawesome-webfont.ttf"
  mv "$glyphs.tmp" "$glyphs"
fi
emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DSOCKETFALL_WEB_DEPS="$root/build/web-deps" -DSOCKETFALL_WEB_SOUNDS="$sounds/ogg" \
  -DSOCKETFALL_FONT="$text_font" -DSOCKETFALL_WEB_ICON_FONT="$icons/fontawesome-webfont.ttf" \
  -DSOCKETFALL_WEB_GLYPHS="$glyphs" >/dev/null
cmake --build build/web-cmake -j "${JOBS:-$(nproc)}"

out=build/web
mkdir -p "$out"
# Each release's files carry a hash of their bytes in their names: a cached
# page never mixes one release's script with another's wasm, and a host may
# keep them for ever. The page, its manifest, its icons and the service worker
# keep their names.
rm -f "$out"/music.*.ogg "$out"/socketfall.*.js "$out"/socketfall.*.wasm "$out"/socketfall.*.data "$out"/*.br "$out"/*.gz \
  "$out"/socketfall.js "$out"/socketfall.wasm "$out"/socketfall.data
declare -A named
for f in socketfall.js socketfall.wasm socketfall.data; do
  hash=$(sha256sum "build/web-cmake/app/$f" | cut -c1-10)
  named[$f]="${f%.*}.$hash.${f##*.}"
  cp "build/web-cmake/app/$f" "$out/${named[$f]}.tmp" && mv "$out/${named[$f]}.tmp" "$out/${named[$f]}"
done
music_hash=$(sha256sum "$sounds/ogg/music.ogg" | cut -c1-10)
cp "$sounds/ogg/music.ogg" "$out/music.$music_hash.ogg"
# The loading screen counts the bytes against these sizes.
sed -e "s/@WASM_BYTES@/$(stat -c %s "$out/${named[socketfall.wasm]}")/" \
    -e "s/@DATA_BYTES@/$(stat -c %s "$out/${named[socketfall.data]}")/" \
    -e "s/@JS@/${named[socketfall.js]}/g" -e "s/@WASM@/${named[socketfall.wasm]}/g" \
    -e "s/@DATA@/${named[socketfall.data]}/g" -e "s/@MUSIC@/music.$music_hash.ogg/g" \
    app/web/index.html > "$out/index.html"
cp app/web/manifest.webmanifest "$out/manifest.webmanifest"
# The home-screen icons: the game's own board and plugs as our renderer draws
# them (tools/render_preview), cut to a square; the maskable one leaves the
# launcher room to round its corners off.
art="$root/build/web-art"
preview=build/web-tools/tools/render_preview/render_preview
cmake --build build/web-tools -j "${JOBS:-$(nproc)}" --target render_preview >/dev/null
if [ ! -f "$art/icon-512.png" ] || [ "$preview" -nt "$art/icon-512.png" ]; then
  mkdir -p "$art"
  SDL_VIDEODRIVER=offscreen "$preview" --out "$art/frame.png" --width 1024 --height 1024 >/dev/null
  convert "$art/frame.png" -crop 580x580+222+205 +repage -resize 512x512 -strip "$art/icon-512.png.tmp.png"
  convert "$art/frame.png" -crop 580x580+222+205 +repage -resize 192x192 -strip -colors 256 "PNG8:$art/icon-192.png"
  convert "$art/frame.png" -crop 580x580+222+205 +repage -resize 48x48 -strip -colors 128 "PNG8:$art/icon-48.png"
  convert "$art/frame.png" -crop 760x760+132+115 +repage -resize 512x512 -strip "$art/icon-maskable-512.png"
  mv "$art/icon-512.png.tmp.png" "$art/icon-512.png"
fi
cp "$art/icon-48.png" "$art/icon-192.png" "$art/icon-512.png" "$art/icon-maskable-512.png" "$out/"
if [ -f /usr/share/doc/fonts-comfortaa/OFL.txt.gz ]; then
  gzip -dc /usr/share/doc/fonts-comfortaa/OFL.txt.gz > "$out/Comfortaa-OFL.txt"
fi
if [ -f /usr/share/doc/fonts-font-awesome/copyright ]; then
  cp /usr/share/doc/fonts-font-awesome/copyright "$out/fontawesome-copyright.txt"
fi
# The service worker keeps this release's files for offline play.
files=$(cd "$out" && ls | grep -v -e '^sw\.js$' -e '\.br$' -e '\.gz$' -e '^index\.html$' | sed 's/.*/"&"/' | paste -sd, -)
release=$(cd "$out" && cat $(ls | grep -v -e '^sw\.js$' -e '\.br$' -e '\.gz$') | sha256sum | cut -c1-10)
sed -e "s/@RELEASE@/$release/" -e "s/@FILES@/[$files]/" app/web/sw.js > "$out/sw.js"
# A plain static host does not compress on the fly: the large files lie beside
# their brotli and gzip copies, which scripts/serve-web.js (and a host set up
# as the README says) sends to browsers that take them.
for f in "$out"/*; do
  case "$f" in *.png | *.ogg) continue ;; esac
  if [ "$(stat -c %s "$f")" -gt 1024 ]; then
    brotli -q 11 -f -o "$f.br" "$f"
    gzip -9 -n -k -f "$f"
  fi
done
echo "web build: $out/ ($(du -sh "$out" | cut -f1))"
