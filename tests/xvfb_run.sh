#!/usr/bin/env bash
# Runs a test program under an Xvfb server of its own. The search for a free
# server number starts at a random point, so that runs started at the same
# moment (parallel builds, several build folders) do not race for one display;
# a server that could not be reached at all is tried again, a failing test is not.
# -noreset: a server that resets when its last client leaves may refuse the
# next connection of the same program for a moment.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for attempt in 1 2 3; do
  xvfb-run -a -n $((100 + RANDOM % 3000)) -s "-screen 0 1280x1024x24 -noreset" "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ] || ! grep -q "Can't open display" "$log"; then
    exit "$status"
  fi
  echo "xvfb_run.sh: the X server could not be reached (attempt $attempt)" >&2
done
exit "$status"
