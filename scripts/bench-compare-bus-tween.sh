#!/usr/bin/env bash
# The bus and tween rows of scripts/bench-compare.sh, one line per row:
#   <row> <measured> <floor or peer> <ratio> <goal> ok|short
# Each ratio is taken within one benchmark run (repetitions interleaved at
# random, so a busy machine slows both sides alike), so it holds on any machine.
# Exits 0 only when every row is ok. Rows: the bus raise with 8 handlers
# against a plain std::function loop (and no allocation), and advancing
# 10,000 float tweens against tweeny (and no allocation).
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/release/bench
reps="${BENCH_REPETITIONS:-9}"

# Median of `name` in the CSV on stdin: column `col` (4 = cpu time, or a counter's column).
median() { awk -F, -v n="\"$1_median\"" -v c="$2" '$1 == n { print $c }'; }
# Column of a counter in the CSV header.
counter_col() { head -1 | tr ',' '\n' | grep -n "\"$1\"" | cut -d: -f1; }

all_ok=0
row() {  # row <name> <measured> <peer> <goal ratio> <allocations> <unit>
  local name="$1" measured="$2" peer="$3" goal="$4" allocs="$5" unit="$6"
  local ratio verdict
  ratio="$(awk -v a="$measured" -v b="$peer" 'BEGIN { printf "%.2f", a / b }')"
  verdict="$(awk -v r="$ratio" -v g="$goal" -v z="$allocs" 'BEGIN { print (r <= g && z == 0) ? "ok" : "short" }')"
  [ "$verdict" = ok ] || all_ok=1
  printf '%s %.2f%s %.2f%s %s <=%sx,allocs=0(%s) %s\n' "$name" "$measured" "$unit" "$peer" "$unit" "${ratio}x" \
    "$goal" "$allocs" "$verdict"
}

csv="$("$bench/event_bus_bench" --benchmark_filter='BM_(BusRaise|PlainFunctionLoop)/8$' \
  --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null)"
col="$(counter_col allocs_per_raise <<<"$csv")"
row bus_raise_8_handlers "$(median BM_BusRaise/8 4 <<<"$csv")" "$(median BM_PlainFunctionLoop/8 4 <<<"$csv")" \
  1.2 "$(median BM_BusRaise/8 "$col" <<<"$csv")" ns

csv="$("$bench/tween_bench" --benchmark_filter='BM_Advance(RunningTweens|TweenyTweens)' --benchmark_enable_random_interleaving=true \
  --benchmark_format=csv 2>/dev/null)"
ncol="$(counter_col ns_per_tween <<<"$csv")"
acol="$(counter_col allocs_per_frame <<<"$csv")"
# Counters of a rate are written in seconds.
ns() { awk -v s="$1" 'BEGIN { printf "%.3f", s * 1e9 }'; }
row tween_advance_10000_floats "$(ns "$(median BM_AdvanceRunningTweens/repeats:9 "$ncol" <<<"$csv")")" \
  "$(ns "$(median BM_AdvanceTweenyTweens/repeats:9 "$ncol" <<<"$csv")")" 0.7 \
  "$(median BM_AdvanceRunningTweens/repeats:9 "$acol" <<<"$csv")" ns
exit $all_ok
