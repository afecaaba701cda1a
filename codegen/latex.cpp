// LaTeX: an equation as an inline formula (sum of products, negation as an
// overline), a wood as an itemized list of them.
#include <ostream>
#include <string>

#include "codegen/codegen_common.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"
#include "util/Stringpp.h"

void Bddexpression::put_latex(std::ostream& os, int method) const
{
  if (!codegen::has_members(*this)) return;
  const std::string sop = codegen::manager_of(*this)->Print_sop_to_String(" + ", ".", "\\overline{",
                                                                          "}", bddexp, method);
  os << "$" << latex_String_filter(codegen::defined_name(*this)) << " = "
     << latex_String_filter(sop) << "$";
}

void Bddexpressionwood::Put_latex(std::ostream& os, int method) const
{
  os << "\\begin{itemize}\n";
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long) {
    os << "\\item ";
    e.put_latex(os, method);
    os << "\n";
  });
  os << "\\end{itemize}\n";
}
