#!/usr/bin/env bash
# install-deps.sh [build|test|fuzz] : installs the Debian packages of one
# purpose, when any is missing (default: test).
#   build  what configuring, building and running the command needs (the
#          example, configured with -DTRELLEX_TESTS=OFF -DTRELLEX_BENCH=OFF)
#   test   build, and what the test suite and the benchmarks need (GoogleTest,
#          Google Benchmark, the X server, the tools whose consumer tests
#          compile or run the texts)
#   fuzz   build, and clang with libFuzzer for the harnesses of tests/fuzz/
set -euo pipefail
purpose=${1:-test}
build=(cmake g++ ninja-build libfltk1.3-dev flex libfl-dev bison)
case "$purpose" in
  build) pkgs=("${build[@]}") ;;
  test)
    pkgs=("${build[@]}" make libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
          berkeley-abc qpdf poppler-utils ghostscript ghdl mono-mcs libsystemc-dev arduino-core-avr gcc-avr avr-libc texlive-latex-base texlive-latex-recommended texlive-lang-french texlive-fonts-recommended)
    ;;
  fuzz) pkgs=("${build[@]}" libgtest-dev libgmock-dev clang-14 libclang-rt-14-dev) ;;
  *) echo "install-deps.sh: no purpose '$purpose' (build, test or fuzz)" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
