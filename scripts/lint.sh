#!/usr/bin/env bash
# The tree's lint: every C and C++ file formatted as .clang-format says, and
# clang-tidy (the checks of .clang-tidy) clean on the sources of engine/,
# game/, app/, tools/, tests/ and bench/. Zero findings, or a non-zero exit.
# The benches are not part of the test build: their compile commands come
# from the release build (configured when it is not). The compile commands are
# GCC's; a warning option only GCC knows is no finding.
#
# clang-tidy is the slow half, so a source that came out clean is remembered
# (build/<preset>/lint-cache) under a key of its own text and of everything
# that can change its verdict: .clang-tidy, the compile commands and every
# project header. An unchanged tree is checked again in seconds; a fresh
# checkout checks every source, JOBS at a time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="${JOBS:-$(nproc)}"
build="${LINT_BUILD:-build/asan}"
bench_build="${LINT_BENCH_BUILD:-build/release}"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t all_files < <(git ls-files -co --exclude-standard '*.h' '*.cpp' '*.c' | grep -v '^build/')
else
  mapfile -t all_files < <(find engine game app tools tests bench \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) | sort)
fi

status=0
echo "lint: clang-format on ${#all_files[@]} files"
if ! printf '%s\0' "${all_files[@]}" | xargs -0 -P "$jobs" -n 16 clang-format --dry-run --Werror; then
  echo "lint: the files above are not formatted; run clang-format -i on them" >&2
  status=1
fi

[ -f "$build/compile_commands.json" ] || cmake --preset asan >/dev/null
if [ ! -f "$bench_build/compile_commands.json" ] && ! cmake --preset release >/dev/null; then
  echo "lint: the release build does not configure (make deps-bench installs Google Benchmark); the benches are not checked" >&2
fi
[ -f "$bench_build/compile_commands.json" ] || bench_build=""
# Sources the desktop build compiles, each with the build that compiles it; the
# browser's own sources (built only by emcc, against its headers) are held to
# that compiler's warnings instead.
compiled_in() { grep -qF "\"file\": \"$root/$2\"" "$1/compile_commands.json"; }
sources=()
builds=()
while read -r src; do
  if [[ $src == bench/* ]]; then
    [ -n "$bench_build" ] && compiled_in "$bench_build" "$src" && { sources+=("$src"); builds+=("$bench_build"); }
  else
    compiled_in "$build" "$src" && { sources+=("$src"); builds+=("$build"); }
  fi
done < <(printf '%s\n' "${all_files[@]}" | grep -E '^(engine|game|app|tools|tests|bench)/.*\.cpp$')
mapfile -t headers < <(printf '%s\n' "${all_files[@]}" | grep -E '^(engine|game|app|tools|tests|bench)/.*\.h$')
# The compile commands of the checked sources.
context="$( (cat .clang-tidy bench/.clang-tidy "${headers[@]}"
             grep '"command"' "$build/compile_commands.json" | grep -v -e '/bench/' | sort
             [ -z "$bench_build" ] || grep '"command"' "$bench_build/compile_commands.json" | grep -e '/bench/' | sort) |
           sha1sum | cut -c1-16)"
cache="$build/lint-cache/$context"
mkdir -p "$cache"
# Verdicts under an older context can never be used again.
find "$build/lint-cache" -mindepth 1 -maxdepth 1 -type d ! -name "$context" -exec rm -rf {} +

todo=()
for i in "${!sources[@]}"; do
  src="${sources[$i]}"
  stamp="$cache/$(printf '%s' "$src" | tr '/' '_').$(sha1sum "$src" | cut -c1-16)"
  [ -e "$stamp" ] || todo+=("${builds[$i]}" "$src" "$stamp")
done
echo "lint: clang-tidy on $(( ${#todo[@]} / 3 )) of ${#sources[@]} sources (the rest unchanged since clean), $jobs at a time"
if [ ${#todo[@]} -gt 0 ]; then
  findings="$(mktemp -d)"
  trap 'rm -rf "$findings"' EXIT
  # One clang-tidy per source; a clean one leaves its stamp, a dirty one its report.
  # A count as sources finish (every tenth and the last), so a long pass is seen moving.
  printf '%s\0' "${todo[@]}" | LINT_TOTAL=$(( ${#todo[@]} / 3 )) xargs -0 -P "$jobs" -n 3 sh -c '
    out="$0/$(printf "%s" "$2" | tr / _).txt"
    clang-tidy -p "$1" --quiet --extra-arg=-Wno-unknown-warning-option "$2" >"$out" 2>/dev/null ||
      echo "$2: error: clang-tidy failed" >>"$out"
    if ! grep -qE "(warning|error):" "$out"; then
      rm -f "$out"; : >"$3"
    fi
    echo "$2" >>"$0/.finished"
    n=$(wc -l <"$0/.finished")
    if [ $((n % 10)) -eq 0 ] || [ "$n" -eq "$LINT_TOTAL" ]; then echo "lint: clang-tidy $n/$LINT_TOTAL done"; fi' \
    "$findings" || true
  rm -f "$findings/.finished"
  if [ -n "$(ls -A "$findings")" ]; then
    cat "$findings"/*.txt >&2
    echo "lint: clang-tidy found the problems above" >&2
    status=1
  fi
fi
[ $status -eq 0 ] && echo "lint: clean"
exit $status
