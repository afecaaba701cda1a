# Sourced by the scripts: TRELLEX_JOBS, the number of jobs of a build and of
# ctest (default: every core), checked once.
trellex_jobs=${TRELLEX_JOBS:-$(nproc)}
if ! [[ "$trellex_jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "TRELLEX_JOBS must be a whole number of jobs, 1 or more (got '$trellex_jobs')" >&2
  exit 2
fi
