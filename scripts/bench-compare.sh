#!/usr/bin/env bash
# Runs each speed and memory comparison of the release build once and prints
# one line per row:  <row> <measured> <floor or peer> <ratio> <goal> ok|short
# Every goal is a ratio to a floor or peer measured in this same run (or a
# plain bound where there is no peer). Exits 0 only when every row is ok.
# A row with a floor runs the two in interleaved pairs, so a load that comes
# and goes slows both alike; it is judged on the median of the pairs' ratios,
# and the spread of those ratios (lowest-highest) is printed beside it.
# Start-up figures count from each program's main (the dynamic loader's work
# before main is in the headless start row, which counts from exec).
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
echo "# load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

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

# pairs NAME GOAL UNIT < lines "measured floor": a row judged on the median of
# the pairs' ratios; the medians of each side and the ratios' spread beside it.
pairs() {
  local name=$1 goal=$2 unit=$3 line
  line=$(awk -v g="$goal" -v u="$unit" '$1 > 0 && $2 > 0 { m[++n] = $1; f[n] = $2; r[n] = $1 / $2 }
    function med(a, n,   i, j, t) { for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return a[int((n + 1) / 2)] }
    END {
      if (!n) exit 1
      lo = hi = r[1]; for (i = 2; i <= n; ++i) { if (r[i] < lo) lo = r[i]; if (r[i] > hi) hi = r[i] }
      ratio = med(r, n)
      printf "%.2f%s %.2f%s %.2fx <=%sx %s (%d pairs, %.2f-%.2fx)\n", med(m, n), u, med(f, n), u, ratio, g,
        (ratio <= g) ? "ok" : "short", n, lo, hi }')
  if [ -z "$line" ]; then
    printf '%-22s %12s %14s %7s %10s short (not measured in this build)\n' "$name" "-" "-" "-" "<=${goal}x"
    failed=1
    return
  fi
  # shellcheck disable=SC2086
  set -- $line
  local measured=$1 floor=$2 ratio=$3 bound=$4 verdict=$5
  shift 4
  printf '%-22s %12s %14s %7s %10s %s\n' "$name" "$measured" "$floor" "$ratio" "$bound" "$*"
  [ "$verdict" = ok ] || failed=1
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

# --- first fully drawn game frame, counted from main, beside a window that draws
# one flat triangle (on a software rasteriser the first draw of any program
# compiles the driver's own code, which a clear never does), in RUNS pairs.
# A window that only clears and swaps is printed as a note.
if [ -x "$game" ] && [ -x "$bench/window_floor" ]; then
  for _ in $(seq "$RUNS"); do
    t=$("$bench/window_floor" --triangle | sed -n 's/.*presented \([0-9.]*\) ms.*/\1/p')
    g=$("$game" --frames 30 --memory-store --report-startup 2>/dev/null |
      sed -n 's/.*game frame drawn \([0-9.]*\) ms.*/\1/p')
    echo "${g:-0} ${t:-0}"
    "$bench/window_floor" | sed -n 's/.*presented \([0-9.]*\) ms.*/\1/p' >>"$out/clear-first"
  done >"$out/first"
fi
pairs first_frame_from_main 1.3 ms <"$out/first"
[ -s "$out/clear-first" ] && echo "# first_frame_from_main: a window that only clears and swaps presents at $(median <"$out/clear-first") ms"

# --- headless cold start, from exec to exit of one frame, beside an empty
# program linked with the same shared libraries (bench/start_floor), in pairs
if [ -x "$game" ] && [ -x "$bench/start_floor" ]; then
  for _ in $(seq $((RUNS * 4))); do
    a=$EPOCHREALTIME
    "$bench/start_floor"
    b=$EPOCHREALTIME
    "$game" --headless --frames 1 --memory-store >/dev/null 2>&1
    c=$EPOCHREALTIME
    awk -v a="$a" -v b="$b" -v c="$c" 'BEGIN { printf "%.3f %.3f\n", (c - b) * 1000, (b - a) * 1000 }'
  done >"$out/cold"
fi
pairs headless_cold_start 1.2 ms <"$out/cold"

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

# --- the bot plays 100 levels headless on a save file: the most a frame's save
# calls took (CPU), and the longest frame (CPU) of the run, a level change's
run_bench gameplay_bench 'BM_LevelChangeFrames' "$out/change.json"
change() { json "$out/change.json" 'BM_LevelChangeFrames/iterations:1' "$1"; }
over=$(change frames_storage_over_1ms)
row level_change_storage "$(change longest_storage_ms)" "${over:+${over%.*} frames over 1ms}" 1 ms bound
over=$(change frames_over_4ms)
row level_change_frame "$(change longest_frame_ms)" "${over:+${over%.*} frames over 4ms}" 4 ms bound

# --- peak RSS of level 29 played by the bot for 300 window frames, beside the
# one-triangle window's 300 frames, in RUNS pairs; the window that only
# clears is printed as a note
if [ -x "$game" ] && [ -x "$bench/window_floor" ]; then
  "$game" --save-file "$out/l29.sqlite" --set-save Level=int:28 >/dev/null 2>&1
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -o "$out/rss" -f '%M' "$game" --save-file "$out/l29.sqlite" --seed 1 --autoplay 1 --frames 300 \
      >/dev/null 2>&1 || true
    g=$(tail -1 "$out/rss")
    /usr/bin/time -o "$out/rss" -f '%M' "$bench/window_floor" --frames 300 --triangle >/dev/null 2>&1
    t=$(tail -1 "$out/rss")
    awk -v g="$g" -v t="$t" 'BEGIN { printf "%.1f %.1f\n", g / 1024, t / 1024 }'
    /usr/bin/time -o "$out/rss" -f '%M' "$bench/window_floor" --frames 300 >/dev/null 2>&1
    awk '{ printf "%.1f\n", $1 / 1024 }' <(tail -1 "$out/rss") >>"$out/clear-rss"
  done >"$out/rssPairs"
fi
pairs peak_rss_level29 1.2 MB <"$out/rssPairs"
[ -s "$out/clear-rss" ] && echo "# peak_rss_level29: a window that only clears and swaps peaks at $(median <"$out/clear-rss") MB"

echo "# not measured here: the window frame of level 29 beside bench/window_floor --meshes (no such floor yet), the web page's frame (make bench-web)"
echo "# load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$failed"
