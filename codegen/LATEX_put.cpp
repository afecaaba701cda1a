// The LaTeX document frame: an article listing the inputs, outputs and
// registers, with the equations as formulas.
#include <ostream>
#include <string>

#include "automaton/b_automaton.h"
#include "codegen/codegen_common.h"
#include "expression/Bddexpressionwood.h"
#include "util/Stringpp.h"

namespace {

const char* value_word(int v)
{
  return v == 1 ? "true" : v == 0 ? "false" : "???";
}

}  // namespace

void b_automaton::LATEX_put(std::ostream& os, int sop_method, std::string const& N) const
{
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_;
  // Every name goes through the filter: a raw "_" stops LaTeX in text mode
  // and, twice in one name, in math mode.
  auto tex = [](std::string const& s) { return latex_String_filter(s); };

  codegen::latex_document_opening(os);
  os << "{\\huge module: " << tex(N) << "}" << std::endl;
  os << "\\end{center}" << std::endl;

  if (I > 0) {
    os << "\\section{Entr\\'ee(s) bool\\'eenne(s):} " << std::endl;
    os << "\\begin{itemize}" << std::endl;
    for (int i = 0; i < I; i++) os << "\\item $" << tex(inputs[i]) << "$: " << std::endl;
    os << "\\end{itemize}" << std::endl << std::endl;
  }
  os << std::endl;
  if (O > 0) {
    os << "\\section{Sortie(s) bool\\'eenne(s):} " << std::endl;
    os << "\\begin{itemize}" << std::endl;
    for (int k = 0; k < O; k++) os << "\\item $" << tex(outputs[k]) << "$" << std::endl;
    os << "\\end{itemize}" << std::endl << std::endl;
  }
  // LaTeX refuses a list without an item: without registers the section
  // stays empty.
  os << "\\section{Registre(s):}" << std::endl;
  if (S > 0) {
    os << "\\begin{itemize}" << std::endl;
    for (int i = 0; i < S; i++)
      os << "\\item $" << tex(state_vars[i]) << "$ valeur initiale: $"
         << value_word(valeurs_initiales[i]) << "$"
         << ", nouvelle valeur sur front: $" << tex(next_state_vars[i]) << "$" << std::endl;
    os << "\\end{itemize}" << std::endl;
  }
  os << std::endl;
  if (nb_equ_def() > 0) {
    os << "\\section{\\'Equation(s):}" << std::endl;
    wood->Put_latex(os, sop_method);
    os << std::endl << std::flush;
  }
  os << "\\end{document}" << std::endl << std::endl;
}
