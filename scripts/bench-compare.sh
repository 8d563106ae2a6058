#!/usr/bin/env bash
# Runs each speed and memory comparison of the release build once and prints
# one line per row:  <row> <measured> <floor or peer> <ratio> <goal> ok|short
# Every goal is a ratio to a floor or peer measured in this same run (or a
# plain bound where there is no peer). Exits 0 only when every row is ok.
# Timings are medians of repeated runs; run it on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/release/bench
game=build/release/app/socketfall
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The window rows need a GL context; SDL's offscreen driver gives one without a display.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
RUNS="${RUNS:-5}"
failed=0

# row NAME MEASURED FLOOR GOAL_RATIO|GOAL_BOUND UNIT MODE   (MODE ratio: measured/floor <= goal; bound: measured <= goal)
row() {
  local name=$1 measured=$2 floor=$3 goal=$4 unit=$5 mode=$6 ratio verdict
  if [ -z "$measured" ] || [ "$measured" = null ] || { [ "$mode" = ratio ] && { [ -z "$floor" ] || [ "$floor" = null ]; }; }; then
    printf '%-22s %12s %14s %7s %10s short (not measured in this build)\n' "$name" "-" "-" "-" "$goal"
    failed=1
    return
  fi
  if [ "$mode" = ratio ]; then
    ratio=$(awk -v m="$measured" -v f="$floor" 'BEGIN { printf "%.2f", m / f }')
    verdict=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g) ? "ok" : "short" }')
    printf '%-22s %12s %14s %7s %10s %s\n' "$name" "$(printf '%.2f%s' "$measured" "$unit")" \
      "$(printf '%.2f%s' "$floor" "$unit")" "${ratio}x" "<=${goal}x" "$verdict"
  else
    verdict=$(awk -v m="$measured" -v g="$goal" 'BEGIN { print (m <= g) ? "ok" : "short" }')
    printf '%-22s %12s %14s %7s %10s %s\n' "$name" "$(printf '%.2f%s' "$measured" "$unit")" "${floor:--}" "-" \
      "<=${goal}${unit}" "$verdict"
  fi
  [ "$verdict" = ok ] || failed=1
}

# note NAME MEASURED TRIANGLE FLOOR UNIT: a comment line (not a row) setting the
# measured figure beside the one-triangle window, and that window beside the floor.
note() {
  [ -n "$2" ] && [ -n "$3" ] && [ -n "$4" ] || return 0
  awk -v n="$1" -v m="$2" -v t="$3" -v f="$4" -v u="$5" 'BEGIN {
    printf "# %s: a window drawing one triangle takes %.2f%s (%.2fx the floor); the game is %.2fx that\n",
      n, t, u, t / f, m / t }'
}

