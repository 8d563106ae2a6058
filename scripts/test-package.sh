#!/usr/bin/env bash
# Builds the Debian package of a build folder, unpacks it into a temporary root
# (dpkg -x, as dpkg would lay it out) and plays the installed game headless
# through one level. Usage: scripts/test-package.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: test-package.sh BUILD_DIR}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/socketfall-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "test-package: $*" >&2; exit 1; }

echo "test-package: cpack -G DEB in $build"
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$work"/out/socketfall_*.deb)"
info="$(dpkg-deb -I "$deb")"
for dep in libsdl2-2.0-0 libbullet libsqlite3-0 libgles2 fonts-comfortaa fonts-font-awesome; do
  grep -q "^ Depends:.*$dep" <<<"$info" || fail "the package does not depend on $dep"
done
root="$work/root"
dpkg -x "$deb" "$root"

exe="$root/usr/bin/socketfall"
for f in usr/share/applications/socketfall.desktop usr/share/icons/hicolor/256x256/apps/socketfall.png \
         usr/share/icons/hicolor/32x32/apps/socketfall.png usr/share/man/man6/socketfall.6.gz \
         usr/share/doc/socketfall/copyright usr/share/socketfall/config/levels.json \
         usr/share/socketfall/sounds/music.ogg usr/share/socketfall/icons/socketfall.bmp \
         usr/share/socketfall/fonts/glyphs.sdf; do
  [ -f "$root/$f" ] || fail "the package has no $f"
done
[ ! -e "$root/usr/share/socketfall/sounds/music.wav" ] || fail "the package ships music.wav beside music.ogg"
[ ! -e "$root/usr/share/socketfall/fonts/Comfortaa-Bold.ttf" ] || fail "the package bundles a font Debian ships"
grep -q '"sounds/music.ogg"' "$root/usr/share/socketfall/config/sounds.json" || fail "the sound table does not name music.ogg"
sections="$(objdump -h "$exe")"
if grep -q '\.debug_info' <<<"$sections"; then fail "the packaged executable keeps its debug info"; fi
grep -q '^Exec=socketfall$' "$root/usr/share/applications/socketfall.desktop" || fail "the desktop file's Exec"
man="$(gzip -dc "$root/usr/share/man/man6/socketfall.6.gz")"
grep -q '^\.TH SOCKETFALL 6' <<<"$man" || fail "the man page"

version="$("$exe" --version)"
[[ "$version" =~ ^socketfall\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
# From another folder, so the data can only be found from the executable's place.
out="$(cd "$work" && "$exe" --headless --autoplay 1 --memory-store --seed 1)" || { echo "$out" >&2; fail "the installed game did not win level 1"; }
grep -q '^autoplay: 1/1 won$' <<<"$out" || { echo "$out" >&2; fail "no 'autoplay: 1/1 won' line"; }
# --data-dir still overrides the installed data.
if err="$(cd "$work" && "$exe" --headless --frames 2 --memory-store --data-dir "$work/nowhere" 2>&1)"; then
  fail "--data-dir naming no folder was not refused"
fi
grep -q "$work/nowhere" <<<"$err" || { echo "$err" >&2; fail "the error does not name the --data-dir given"; }
echo "test-package: $(basename "$deb") installs and plays level 1 ($version)"
