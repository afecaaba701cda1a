// Internal to codegen/: the writing half of the cube-table printers, which
// takes a cover already computed (the printers compute it with Bdd_sop).
#ifndef TRELLEX_CODEGEN_CUBE_TABLES_H
#define TRELLEX_CODEGEN_CUBE_TABLES_H

#include <ostream>
#include <string>
#include <vector>

#include "bdd/bddpp.h"

namespace codegen {

// The most rows a cube table holds: one less than a cover may have.
const long kMaxCubeTableRows = 999999;

// The punctuation of a cube table.
struct cube_table_text {
  std::string const& prefix;             // before each name or number of the head line
  std::string const& suffix;             // after it
  std::string const& header;             // once, first
  std::string const& output_end;         // after the output
  std::string const& row_separator;      // after every row but the last
  std::string const& table_end;          // after the last row, or the constant
  std::string const& literal_separator;  // after every 0, 1 or -
};

// Writes the table of f with output out_var from the first n products of
// cover. Columns are named by the variables' names, or by their entries in
// renumbering when it is not null. More than kMaxCubeTableRows products end
// the program before anything is written.
void write_cube_table(bddpp_manager& m, std::ostream& os, bdd const& out_var, bdd const& f,
                      std::vector<bdd> const& cover, long n, cube_table_text const& text,
                      const long* renumbering);

}  // namespace codegen

#endif
