// The documentation text: the automaton's inputs, outputs, registers and
// equations in French plain text.
#include <ostream>
#include <string>

#include "automaton/b_automaton.h"
#include "codegen/automaton_text.h"
#include "expression/Bddexpressionwood.h"

namespace {

const char* value_word(int v)
{
  return v == 1 ? "true" : v == 0 ? "false" : "???";
}

}  // namespace

// The sop_method argument is used only when the equations are written, where it is passed on to
// Put_basic_doc.
void b_automaton::DOC_put(std::ostream& os, int sop_method, std::string const& N) const
{
  using codegen::joined;
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_;

  os << "module: " << N << std::endl << std::endl;
  // Both lists are joined with ", ", so inputs a and b print as "a, b".
  if (I == 0)
    os << "Aucune Entree ...";
  else
    os << "Entree(s) booleenne(s): " << joined(inputs, I, ", ");
  os << std::endl << std::endl;
  if (O == 0)
    os << "Aucune Sortie ...";
  else
    os << "Sortie(s) booleenne(s): " << joined(outputs, O, ", ");
  os << std::endl << std::endl;

  os << "Registre(s):" << std::endl;
  for (int i = 0; i < S; i++)
    os << " - " << state_vars[i] << "valeur initiale: " << value_word(valeurs_initiales[i])
       << ", prochaine valeur: " << next_state_vars[i] << std::endl;
  os << std::endl;

  // The wood is dereferenced only when nb_equ_def() reports at least one equation.
  if (nb_equ_def() > 0) {
    os << "Equation(s):" << std::endl;
    wood->Put_basic_doc(os, sop_method);
    os << std::endl << std::flush;
  }
  os << "fin de la documentation ..." << std::endl << std::endl;
}
