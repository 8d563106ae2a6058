#!/usr/bin/env bash
# The chaos bot over every shipped level for N seeds, side by side on all
# cores, on the sanitizer build: usage
#   scripts/chaos.sh [-j JOBS] [-l LEVELS] [-s FIRST_SEED] [-o DIR] EXE N
# Each seed is one run, `EXE --headless --memory-store --autoplay LEVELS
# --chaos SEED --seed SEED --record-input DIR/chaos-SEED.jsonl`; a run that
# breaks an invariant, dies of a sanitizer finding or fails a level keeps its
# output (DIR/chaos-SEED.log) and its replay. Prints one line per failure and
# a summary; exits 0 only when every seed passed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
levels=""
first=1
out="${TMPDIR:-/tmp}/socketfall-chaos"
while getopts "j:l:s:o:" opt; do
  case "$opt" in
    j) jobs="$OPTARG" ;;
    l) levels="$OPTARG" ;;
    s) first="$OPTARG" ;;
    o) out="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 2 ]; then
  echo "usage: scripts/chaos.sh [-j JOBS] [-l LEVELS] [-s FIRST_SEED] [-o DIR] EXE N" >&2
  exit 2
fi
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
count="$2"
# Every shipped level, in the level list's order.
[ -n "$levels" ] || levels="$(find "$root/data/levels" -name '[0-9]*.json' | wc -l)"
mkdir -p "$out"
rm -f "$out"/chaos-*.log "$out"/chaos-*.jsonl "$out"/chaos-*.result

export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0:use_tls=0"
# A sanitizer finding ends the run at once, with a nonzero exit.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"

one_seed() {
  local seed="$1" exe="$2" levels="$3" out="$4"
  local log="$out/chaos-$seed.log" replay="$out/chaos-$seed.jsonl"
  local start end code=0
  start=$(date +%s.%N)
  "$exe" --headless --memory-store --autoplay "$levels" --chaos "$seed" --seed "$seed" \
    --record-input "$replay" >"$log" 2>&1 || code=$?
  end=$(date +%s.%N)
  local why=""
  if grep -q "^chaos: invariant" "$log"; then
    why="$(grep -m1 "^chaos: invariant" "$log" | sed 's/^chaos: //')"
  elif grep -q "ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error:" "$log"; then
    why="sanitizer: $(grep -m1 "ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error:" "$log")"
  elif [ "$code" -ne 0 ]; then
    why="exit code $code: $(tail -n 1 "$log")"
  elif grep -q " handler failed: " "$log"; then
    why="$(grep -m1 " handler failed: " "$log")"
  fi
  if [ -z "$why" ]; then
    rm -f "$log" "$replay"
    printf 'pass %s %.1f\n' "$seed" "$(echo "$end - $start" | bc)" >"$out/chaos-$seed.result"
  else
    printf 'fail %s %.1f %s\n' "$seed" "$(echo "$end - $start" | bc)" "$why" >"$out/chaos-$seed.result"
  fi
}
export -f one_seed

started=$(date +%s)
seq "$first" $((first + count - 1)) | xargs -P "$jobs" -I{} bash -c 'one_seed "$@"' _ {} "$exe" "$levels" "$out"
elapsed=$(($(date +%s) - started))

failures=0
total_time=0
for result in "$out"/chaos-*.result; do
  read -r verdict seed seconds why <"$result"
  total_time=$(echo "$total_time + $seconds" | bc)
  if [ "$verdict" = fail ]; then
    failures=$((failures + 1))
    echo "chaos: seed $seed failed: $why"
    echo "chaos:   replay $out/chaos-$seed.jsonl (--seed $seed --memory-store --debug-keys), output $out/chaos-$seed.log"
  fi
done
echo "chaos: $count seeds x $levels levels, $failures failed, $(echo "scale=1; $total_time / $count" | bc) s a seed, ${elapsed} s in all on $jobs jobs"
[ "$failures" -eq 0 ]
