#!/usr/bin/env bash
# Bullet for the web build: Debian's own source package, compiled with emcc
# into one static library. Cached in the build folder: the second run is free.
# Usage: scripts/build-bullet-wasm.sh OUT_DIR   (gives OUT_DIR/lib/libbullet.a and OUT_DIR/include)
set -euo pipefail
out="$(mkdir -p "$1" && cd "$1" && pwd)"
lib="$out/lib/libbullet.a"
[ -f "$lib" ] && [ -d "$out/include" ] && exit 0
export NODE_PATH=/usr/share/nodejs

# A private apt configuration with deb-src lines for the archives the system
# already uses, so the machine's own apt setup stays as it is.
apt_dir="$out/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d" "$out/src"
: > "$apt_dir/sources.list"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  sed -e 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >> "$apt_dir/sources.list" || true
fi
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1")

# Once per build folder, and a few minutes: say so, as the web build's configure step waits on it.
echo "bullet for wasm: fetching Debian's Bullet source and compiling it with emcc into $lib (once; cached)" >&2
start=$SECONDS
cd "$out/src"
if ! ls bullet_*.orig.tar.* >/dev/null 2>&1; then
  apt-get "${apt_opts[@]}" -qq update
  apt-get "${apt_opts[@]}" -qq source --download-only bullet
fi
tarball="$(ls bullet_*.orig.tar.* | head -n1)"
rm -rf tree && mkdir tree
tar -xf "$tarball" -C tree --strip-components=1
src="$out/src/tree/src"

# LinearMath, BulletCollision and BulletDynamics; nothing else is needed.
mkdir -p "$out/obj"
find "$src/LinearMath" "$src/BulletCollision" "$src/BulletDynamics" -name '*.cpp' | sort > "$out/sources.txt"
echo "bullet for wasm: compiling $(wc -l <"$out/sources.txt") sources, ${JOBS:-5} at a time" >&2
compile() {
  local cpp="$1" obj
  obj="$out/obj/$(echo "${cpp#"$src"/}" | tr '/' '_' | sed 's/\.cpp$/.o/')"
  em++ -Oz -flto -std=c++17 -DBT_NO_PROFILE=1 -fno-exceptions -I"$src" -c "$cpp" -o "$obj"
}
export -f compile
export out src
xargs -P "${JOBS:-5}" -I{} bash -c 'compile "$@"' _ {} < "$out/sources.txt"
mkdir -p "$out/lib"
emar rcs "$lib.tmp" "$out"/obj/*.o
mv "$lib.tmp" "$lib"

# Headers, laid out the way bullet.pc's include folder is (<btBulletDynamicsCommon.h>).
rm -rf "$out/include" && mkdir -p "$out/include"
(cd "$src" && find . -name '*.h' -exec cp --parents {} "$out/include/" \;)
echo "bullet for wasm: $lib ($((SECONDS - start)) s)" >&2
