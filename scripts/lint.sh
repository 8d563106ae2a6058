#!/usr/bin/env bash
# The tree's lint: every C and C++ file formatted as .clang-format says, and
# clang-tidy (the checks of .clang-tidy) clean on the sources of engine/,
# game/, app/ and tools/. Zero findings, or a non-zero exit.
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
# Sources the desktop build compiles; the browser's own sources (built only by
# emcc, against its headers) are held to that compiler's warnings instead.
mapfile -t sources < <(printf '%s\n' "${all_files[@]}" | grep -E '^(engine|game|app|tools)/.*\.cpp$' |
                       while read -r src; do grep -qF "\"file\": \"$root/$src\"" "$build/compile_commands.json" && echo "$src"; done)
mapfile -t headers < <(printf '%s\n' "${all_files[@]}" | grep -E '^(engine|game|app|tools)/.*\.h$')
# The compile commands of the checked sources alone: a new test target changes nothing here.
context="$( (cat .clang-tidy "${headers[@]}"
             grep '"command"' "$build/compile_commands.json" | grep -v -e '/tests/' -e '/bench/' | sort) |
           sha1sum | cut -c1-16)"
cache="$build/lint-cache/$context"
mkdir -p "$cache"
# Verdicts under an older context can never be used again.
find "$build/lint-cache" -mindepth 1 -maxdepth 1 -type d ! -name "$context" -exec rm -rf {} +

todo=()
for src in "${sources[@]}"; do
  stamp="$cache/$(printf '%s' "$src" | tr '/' '_').$(sha1sum "$src" | cut -c1-16)"
  [ -e "$stamp" ] || todo+=("$src" "$stamp")
done
echo "lint: clang-tidy on $(( ${#todo[@]} / 2 )) of ${#sources[@]} sources (the rest unchanged since clean), $jobs at a time"
if [ ${#todo[@]} -gt 0 ]; then
  findings="$(mktemp -d)"
  trap 'rm -rf "$findings"' EXIT
  # One clang-tidy per source; a clean one leaves its stamp, a dirty one its report.
  # A count as sources finish (every tenth and the last), so a long pass is seen moving.
  printf '%s\0' "${todo[@]}" | LINT_TOTAL=$(( ${#todo[@]} / 2 )) xargs -0 -P "$jobs" -n 2 sh -c '
    out="$0/$(basename "$3").txt"
    clang-tidy -p "$1" --quiet "$2" >"$out" 2>/dev/null || echo "$2: error: clang-tidy failed" >>"$out"
    if ! grep -qE "(warning|error):" "$out"; then
      rm -f "$out"; : >"$3"
    fi
    echo "$2" >>"$0/.finished"
    n=$(wc -l <"$0/.finished")
    if [ $((n % 10)) -eq 0 ] || [ "$n" -eq "$LINT_TOTAL" ]; then echo "lint: clang-tidy $n/$LINT_TOTAL done"; fi' \
    "$findings" "$build" || true
  rm -f "$findings/.finished"
  if [ -n "$(ls -A "$findings")" ]; then
    cat "$findings"/*.txt >&2
    echo "lint: clang-tidy found the problems above" >&2
    status=1
  fi
fi
[ $status -eq 0 ] && echo "lint: clean"
exit $status
