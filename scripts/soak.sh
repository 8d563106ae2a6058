#!/usr/bin/env bash
# The bot plays N levels headless while the resident memory is sampled. Fails if memory
# grows by more than 1 MB after the first 100 levels, or if any level is not won.
#   scripts/soak.sh BINARY N
set -euo pipefail

bin="${1:?usage: soak.sh BINARY N}"
levels="${2:?usage: soak.sh BINARY N}"
limit_kb=1024
out="$(mktemp "${TMPDIR:-/tmp}/socketfall-soak.XXXXXX")"
trap 'rm -f "$out"' EXIT

start=$(date +%s)
"$bin" --headless --memory-store --seed 1 --autoplay "$levels" >"$out" 2>&1 &
pid=$!
baseline="" peak=0 samples=0
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  done_levels=$(grep -c '^level ' "$out" || true)
  if [ -n "$rss" ]; then
    if [ -z "$baseline" ] && [ "$done_levels" -ge 100 ]; then baseline=$rss; fi
    if [ -n "$baseline" ] && [ "$rss" -gt "$peak" ]; then peak=$rss; fi
    samples=$((samples + 1))
  fi
  sleep 0.5
done
code=0
wait "$pid" || code=$?
seconds=$(($(date +%s) - start))
won=$(grep -c '^level [0-9]* won' "$out" || true)
echo "soak: $won/$levels levels won in ${seconds}s; RSS after level 100 ${baseline:-?} kB, peak after it ${peak} kB, $samples samples"
if [ "$code" -ne 0 ] || [ "$won" -ne "$levels" ]; then
  echo "soak: a level was lost or the run failed (exit $code):" >&2
  grep -v ' won ' "$out" | head -20 >&2
  exit 1
fi
if [ -n "$baseline" ] && [ $((peak - baseline)) -gt "$limit_kb" ]; then
  echo "soak: memory grew by $((peak - baseline)) kB after the first 100 levels (limit $limit_kb kB)" >&2
  exit 1
fi
