#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments and checks the save after every kill:
# it opens, parses, and Level, coins and the play order never went back.
#   scripts/crash-test.sh [-j WORKERS] BINARY N
# Three kinds of kill, in turn: during --autoplay runs, during --set-save of several values
# (all of them land or none), and two copies started on one save (the second refuses).
set -euo pipefail

workers=4
if [ "${1:-}" = "-j" ]; then workers="$2"; shift 2; fi
bin="${1:?usage: crash-test.sh [-j WORKERS] BINARY N}"
total="${2:?usage: crash-test.sh [-j WORKERS] BINARY N}"
work="$(mktemp -d "${TMPDIR:-/tmp}/socketfall-crash.XXXXXX")"
trap 'rm -rf "$work"' EXIT

fail() { echo "crash-test: $*" >&2; echo fail >>"$work/failures"; }

# The play order holds indices into the catalogue the binary ships beside it.
catalogue="$(jq '(.levelPrefabs // .scenes) | length' "$(dirname "$bin")/data/config/levels.json")"

# Prints "Level Currency0 LevelList" of a save, or fails naming what is wrong.
state() {
  local save="$1" json
  if ! json="$("$bin" --print-save --save-file "$save" 2>&1)"; then
    fail "save $save does not open: $json"; return 1
  fi
  if ! jq -e 'type == "object"' >/dev/null 2>&1 <<<"$json"; then
    fail "save $save prints no JSON object: $json"; return 1
  fi
  if jq -e 'keys | any(endswith(".damaged"))' >/dev/null <<<"$json"; then
    fail "save $save holds damaged values: $json"; return 1
  fi
  local list
  list="$(jq -r '.LevelList.string // "{\"levels\":[]}"' <<<"$json")"
  if ! jq -e --argjson n "$catalogue" \
      '.levels | type == "array" and all(type == "number" and . >= 0 and . < $n and floor == .)' \
      >/dev/null 2>&1 <<<"$list"; then
    fail "save $save holds a broken LevelList: $list"; return 1
  fi
  jq -r '"\(.Level.int // 0) \(.Currency0.int // 0)"' <<<"$json"
}

random_sleep() { sleep "$(printf '0.%03d' $((RANDOM % ${1:-1000})))"; }

worker() {
  local id="$1" kills="$2"
  local dir="$work/w$id"
  mkdir -p "$dir"
  local save="$dir/save.sqlite" level=0 coins=0 k
  for ((k = 0; k < kills; ++k)); do
    echo kill >>"$dir/kills"
    case $((k % 10)) in
      8) # --set-save of three values, killed mid-way: all or none.
        local v=$((RANDOM + 1))
        "$bin" --save-file "$dir/edit.sqlite" --set-save A=int:$v --set-save B=int:$v --set-save C=int:$v \
          >/dev/null 2>&1 &
        local pid=$!
        random_sleep 150
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        [ -e "$dir/edit.sqlite" ] || continue
        local json
        json="$("$bin" --print-save --save-file "$dir/edit.sqlite" 2>&1)" || { fail "edited save does not open: $json"; continue; }
        if ! jq -e '(.A.int // 0) == (.B.int // 0) and (.B.int // 0) == (.C.int // 0)' >/dev/null 2>&1 <<<"$json"; then
          fail "--set-save landed in part: $json"
        fi
        ;;
      9) # Two copies on one save: the second says the save is in use and exits 1.
        rm -f "$dir/first.out"
        "$bin" --headless --frames 100000 --save-file "$save" >"$dir/first.out" 2>&1 &
        local first=$!
        local tries=0
        # The first copy holds the save once it has loaded a level.
        until grep -qs "Initalized Level" "$dir/first.out" || ((++tries > 400)); do sleep 0.05; done
        local out code=0
        out="$("$bin" --headless --frames 10 --save-file "$save" 2>&1)" || code=$?
        kill -9 "$first" 2>/dev/null || true
        wait "$first" 2>/dev/null || true
        if [ "$code" -ne 1 ] || ! grep -q "is in use by another copy of the game" <<<"$out" ||
           [ "$(wc -l <<<"$out")" -ne 1 ]; then
          fail "second copy on one save: exit $code, output: $out"
        fi
        ;;
      *) # An autoplay run killed at a random moment.
        "$bin" --headless --save-file "$save" --autoplay 3 --seed "$RANDOM" --frame-time 0.05 >/dev/null 2>&1 &
        local pid=$!
        random_sleep 1000
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        ;;
    esac
    if [ ! -e "$save" ]; then
      # Killed before the first write: there is no save yet, which is only fine at the start.
      if ((level > 0)); then fail "save $save vanished after reaching Level $level"; fi
      continue
    fi
    local now
    now="$(state "$save")" || continue
    read -r l c <<<"$now"
    if ((l < level)); then fail "Level went back from $level to $l"; fi
    if ((c < coins)); then fail "coins went back from $coins to $c"; fi
    level=$l coins=$c
  done
  echo "$level" >"$dir/level"
}

per=$(((total + workers - 1) / workers))
for ((w = 0; w < workers; ++w)); do worker "$w" "$per" & done
wait
kills=$(cat "$work"/w*/kills 2>/dev/null | wc -l || true)
failures=0
if [ -f "$work/failures" ]; then failures=$(wc -l <"$work/failures"); fi
levels=$(awk "{ s += \$1 } END { print s + 0 }" "$work"/w*/level)
echo "crash-test: $kills kills checked, $failures failures, $levels levels won across the saves"
[ "$failures" -eq 0 ]
