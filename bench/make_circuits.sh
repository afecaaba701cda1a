#!/usr/bin/env bash
# make_circuits.sh OUTDIR [SIZES...] : writes the benchmark circuit families as BLIF:
#   counter_N.blif  N-bit up counter with an enable input (2^N reachable states)
#   lfsr_N.blif     N-bit maximal-length Fibonacci LFSR (2^N - 1 reachable states)
#   slice_N.blif    a 17-bit register whose N low bits count under an enable input
#                   and whose other bits hold: the same circuit size for every N,
#                   2^N reachable states
set -euo pipefail
out=$1; shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 11 12 13 14 15 16 17)
mkdir -p "$out"

# Taps of maximal-length LFSRs (1-based stage numbers).
declare -A taps=([4]="4 3" [5]="5 3" [6]="6 5" [7]="7 6" [8]="8 6 5 4" [9]="9 5"
  [10]="10 7" [11]="11 9" [12]="12 11 10 4" [13]="13 12 11 8" [14]="14 13 12 2"
  [15]="15 14" [16]="16 15 13 4" [17]="17 14" [18]="18 11" [19]="19 18 17 14" [20]="20 17")

counter() {
  local n=$1 i
  {
    echo ".model counter_$n"
    echo ".inputs en"
    echo ".outputs wrap"
    for ((i = 0; i < n; i++)); do echo ".latch n$i c$i 0"; done
    echo ".names en t0"; echo "1 1"
    for ((i = 0; i < n; i++)); do
      echo ".names t$i c$i t$((i + 1))"; echo "11 1"
      echo ".names t$i c$i n$i"; echo "10 1"; echo "01 1"
    done
    echo ".names t$n wrap"; echo "1 1"
    echo ".end"
  } > "$out/counter_$n.blif"
}

lfsr() {
  local n=$1 i t row
  local tl=(${taps[$n]})
  {
    echo ".model lfsr_$n"
    echo ".outputs s1"
    echo ".latch fb s1 1"
    for ((i = 2; i <= n; i++)); do echo ".latch d$i s$i 0"; done
    for ((i = 2; i <= n; i++)); do echo ".names s$((i - 1)) d$i"; echo "1 1"; done
    # feedback: XOR of the tapped stages, as the rows of odd parity
    echo -n ".names"; for t in "${tl[@]}"; do echo -n " s$t"; done; echo " fb"
    local k=${#tl[@]} m
    for ((m = 0; m < (1 << k); m++)); do
      local ones=0 bits=""
      for ((i = k - 1; i >= 0; i--)); do
        if (( (m >> i) & 1 )); then bits+="1"; ones=$((ones + 1)); else bits+="0"; fi
      done
      (( ones % 2 == 1 )) && echo "$bits 1"
    done
    echo ".end"
  } > "$out/lfsr_$n.blif"
}

slice() {
  local n=$1 width=17 i
  {
    echo ".model slice_$n"
    echo ".inputs en"
    echo ".outputs wrap"
    for ((i = 0; i < width; i++)); do echo ".latch n$i c$i 0"; done
    echo ".names en t0"; echo "1 1"
    for ((i = 0; i < width; i++)); do
      if ((i < n)); then
        echo ".names t$i c$i t$((i + 1))"; echo "11 1"
        echo ".names t$i c$i n$i"; echo "10 1"; echo "01 1"
      else
        echo ".names c$i n$i"; echo "1 1"
      fi
    done
    echo ".names t$n wrap"; echo "1 1"
    echo ".end"
  } > "$out/slice_$n.blif"
}

for n in "${sizes[@]}"; do counter "$n"; lfsr "$n"; slice "$n"; done
