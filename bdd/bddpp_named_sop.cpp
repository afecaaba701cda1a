// A sum of products written with the caller's separators and names.
#include "bdd/bddpp_named_sop.h"

#include <vector>

std::string named_sop_text(bddpp_manager& m, sop_naming const& naming, std::string const& or_s,
                           std::string const& and_s, std::string const& not_open, bdd const& f,
                           int method)
{
  std::vector<bdd> cover;
  // n is the number of products in the cover; none gives "0".
  const int n = m.Bdd_sop_list(f, cover, method);
  if (n < 1) return "0";
  std::string text;
  // One entry per variable plus one, preset to 2. Bdd_to_literals fills it for each product, and 2
  // marks a variable the product leaves out.
  std::vector<int> literals(static_cast<size_t>(m.var_number) + 1, 2);
  for (int k = 0; k < n; k++) {
    const bdd& cube = cover[static_cast<size_t>(k)];
    // or_s goes before every product but the first, constant products included.
    if (k > 0) text += or_s;
    if (m.Bdd_is_zero_tautologic(cube)) {
      text += "0";
      continue;
    }
    if (m.Bdd_is_one_tautologic(cube)) {
      text += "1";
      continue;
    }
    m.Bdd_to_literals(cube, literals.data());
    bool first = true;
    for (long i = 0; i < m.var_number; i++) {
      const int v = literals[static_cast<size_t>(i)];
      if (v == 2) continue;
      if (!first) text += and_s;
      first = false;
      // Only the opening is written; nothing closes the negation after the name.
      if (v == 0) text += not_open;
      text += naming(m.Name_var_by_index(i));
    }
  }
  return text;
}
