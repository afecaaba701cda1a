// The two line bodies of a QBM scenario file's per-state sections.
#ifndef TRELLEX_QBM_QBM_WRITE_SCENARIO_H
#define TRELLEX_QBM_QBM_WRITE_SCENARIO_H

#include <ostream>
#include <set>

// "k: " then each inner set as "{" its elements each followed by a blank
// "} "; no newline.
void qbmmrsetsetput(std::ostream& os, long k, std::set<std::set<int>>& sets);

// "k: " then "{e} " per element of first, then "{offset + d} " per element
// of second; no newline.
void qbmmrsetput(std::ostream& os, long k, long offset, std::set<int>& first,
                 std::set<int>& second);

#endif
