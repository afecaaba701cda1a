#!/usr/bin/env bash
# make_limit_circuits.sh OUTDIR : writes the circuits behind the README's
# figures of the product limit, each without a latch (one state, whose
# transitions' conditions are the output at 1 and at 0):
#   pairs<P>.blif      z, the OR of P pairs of inputs (x00 x01, x02 x03, ...),
#                      each pair side by side in the names' order: a cover of P
#                      products whose decision diagram has 2^P - 1 paths to 1
#                      (P = 19 and 20)
#   selector_<k>.blif  y, a selector of 1,024 data inputs by 10 select inputs
#                      c0 ... c9, a tree of 1,023 two-way selectors (c0 chooses
#                      at the leaves, c9 at the root): y is data input number
#                      c9 ... c0 read in binary. Data input i is named d<i>
#                      (d0000 ... d1023), after the select inputs in byte order,
#                      except the first k (0 to k - 1), named b<i> (b0000 ...),
#                      before them (k = 0, 5 and 10)
set -euo pipefail
out=$1
mkdir -p "$out"

for pairs in 19 20; do
  awk -v p="$pairs" 'BEGIN {
    n = 2 * p
    for (k = 0; k < n; ++k) names = names sprintf(" x%02d", k)
    print ".model m"; print ".inputs" names; print ".outputs z"; print ".names" names " z"
    for (j = 0; j < p; ++j) {
      row = ""
      for (k = 0; k < n; ++k) row = row ((k == 2 * j || k == 2 * j + 1) ? "1" : "-")
      print row " 1"
    }
    print ".end"
  }' > "$out/pairs$pairs.blif"
done

for k in 0 5 10; do
  awk -v k="$k" 'function data(i) { return sprintf("%s%04d", i < k ? "b" : "d", i) }
  BEGIN {
    inputs = ""
    for (s = 0; s < 10; ++s) inputs = inputs " c" s
    for (i = 0; i < 1024; ++i) inputs = inputs " " data(i)
    print ".model m"; print ".inputs" inputs; print ".outputs y"
    # level 1 chooses between data inputs, level L between level L - 1 selectors
    for (level = 1; level <= 10; ++level) {
      for (j = 0; j < 2 ^ (10 - level); ++j) {
        lo = level == 1 ? data(2 * j) : sprintf("m%d_%d", level - 1, 2 * j)
        hi = level == 1 ? data(2 * j + 1) : sprintf("m%d_%d", level - 1, 2 * j + 1)
        node = level == 10 ? "y" : sprintf("m%d_%d", level, j)
        print ".names c" (level - 1) " " lo " " hi " " node
        print "01- 1"; print "1-1 1"
      }
    }
    print ".end"
  }' > "$out/selector_$k.blif"
done
