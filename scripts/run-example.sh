#!/usr/bin/env bash
# Installs what is missing, builds trellex and runs it on a shipped example.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/install-deps.sh
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DTRELLEX_BENCH=OFF
./build/release/trellex
