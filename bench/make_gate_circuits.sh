#!/usr/bin/env bash
# make_gate_circuits.sh OUTDIR [SIZES...] : writes the wide gates that bdd_bench's
# gate_covers measures, each as a circuit of one gate y over N inputs with a
# latch on it (`.latch y q 0`, q the only output), so that the command writes
# the cover of the gate's function and of its complement, from two states:
#   beside3_<order>_N.blif   the row 1...1--- (N - 3 ones) beside the row ---...-111
#   beside30_<order>_N.blif  the row 1010... over the first N/2 inputs beside 30
#                            rows of 3 literals over the last 12 inputs (the rows
#                            that bdd_bench draws, below)
#   beside4_<order>_N.blif   the row 1010... over the first N/2 inputs beside 4
#                            rows 11 over the last 8 inputs, two each
# The inputs between the wide row's and the short rows' (N/2 - 12 or N/2 - 8 of
# them) are in no row: they sit in the gate's `-` columns. The gate lists its
# inputs by number; the order of the BDD is the byte order of their names,
# which the names set to bdd_bench's five orders:
#   last    the short rows' inputs after the others (x0000, x0001, ... at N = 8000)
#   name    plain names x0 ... x<N-1>, as their byte order puts them
#   first   the short rows' inputs before the others
#   inside  the short rows' inputs before the last 20 of the wide row's
#   spread  the short rows' inputs spread evenly among the wide row's: short
#           input j (from 0) of k before input (j + 1) * W / (k + 1), W the
#           wide row's width
# Every order but `name` names input i x<its place in the order>, zero-padded to
# the digits of N - 1.
# Default sizes: 1000 2000 4000 8000 (at least 24). Every file is written for
# every size.
set -euo pipefail
out=$1; shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 2000 4000 8000)
mkdir -p "$out"

# bdd_bench's 30 rows over the last 12 inputs (std::mt19937 seeded with 1).
rows30="-1--1-0----- 0--------1-1 --1-1-0----- -10-----0--- 0--0-------0
1-0------1-- -----1-0---0 -----1---11- -----0-1--0- ------0-01--
---1---0--1- -1-----0---1 -----10-0--- --1--00----- ---1---01---
---01---0--- ---111------ 0--0-----0-- ---1-1-1---- -------00-0-
----1-----11 ------10---0 1------10--- --1-1----1-- 1------1---0
--01-------1 -----0--0-0- ----010----- --0-0-1----- --1---0--0--"
rows4="11------ --11---- ----11-- ------11"

# gate FAMILY ORDER N
gate() {
  local family=$1 order=$2 n=$3 short wide rows pattern
  case $family in
    beside3) short=3; wide=$((n - 3)); pattern=ones; rows="111" ;;
    beside30) short=12; wide=$((n / 2)); pattern=alternate; rows=$rows30 ;;
    beside4) short=8; wide=$((n / 2)); pattern=alternate; rows=$rows4 ;;
  esac
  local name="${family}_${order}_$n"
  ((wide + short <= n)) || { echo "make_gate_circuits.sh: $name: N too small" >&2; exit 2; }
  awk -v n="$n" -v short="$short" -v wide="$wide" -v order="$order" \
      -v pattern="$pattern" -v rows="$rows" -v model="$name" '
    function place(i) { made[count++] = i }
    BEGIN {
      others = n - short
      # the order of the inputs, as bdd_bench makes them
      if (order == "first") for (i = others; i < n; i++) place(i)
      for (i = 0; i < others; i++) {
        if (order == "inside" && i == (wide > 20 ? wide - 20 : 0))
          for (k = others; k < n; k++) place(k)
        if (order == "spread")
          for (j = 0; j < short; j++)
            if (int((j + 1) * wide / (short + 1)) == i) place(others + j)
        place(i)
      }
      if (order == "last" || order == "name") for (i = others; i < n; i++) place(i)
      digits = length(n - 1 "")
      for (p = 0; p < n; p++)
        label[made[p]] = order == "name" ? "x" made[p] : sprintf("x%0" digits "d", p)

      print ".model " model
      line = ".inputs"
      for (i = 0; i < n; i++) line = line " " label[i]
      print line
      print ".outputs q"
      print ".latch y q 0"
      sub(/^\.inputs/, ".names", line)
      print line " y"
      row = ""
      for (i = 0; i < wide; i++)
        row = row (pattern == "ones" || i % 2 == 0 ? "1" : "0")
      for (; i < n; i++) row = row "-"
      print row " 1"
      free = ""
      for (i = 0; i < others; i++) free = free "-"
      nrows = split(rows, short_rows, /[ \n]+/)
      for (r = 1; r <= nrows; r++) print free short_rows[r] " 1"
      print ".end"
    }' > "$out/$name.blif"
}

for n in "${sizes[@]}"; do
  for order in last name first inside spread; do
    for family in beside3 beside30 beside4; do gate "$family" "$order" "$n"; done
  done
done
