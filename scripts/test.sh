#!/usr/bin/env bash
# Installs what the tests need (install-deps.sh test) when it is missing, then
# builds and runs the whole test suite twice: an ordinary build and one under
# AddressSanitizer + UndefinedBehaviorSanitizer. TRELLEX_JOBS (default: every
# core) is the number of jobs of each build and of ctest.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
source scripts/jobs.sh
bash scripts/install-deps.sh test
unset DISPLAY
status=0
for variant in plain sanitize; do
  dir=build/test-$variant
  # Line tables are all a stack trace needs; full debug information would
  # make the two builds several times larger on disk.
  opts=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
  [ "$variant" = sanitize ] && opts+=(-DTRELLEX_SANITIZE=ON -DTRELLEX_BENCH=OFF)
  echo "=== $variant build"
  bash scripts/build.sh "$dir" "${opts[@]}"
  echo "=== $variant tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$here/tests/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" -j "$trellex_jobs" --output-on-failure --timeout 600 || status=1
done
exit $status
