#!/usr/bin/env bash
# Runs the whole test suite of the sanitizer build. Screenshot tests need a
# display: when none is set, a private Xvfb is started for the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root/build/asan"
# The leak check's end-of-run scan leaves thread-local storage out: with the GL
# driver loaded, the run-time's record of the main thread's dynamic TLS can be
# garbage (seen as "Tracer caught signal 11" and a "fatal error" after a
# windowed test passed, in about one run in three on a loaded machine). Heap
# blocks reachable from globals, stacks and registers are still found; what
# only system libraries keep in TLS is suppressed in lsan.supp.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0:use_tls=0"

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null 2>&1; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X${n}-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2>/dev/null; then
      export DISPLAY=":$n"
      break
    fi
    xvfb_pid=""
  done
fi
# Mesa's software rasteriser draws on the test's own thread: ctest already runs
# the tests side by side, so its worker threads would only crowd the machine.
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
ctest --output-on-failure -j "${JOBS:-$(nproc)}" --no-tests=error
