#!/usr/bin/env bash
# run-example.sh [EXAMPLE] : installs what building and running the command
# needs (install-deps.sh build) when it is missing, builds trellex with
# TRELLEX_JOBS jobs (default: every core) and runs it with -doc -oc -vormel
# on examples/EXAMPLE.blif (traffic by default).
# The run happens in build/example/, so the checkout stays clean; the files
# written are build/example/EXAMPLE.{log,doc,oc,vor}.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
source scripts/jobs.sh
example=${1:-traffic}
[ -f "examples/$example.blif" ] || { echo "no such example: examples/$example.blif" >&2; exit 1; }

bash scripts/install-deps.sh build
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
cmake -S "$here" -B build/release "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DTRELLEX_BENCH=OFF -DTRELLEX_TESTS=OFF >/dev/null
cmake --build build/release --target trellex -j "$trellex_jobs"

mkdir -p build/example
cp "examples/$example.blif" build/example/
cd build/example
# Without a display the messages come on standard error instead of dialogs.
status=0
../release/trellex "$example" -doc -oc -vormel || status=$?
echo
for ext in log doc oc vor; do
  [ -f "$example.$ext" ] && echo "written: build/example/$example.$ext"
done
exit "$status"
