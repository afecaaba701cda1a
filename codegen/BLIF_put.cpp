// The BLIF automaton model: one latch per register and the equations as one
// multiplexer cover per BDD node, whole or filtered by keep flags.
#include <ostream>
#include <string>

#include "automaton/b_automaton.h"
#include "codegen/automaton_names.h"
#include "codegen/codegen_common.h"
#include "expression/Bddexpressionwood.h"

namespace {

// Both models; keep is null for the whole one. The outputs are always all
// written.
void put_model(b_automaton const& a, std::ostream& os, std::string const& N, const int* keep)
{
  const int S = a.nb_state_vars_, I = a.nb_inputs_, O = a.nb_outputs_;
  auto kept = [&](long index) { return keep == nullptr || keep[index] == 1; };

  os << ".model " << N << std::endl;
  if (I > 0) {
    os << ".inputs";
    for (int i = 0; i < I; i++)
      if (kept(2L * S + i)) os << " " << a.inputs[i];
  }
  os << std::endl;
  if (O > 0) {
    os << ".outputs";
    for (int k = 0; k < O; k++) os << " " << a.outputs[k];
    os << std::endl;
  }
  for (int i = 0; i < S; i++)
    if (kept(i))
      os << ".latch " << a.next_state_vars[i] << " " << a.state_vars[i] << " "
         << (a.valeurs_initiales[i] == 1 ? "1" : "0") << std::endl;
  os << std::endl;
  if (a.wood != nullptr) {
    // the nodes keep apart from the automaton's names as well as the manager's
    const std::string prefix = codegen::free_node_prefix("node", codegen::automaton_variables(a));
    if (keep == nullptr)
      a.wood->Put_blif(os, prefix);
    else
      a.wood->Put_blif(os, prefix, keep);
  }
  os << std::endl << ".end" << std::endl << std::endl;
}

}  // namespace

void b_automaton::BLIF_put(std::ostream& os, int, std::string const& N) const
{
  put_model(*this, os, N, nullptr);
}

void b_automaton::BLIF_restrict_put(std::ostream& os, int, std::string const& N,
                                    const int* keep_flags) const
{
  put_model(*this, os, N, keep_flags);
}
