#!/usr/bin/env bash
# Builds the browser version into build/web/: index.html, socketfall.js,
# socketfall.wasm, socketfall.data. Bullet for wasm is built once and cached
# in build/web-deps.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
export NODE_PATH=/usr/share/nodejs
if [ ! -f build/web-cmake/build.ninja ]; then
  emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DSOCKETFALL_WEB_DEPS="$root/build/web-deps" >/dev/null
fi
cmake --build build/web-cmake -j "${JOBS:-$(nproc)}"

out=build/web
mkdir -p "$out"
for f in socketfall.js socketfall.wasm socketfall.data; do
  cp "build/web-cmake/app/$f" "$out/$f.tmp" && mv "$out/$f.tmp" "$out/$f"
done
# The loading screen shows progress against these sizes when the server does not send them.
sed -e "s/@WASM_BYTES@/$(stat -c %s "$out/socketfall.wasm")/" \
    -e "s/@DATA_BYTES@/$(stat -c %s "$out/socketfall.data")/" \
    app/web/index.html > "$out/index.html"
if [ -f /usr/share/doc/fonts-comfortaa/OFL.txt.gz ]; then
  gzip -dc /usr/share/doc/fonts-comfortaa/OFL.txt.gz > "$out/Comfortaa-OFL.txt"
fi
echo "web build: $out/ ($(du -sh "$out" | cut -f1))"
