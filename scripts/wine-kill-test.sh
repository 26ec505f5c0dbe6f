#!/usr/bin/env bash
# The table engine's promise under wine: a writer killed at any moment loses no row whose post
# had returned, and the table opens afterwards (through the rebuild of the program's start,
# where the kill left the header's count behind).
#   bash scripts/wine-kill-test.sh [BUILD_WIN] [ROUNDS] [LINUX_TOOL]
# Each round starts build-win/bin/table_appender.exe under wine on one data folder, kills it
# (kill -9) at a random moment, mostly while it appends, every fifth round in its first 500 ms
# (start and open included), and then
# dumps dohod.DBF with the Windows tool and, when given, the Linux tool: every key the writer
# printed must be there, once, in order, and both dumps must be the same bytes.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_win=$(cd "${1:-$here/build-win}" && pwd)
rounds=${2:-20}
linux_tool=${3:-}
run="$here/scripts/wine-run.sh"
appender=$build_win/bin/table_appender.exe
win_tool=$build_win/bin/dorvesta-tool.exe
for f in "$appender" "$win_tool"; do
  [ -f "$f" ] || { echo "missing $f (build the Windows suites first)" >&2; exit 2; }
done
if [ -n "$linux_tool" ] && [ ! -x "$linux_tool" ]; then
  echo "missing $linux_tool" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/wine-kill-XXXXXX")
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
folder=$work/folder
winpath() { printf 'Z:%s' "${1//\//\\}"; }

"$run" "$win_tool" init "$(winpath "$folder")" >"$work/init.out" 2>&1 ||
  { cat "$work/init.out" >&2; exit 2; }

fail() { echo "round $round: $*" >&2; exit 1; }
# The keys of a dump (the amount column of dohod.DBF) one a line.
keys_of() { tail -n +2 "$1" | cut -d, -f3 | sed 's/\.00$//'; }

next=1 posted_total=0 rebuilt=0 before_first=0 killed_at=()
: >"$work/posted"
for round in $(seq 1 "$rounds"); do
  out=$work/out.$round
  : >"$out"
  "$run" "$appender" append "$(winpath "$folder")" "$next" >"$out" 2>"$work/err" &
  pid=$!
  if [ $((round % 5)) -eq 0 ]; then
    # Anywhere in its first 500 ms (about the time it takes to start and open the table).
    sleep "0.$(printf '%03d' $((RANDOM % 500)))"
  else
    # While it appends: up to 400 ms after its first post returned.
    for _ in $(seq 1 400); do
      [ -s "$out" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    if [ ! -s "$out" ]; then
      status=0
      wait "$pid" || status=$?
      fail "the writer posted nothing (exit status $status): $(cat "$work/err")"
    fi
    sleep "0.$(printf '%03d' $((RANDOM % 400)))"
  fi
  kill -9 "$pid" 2>/dev/null || fail "the writer had stopped by itself: $(cat "$work/err")"
  wait "$pid" 2>/dev/null || true
  # A key counts once its line is whole: the post before it had returned.
  # (The writer's standard output is in text mode: its lines end in CR LF.)
  if [ -z "$(tail -c1 "$out")" ]; then cat "$out"; else sed '$d' "$out"; fi | tr -d '\r' >"$work/round"
  cat "$work/round" >>"$work/posted"
  n=$(wc -l <"$work/round")
  [ "$n" -gt 0 ] || before_first=$((before_first + 1))
  posted_total=$((posted_total + n))
  killed_at+=("$n")

  if ! "$run" "$win_tool" dump dohod --dir "$(winpath "$folder")" >"$work/win.csv" 2>"$work/win.err"; then
    # The program's start rebuilds a table whose count the kill left behind.
    "$run" "$appender" open "$(winpath "$folder")" >"$work/open.out" 2>&1 ||
      fail "the table does not open: $(cat "$work/open.out")"
    grep -q rebuilt "$work/open.out" && rebuilt=$((rebuilt + 1))
    "$run" "$win_tool" dump dohod --dir "$(winpath "$folder")" >"$work/win.csv" 2>"$work/win.err" ||
      fail "the Windows tool cannot dump the table: $(cat "$work/win.err")"
  fi
  if [ -n "$linux_tool" ]; then
    "$linux_tool" dump dohod --dir "$folder" >"$work/linux.csv" 2>"$work/linux.err" ||
      fail "the Linux tool cannot dump the table: $(cat "$work/linux.err")"
    cmp -s "$work/win.csv" "$work/linux.csv" || fail "the Windows and the Linux tool dump different bytes"
  fi
  keys_of "$work/win.csv" >"$work/present"
  sort -n "$work/present" | cmp -s - "$work/present" || fail "rows out of order"
  [ -z "$(uniq -d "$work/present")" ] || fail "a row is there twice"
  lost=$(sort "$work/posted" | comm -23 - <(sort "$work/present") | head -5)
  [ -z "$lost" ] || fail "posted rows lost: $lost"
  present=$(wc -l <"$work/present")
  last=$(tail -n1 "$work/present")
  [ "$present" -le $((posted_total + round)) ] || fail "more rows than posts"
  next=$(( ${last:-0} + 1 ))
done

echo "rounds: $rounds ($before_first killed before their first post returned)," \
  "rows posted: $posted_total, rows in the table: $present (the rest: posts the kill cut short)," \
  "opens that needed the rebuild: $rebuilt"
echo "rows posted in each round before its kill: ${killed_at[*]}"
