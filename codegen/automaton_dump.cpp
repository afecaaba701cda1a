// The automaton dump (groups, initial values, definitions, assertion and
// invariant as text) and the KPT stub.
#include <ostream>
#include <string>

#include "automaton/b_automaton.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"

namespace {

// The method number that is passed to every bddtoString and putbdd call of the dump.
const int kDumpMethod = 2;

// "title name, name, ...;" and an empty line, for a non-empty group.
void write_group(std::ostream& os, const char* title, const std::string* names, int count)
{
  // A zero or negative count writes nothing, not even the title or the empty line.
  if (count <= 0) return;
  os << title;
  for (int i = 0; i < count; i++) os << (i > 0 ? ", " : "") << names[i];
  os << ";" << std::endl << std::endl;
}

}  // namespace

// Writes, in this fixed order: the state triples, the input, output and local groups, the initial
// block, the definitions, then the assertion and the invariant when they are set. The "initial"
// header is written even when there are no registers.
std::ostream& operator<<(std::ostream& os, b_automaton& a)
{
  const int S = a.nb_state_vars_;
  if (S > 0) {
    os << "state ";
    // Each register is written as name:next:initial, for example x:x_n:1, with entries separated
    // by ", ".
    for (int i = 0; i < S; i++)
      os << (i > 0 ? ", " : "") << a.state_vars[i] << ":" << a.next_state_vars[i] << ":"
         << a.valeurs_initiales[i];
    os << ";" << std::endl << std::endl;
  }
  write_group(os, "inputs ", a.inputs, a.nb_inputs_);
  write_group(os, "outputs ", a.outputs, a.nb_outputs_);
  write_group(os, "locals ", a.locals, a.nb_locals_);

  os << "initial " << std::endl;
  for (int i = 0; i < S; i++)
    os << a.state_vars[i] << "' = " << a.valeurs_initiales[i] << std::endl;
  os << std::endl;

  if (a.nb_equ_def() > 0) {
    os << "definitions" << std::endl;
    Bddexpressionwood* w = a.wood;
    // Definitions follow the order of exp_ids. An id outside [0, nb_bdd_vars) or an empty table
    // slot is skipped, so fewer lines than ids may appear.
    for (long i : w->exp_ids) {
      Bddexpression* e = (i >= 0 && i < w->nb_bdd_vars) ? w->exp_table[i] : nullptr;
      if (e == nullptr) continue;
      os << a.bddtoString(e->bddvar, kDumpMethod) << " = ";
      // A definition that has a function prints its BDD with the same dump method.
      if (e->bddexp.node_ptr != nullptr)
        a.putbdd(e->bddexp, os, kDumpMethod);
      else  // a black box has no function: its definition stands instead
        os << (e->expdef.empty() ? std::string("--") : e->expdef + "()");
      os << ";" << std::endl;
    }
    os << std::endl;
  }

  // The assertion and the invariant each need both a node and a manager; if either is missing,
  // that line is left out.
  if (a.assertion.node_ptr != nullptr && a.assertion.manager != nullptr)
    os << "assertion " << a.bddtoString(a.assertion, kDumpMethod) << ";" << std::endl << std::endl;
  if (a.invariant.node_ptr != nullptr && a.invariant.manager != nullptr)
    os << "invariant " << a.bddtoString(a.invariant, kDumpMethod) << ";" << std::endl << std::endl;
  return os;
}

// Writes nothing to the stream and ignores its parameters; it only emits a diagnostic line.
void b_automaton::KPT_put(std::ostream&, int, std::string const&) const
{
  diag_line("to do !");
}
