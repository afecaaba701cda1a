// Cube tables: one function as a head line of its variables and its output,
// then one row of 0, 1 and - per product of its cover. The general printer
// takes every piece of punctuation; BLIF_print and RQC_print fix them.
#include "codegen/cube_tables.h"

#include "codegen/codegen_common.h"

namespace codegen {

// Columns are the variables f depends on, in ascending index, and are fixed once from f. The same
// column list drives both the head line and every row, so each row's literals line up under the
// names. The output column is always written last on the head line.
void write_cube_table(bddpp_manager& m, std::ostream& os, bdd const& out_var, bdd const& f,
                      std::vector<bdd> const& cover, long n, cube_table_text const& text,
                      const long* renumbering)
{
  // This check runs before any text is written, so a refused cover leaves the stream untouched.
  refuse_too_many_products("void bdd_manager::PLA_print...(ostream &, bdd)", n, kMaxCubeTableRows);
  const std::size_t count = static_cast<std::size_t>(m.var_number);
  // Present_variables sets entry k to 1 for each variable k that f depends on. Only entries below
  // var_number are read afterwards.
  std::vector<int> flags(count + 1, 0);
  m.Present_variables(f, flags.data());
  std::vector<long> columns;
  for (long k = 0; k < m.var_number; k++)
    if (flags[static_cast<std::size_t>(k)] == 1) columns.push_back(k);

  os << text.header;
  for (long k : columns) {
    os << text.prefix;
    if (renumbering != nullptr)
      os << long32(renumbering[k]);
    else
      os << m.Name_var_by_index(k);
    os << text.suffix << " ";
  }
  os << text.prefix;
  if (renumbering != nullptr) {
    // A constant has no index, and so no entry: its index stands instead.
    const long out = m.Index_var_by_bdd(out_var);
    os << long32(out >= 0 && out < m.var_number ? renumbering[out] : out);
  } else {
    os << m.Name_var_by_bdd(out_var);
  }
  os << text.suffix << text.output_end;

  // With no columns, f depends on no variable. It is written as the single value 0 when
  // Bdd_is_zero_tautologic holds, or 1 otherwise, then table_end, and no product rows follow.
  if (columns.empty()) {
    os << (m.Bdd_is_zero_tautologic(f) ? "0" : "1") << text.table_end;
    return;
  }
  static const char* const kLiteral[] = {"0", "1", "-"};
  // Every entry starts at 2 and prints as "-". Any value other than 0 or 1 also prints as "-", so
  // a column that a product leaves open reads as "don't care".
  std::vector<int> values(count + 1, 2);
  for (long r = 0; r < n; r++) {
    m.Bdd_to_literals(cover[static_cast<std::size_t>(r)], values.data());
    for (long k : columns) {
      const int v = values[static_cast<std::size_t>(k)];
      // Example: the product x0 & !x2 over columns 0, 1, 2 gives the literals 1, -, 0. BLIF rows
      // have no literal separator and print "1-0 1". RQC rows separate literals with a blank and
      // print "1 - 0  1".
      os << kLiteral[v == 0 || v == 1 ? v : 2] << text.literal_separator;
    }
    // Every row's output is 1. The last row ends with table_end and every earlier row with
    // row_separator. When n is 0 and f has columns, no row and no table_end are written.
    os << " 1" << (r + 1 == n ? text.table_end : text.row_separator);
  }
}

}  // namespace codegen

namespace {

void print_table(bddpp_manager& m, std::ostream& os, bdd const& out_var, bdd const& f,
                 codegen::cube_table_text const& text, int method, const long* renumbering)
{
  std::vector<bdd> cover;
  // Bdd_sop_list fills cover with f's products under the given method and returns how many there
  // are. That count becomes n, the number of rows.
  const long n = m.Bdd_sop_list(f, cover, method);
  codegen::write_cube_table(m, os, out_var, f, cover, n, text, renumbering);
}

const std::string kEmpty;
const std::string kNewline = "\n";

}  // namespace

void bddpp_manager::PLA_print_pref_suff(std::ostream& os, bdd out_var, bdd f,
                                        std::string const& prefix, std::string const& suffix,
                                        std::string const& header, std::string const& output_end,
                                        std::string const& row_separator,
                                        std::string const& table_end,
                                        std::string const& literal_separator, int method)
{
  codegen::cube_table_text text{prefix,        suffix,    header,           output_end,
                                row_separator, table_end, literal_separator};
  print_table(*this, os, out_var, f, text, method, nullptr);
}

void bddpp_manager::PLA_print_pref_suff_with_renaming(
    std::ostream& os, bdd out_var, bdd f, std::string const& prefix, std::string const& suffix,
    std::string const& header, std::string const& output_end, std::string const& row_separator,
    std::string const& table_end, std::string const& literal_separator, int method,
    const long* renumbering)
{
  codegen::cube_table_text text{prefix,        suffix,    header,           output_end,
                                row_separator, table_end, literal_separator};
  print_table(*this, os, out_var, f, text, method, renumbering);
}

void bddpp_manager::BLIF_print(std::ostream& os, bdd out_var, bdd f, int method)
{
  // BLIF form: the head line is ".names  " followed by each variable name and a blank, then the
  // output name and a newline. Each row ends with a newline.
  PLA_print_pref_suff(os, out_var, f, kEmpty, kEmpty, ".names  ", kNewline, kNewline, kNewline,
                      kEmpty, method);
}

void bddpp_manager::RQC_print(std::ostream& os, const long* renumbering, bdd out_var, bdd f,
                              int method)
{
  // RQC form: columns and the output are their renumbered indices. The head line ends with ":\n",
  // rows are separated by ",\n" and the last row ends with ";\n". Example: "4 7 9:\n1 0  1,\n- 1
  // 1;\n".
  PLA_print_pref_suff_with_renaming(os, out_var, f, kEmpty, kEmpty, kEmpty, ":\n", ",\n", ";\n",
                                    " ", method, renumbering);
}
