#!/usr/bin/env bash
# ceiling_stops.sh TRELLEX [TIMEOUT_S] [CIRCUIT...]
#
# Runs `trellex <circuit> -oc` on circuits whose automata are far too large
# for the machine (by default clma, mult16a and s641 of tests/data/circuits)
# and shows how each run ends under the command's memory ceiling: the memory
# available at start and the ceiling taken from it (seven eighths), the exit
# status, the last line of standard error, the wall time (to the half
# second), the peak resident memory (VmHWM, sampled every half second) and
# the files left. A run still going after TIMEOUT_S seconds (default 1800) is
# stopped with SIGTERM.
# Use a Release build, one run at a time: each may take most of the memory.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
trellex=$(realpath "$1")
limit=${2:-1800}
shift $(($# < 2 ? $# : 2))
circuits=("$@")
[ ${#circuits[@]} -eq 0 ] && circuits=(clma mult16a s641)

for c in "${circuits[@]}"; do
  dir=$(mktemp -d)
  cp "$here/tests/data/circuits/$c.blif" "$dir/"
  available=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo)
  echo "== $c: MemAvailable $((available / 1024)) MiB, ceiling $((available / 1024 * 7 / 8)) MiB"
  start=$(date +%s%N)
  (cd "$dir" && exec "$trellex" "$c" -oc >out.txt 2>err.txt) &
  pid=$!
  peak=0
  while kill -0 "$pid" 2>/dev/null; do
    hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
    (($(date +%s%N) - start > limit * 1000000000)) && kill -TERM "$pid"
    sleep 0.5
  done
  status=0
  wait "$pid" || status=$?
  tenths=$((($(date +%s%N) - start) / 100000000))
  printf '   status %s after %d.%d s, peak resident %d MiB\n' "$status" $((tenths / 10)) \
    $((tenths % 10)) $((peak / 1024))
  echo "   last line: $(tail -n 1 "$dir/err.txt")"
  echo "   files left: $(cd "$dir" && ls | grep -v -e '^out.txt$' -e '^err.txt$' | tr '\n' ' ')"
  rm -rf "$dir"
done
