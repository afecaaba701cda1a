#!/usr/bin/env bash
# Installs the Debian packages trellex needs to build and test, when any is missing.
set -euo pipefail
pkgs=(cmake g++ make ninja-build libfltk1.3-dev flex libfl-dev bison
      libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
      berkeley-abc qpdf poppler-utils ghostscript ghdl mono-mcs libsystemc-dev arduino-core-avr gcc-avr avr-libc texlive-latex-base texlive-latex-recommended texlive-lang-french texlive-fonts-recommended)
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
