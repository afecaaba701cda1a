// C automaton code: the registers as globals, a reset function and a step
// function in the source, their two extern declarations in the header.
#include <list>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "automaton/b_automaton.h"
#include "codegen/automaton_names.h"
#include "codegen/automaton_text.h"
#include "codegen/c_names.h"
#include "expression/Bddexpressionwood.h"

// Every name is written N_v, apart from the node table and the functions.
c_identifiers codegen::c_automaton_identifiers(b_automaton const& a, std::string const& N)
{
  const std::string P = c_module_prefix(N) + "_";
  c_forms forms;
  for (std::string const& v : automaton_variables(a)) forms[v].insert(c_form{P, ""});
  return c_identifiers(c_language::c, forms,
                       {P + "def_node", P + "reset_automaton", P + "automaton"});
}

void b_automaton::C_put(std::ostream& src, std::ostream& hdr, int, std::string const& module) const
{
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_, L = nb_locals_;
  const codegen::automaton_names names(*this);
  const std::string N = c_module_prefix(module);
  const c_identifiers ids = codegen::c_automaton_identifiers(*this, module);
  const codegen::c_naming prefixed = [&ids, P = N + "_"](std::string const& v) {
    return ids.identifier(v, P);
  };
  std::set<std::string> taken = ids.taken();

  // The next values are declared under the next-state variables' own names,
  // the names that the equations and the transitions assign: a circuit read
  // from BLIF names them after its latch inputs. A name is declared once: a
  // latch may be fed by another latch or straight by an input (a parameter).
  std::vector<std::string> globals;
  for (int i = 0; i < S; i++) globals.push_back(state_vars[i]);
  for (int i = 0; i < S; i++)
    if (!names.is_input(next_state_vars[i])) globals.push_back(next_state_vars[i]);
  globals = codegen::each_once(globals);
  if (!globals.empty()) {
    src << "int " << prefixed(globals[0]);
    for (size_t g = 1; g < globals.size(); g++)
      src << "," << std::endl << "    " << prefixed(globals[g]);
    src << ";" << std::endl << std::endl;
  }

  // The step computes every output into a variable that the logic can read
  // (the register itself for a latch output) and writes it through its
  // pointer at the end: a pointer parameter named like the output would
  // hide that variable.
  std::vector<std::string> out_params;
  for (int k = 0; k < O; k++)
    out_params.push_back(codegen::fresh_name(prefixed(outputs[k]) + "_out", taken));
  std::string params;
  for (int i = 0; i < I; i++) params += (i > 0 ? ", int " : "int ") + prefixed(inputs[i]);
  for (int k = 0; k < O; k++) params += (k > 0 || I > 0 ? ", int *" : "int *") + out_params[k];

  src << "void " << N << "_reset_automaton(" << params << ")" << std::endl;
  hdr << "extern void " << N << "_reset_automaton(" << params << ");" << std::endl << std::endl;
  src << "{" << std::endl;
  for (int i = 0; i < S; i++)
    src << "  " << prefixed(state_vars[i]) << "= " << (valeurs_initiales[i] == 1 ? "!0" : "0")
        << ";" << std::endl;
  src << "}" << std::endl << std::endl;

  src << "void " << N << "_automaton(" << params << ")" << std::endl;
  hdr << "extern void " << N << "_automaton(" << params << ");" << std::endl << std::endl;
  src << "{" << std::endl;

  // Locals of the step: the outputs' values and the copies that the
  // register update takes.
  const codegen::register_update update = codegen::staged_update(*this, names, prefixed, taken);
  std::vector<std::string> step_locals;
  for (int l = 0; l < L; l++) step_locals.push_back(prefixed(locals[l]));
  for (int k = 0; k < O; k++)
    if (names.own_value(outputs[k])) step_locals.push_back(prefixed(outputs[k]));
  step_locals.insert(step_locals.end(), update.copy_names.begin(), update.copy_names.end());
  step_locals = codegen::each_once(step_locals);
  if (!step_locals.empty()) {
    src << "  int " << step_locals[0];
    for (size_t l = 1; l < step_locals.size(); l++) src << ", " << step_locals[l];
    src << ";" << std::endl << std::endl << std::flush;
  }
  src << "  int " << N << "_def_node"
      << "[" << codegen::node_table_size(*this) << "];" << std::endl;
  if (nb_equ_def() > 0) {
    src << "  /* internal definitions */" << std::endl;
    codegen::c_wood(src, *wood, N + "_def_node", std::list<std::string>(), prefixed);
    src << std::endl << std::flush;
  }
  if (S > 0) {
    src << "  /* internal transitions */" << std::endl;
    for (std::string const& c : update.copies) src << c << std::endl;
    for (int i = 0; i < S; i++)
      src << "  " << prefixed(state_vars[i]) << "= " << update.value[i] << ";" << std::endl;
    src << std::endl << std::flush;
  }
  if (O > 0) {
    src << "  /* outputs */" << std::endl;
    for (int k = 0; k < O; k++)
      src << "  *" << out_params[k] << "= " << prefixed(outputs[k]) << ";" << std::endl;
    src << std::endl << std::flush;
  }
  src << "}" << std::endl << std::endl;
}
