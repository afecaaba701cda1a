#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# an ordinary build and one under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
unset DISPLAY
status=0
for variant in plain sanitize; do
  dir=build/test-$variant
  opts=()
  [ "$variant" = sanitize ] && opts=(-DTRELLEX_SANITIZE=ON -DTRELLEX_BENCH=OFF)
  echo "=== $variant build"
  bash scripts/build.sh "$dir" "${opts[@]}"
  echo "=== $variant tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$here/tests/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" -j "$(nproc)" --output-on-failure --timeout 600 || status=1
done
exit $status
