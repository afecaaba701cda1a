#!/usr/bin/env bash
# build.sh DIR [cmake options...] : configures and builds trellex in DIR, with
# TRELLEX_JOBS jobs (default: every core).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/jobs.sh"
dir=$1; shift
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
cmake -S "$here" -B "$dir" "${gen[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$trellex_jobs"