# json FILE NAME FIELD: FIELD of the benchmark entry NAME (exact), else empty.
json() { jq -r --arg n "$2" ".benchmarks[] | select(.name == \$n) | .$3" "$1" 2>/dev/null | head -1; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

run_bench() {  # run_bench EXE FILTER OUT [extra args]
  local exe=$1 filter=$2 file=$3
  shift 3
  if [ -x "$bench/$exe" ]; then
    "$bench/$exe" --benchmark_filter="$filter" --benchmark_format=json "$@" >"$file" 2>/dev/null || true
  else
    echo '{"benchmarks":[]}' >"$file"
  fi
}

# --- physics + logic per idle frame, level 8 scaled x8; growth per body between x1 and x8
# Repetitions interleaved at random: a load that comes and goes slows the plugs and their floor alike.
run_bench gameplay_bench 'BM_IdleFrameScaled|BM_RestingPlugsStep' "$out/gameplay.json" \
  --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
t1=$(json "$out/gameplay.json" 'BM_IdleFrameScaled/1/min_time:1.000_median' real_time)
t8=$(json "$out/gameplay.json" 'BM_IdleFrameScaled/8/min_time:1.000_median' real_time)
b1=$(json "$out/gameplay.json" 'BM_IdleFrameScaled/1/min_time:1.000_median' bodies)
b8=$(json "$out/gameplay.json" 'BM_IdleFrameScaled/8/min_time:1.000_median' bodies)
row idle_frame_x8 "$t8" "" 350 us bound
growth=""
[ -n "$t8" ] && [ -n "$b8" ] && growth=$(awk -v a="$t1" -v b="$t8" -v x="$b1" -v y="$b8" 'BEGIN { print (b - a) / (y - x) }')
row growth_per_body "$growth" "" 2 us bound

# --- physics step with level 8's plugs resting on the shelf, beside the same plugs without their look triggers
rest=$(json "$out/gameplay.json" 'BM_RestingPlugsStep/1/iterations:3000_median' median_us)
restFloor=$(json "$out/gameplay.json" 'BM_RestingPlugsStep/0/iterations:3000_median' median_us)
row resting_plugs_step "$rest" "$restFloor" 1.2 us ratio

# --- first fully drawn game frame after exec, beside a window that clears and swaps once (medians of RUNS)
# A third program draws one flat triangle: on a software rasteriser, the first
# draw of any program compiles the driver's own code, which a clear never does.
# Its figures are printed as a note beside the row, not judged.
first=() floorFirst=() triangleFirst=()
if [ -x "$game" ] && [ -x "$bench/window_floor" ]; then
  for _ in $(seq "$RUNS"); do
    floorFirst+=("$("$bench/window_floor" | sed -n 's/.*presented \([0-9.]*\) ms.*/\1/p')")
    triangleFirst+=("$("$bench/window_floor" --triangle | sed -n 's/.*presented \([0-9.]*\) ms.*/\1/p')")
    first+=("$("$game" --frames 30 --memory-store --report-startup 2>/dev/null |
      sed -n 's/.*game frame drawn \([0-9.]*\) ms.*/\1/p')")
  done
fi
firstMs=$(printf '%s\n' "${first[@]:-}" | median)
floorFirstMs=$(printf '%s\n' "${floorFirst[@]:-}" | median)
row first_game_frame "$firstMs" "$floorFirstMs" 1.3 ms ratio
note first_game_frame "$firstMs" "$(printf '%s\n' "${triangleFirst[@]:-}" | median)" "$floorFirstMs" ms

# --- event raise with 8 handlers beside a plain std::function loop, and
# advancing 10,000 float tweens beside tweeny: their own script, same line format.
scripts/bench-compare-bus-tween.sh || failed=1

# --- longest frame's storage cost over 10,000 frames that write, the level-end
# checkpoints included in their frames: CPU time of the frame thread, with the
# wall clock (which also counts the thread being preempted) beside it
run_bench storage_bench 'BM_SqliteCommitStalls' "$out/storage.json"
cpu=$(json "$out/storage.json" 'BM_SqliteCommitStalls/iterations:1' longest_cpu_ms)
wall=$(json "$out/storage.json" 'BM_SqliteCommitStalls/iterations:1' longest_ms)
commit=$(json "$out/storage.json" 'BM_SqliteCommitStalls/iterations:1' median_us)
row storage_stall_cpu "$cpu" "${wall:+wall ${wall:0:5}ms,median ${commit%.*}us}" 1 ms bound

# --- peak RSS of 300 window frames, beside the same window alone (medians of RUNS)
rss=() floorRss=() triangleRss=()
if [ -x "$game" ] && [ -x "$bench/window_floor" ]; then
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -o "$out/rss" -f '%M' "$bench/window_floor" --frames 300 >/dev/null 2>&1
    floorRss+=("$(tail -1 "$out/rss")")
    /usr/bin/time -o "$out/rss" -f '%M' "$bench/window_floor" --frames 300 --triangle >/dev/null 2>&1
    triangleRss+=("$(tail -1 "$out/rss")")
    /usr/bin/time -o "$out/rss" -f '%M' "$game" --frames 300 --memory-store >/dev/null 2>&1
    rss+=("$(tail -1 "$out/rss")")
  done
fi
toMb() { awk '{ printf "%.1f\n", $1 / 1024 }'; }
rssMb=$(printf '%s\n' "${rss[@]:-}" | median | toMb)
floorRssMb=$(printf '%s\n' "${floorRss[@]:-}" | median | toMb)
row peak_rss_300_frames "$rssMb" "$floorRssMb" 1.25 MB ratio
note peak_rss_300_frames "$rssMb" "$(printf '%s\n' "${triangleRss[@]:-}" | median | toMb)" "$floorRssMb" MB

exit "$failed"
