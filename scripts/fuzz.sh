#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan+UBSan) and fuzzes each for FUZZ_SECONDS,
# the targets side by side on up to FUZZ_JOBS cores. Inputs that crash are written into
# tests/fuzz/corpus/<target>/, where the normal test run replays them from then on.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_JOBS:-4}"
targets=(level config level_list save save_repair replay command_line wav ogg font glyphs)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

# A decoder asking for an impossible amount of memory gets none, as from the system allocator.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
logs="build/fuzz/logs"
mkdir -p "$logs"

run_target() {
  local name="$1" max_len=8192
  [ "$name" = save ] && max_len=65536
  # A whole Ogg file, or a list of damages to a font (four bytes each), takes room.
  [ "$name" = ogg ] && max_len=32768
  local work="build/fuzz/corpus/$name"
  mkdir -p "$work"
  # The found corpus grows under build/; the committed seeds and crashes are read too.
  "build/fuzz/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="tests/fuzz/corpus/$name/" \
    "$work" "tests/fuzz/corpus/$name" >"$logs/$name.log" 2>&1
}

pids=() names=()
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run_target "$name" &
  pids+=($!) names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  name="${names[$i]}"
  if wait "${pids[$i]}"; then status=ok; else status=CRASH; failed=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$name.log" | grep -o '[0-9]*$' || echo '?')
  cov=$(grep -o 'cov: [0-9]*' "$logs/$name.log" | tail -1 || true)
  echo "fuzz $name: $status, $runs inputs in ${seconds}s, $cov (log: $logs/$name.log)"
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: crashes were saved under tests/fuzz/corpus/<target>/crash-*; fix them and commit the files" >&2
fi
exit "$failed"
