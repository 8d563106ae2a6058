#!/usr/bin/env bash
# Installs the Debian packages Socketfall needs, and only those that are missing.
# Usage: scripts/install-deps.sh [play|build|test|package|web|bench|fuzz]
set -euo pipefail

set_name="${1:-build}"

# What the game itself is built from (make play, make install).
play_pkgs=(cmake ninja-build g++ pkg-config
           libbullet-dev libsdl2-dev nlohmann-json3-dev libsqlite3-dev
           libglm-dev libstb-dev libgles-dev libegl-dev fonts-comfortaa fonts-font-awesome
           # GL drivers are only recommended by the GL packages, and recommends are not installed.
           libgl1-mesa-dri libegl-mesa0 libglx-mesa0)
# The release preset also builds the tests and the benchmarks, with their
# peers: Boost.Signals2 beside the bus, tweeny beside the tweens.
build_pkgs=("${play_pkgs[@]}" libgtest-dev libgmock-dev libbenchmark-dev libboost-dev libtweeny-dev)
# make package: the music as Ogg (oggenc) and the package's library dependencies (dpkg-shlibdeps).
package_pkgs=("${play_pkgs[@]}" vorbis-tools dpkg-dev)
# The web build and its browser test: emcc, Debian's Chromium, node for the
# test driver (npm fetches playwright-core only), brotli for the size figures,
# fonttools to cut the icon font down to the game's icons, imagemagick to cut the
# home-screen icons from a rendered frame, and the header-only
# libraries and fonts the page is built from.
web_pkgs=(emscripten chromium brotli vorbis-tools fonttools imagemagick cmake ninja-build nlohmann-json3-dev libglm-dev libstb-dev
          fonts-comfortaa fonts-font-awesome)
# jq reads the printed save in the crash test; the package test needs what make package needs.
test_pkgs=(xvfb xauth jq vorbis-tools dpkg-dev "${web_pkgs[@]}"
           # make lint (part of make test)
           clang-format clang-tidy)
# make bench-compare: JSON results read with jq, peak memory with GNU time.
bench_pkgs=(jq time)
# libFuzzer ships with clang's runtime libraries.
fuzz_pkgs=(clang-14 libclang-rt-14-dev)

case "$set_name" in
  build) wanted=("${build_pkgs[@]}") ;;
  test)  wanted=("${build_pkgs[@]}" "${test_pkgs[@]}") ;;
  play)  wanted=("${play_pkgs[@]}") ;;
  package) wanted=("${package_pkgs[@]}") ;;
  bench) wanted=("${build_pkgs[@]}" "${bench_pkgs[@]}") ;;
  web)   wanted=("${web_pkgs[@]}") ;;
  fuzz)  wanted=("${build_pkgs[@]}" "${test_pkgs[@]}" "${fuzz_pkgs[@]}") ;;
  *) echo "install-deps: unknown set '$set_name' (expected play, build, test, package, web, bench or fuzz)" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

# node and npm may come from another archive than Debian's; any working pair will do.
if [ "$set_name" = web ] || [ "$set_name" = test ]; then
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
fi

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
