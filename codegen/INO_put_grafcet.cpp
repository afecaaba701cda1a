// The Arduino grafcet sketch: extern input and action functions, setup()
// for the registers' initial values, and loop() performing one step per
// call.
#include <list>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "automaton/b_automaton.h"
#include "codegen/automaton_names.h"
#include "codegen/automaton_text.h"
#include "codegen/c_names.h"
#include "codegen/codegen_common.h"
#include "expression/Bddexpressionwood.h"

// An input is the function under its name, a pulse action the function
// under its name, any other output the functions name_true and name_false;
// every name is also a variable N_v. setup(), loop(), the main() that calls
// them and the node table are the sketch's own.
c_identifiers codegen::ino_automaton_identifiers(b_automaton const& a, std::string const& N,
                                                 std::list<std::string> const& pulse_actions)
{
  const std::string P = c_module_prefix(N) + "_";
  const automaton_names names(a);
  c_forms forms;
  for (std::string const& v : automaton_variables(a)) {
    forms[v].insert(c_form{P, ""});
    if (names.is_input(v)) forms[v].insert(c_form{"", ""});
    if (!names.is_output(v)) continue;
    if (name_in(pulse_actions, v))
      forms[v].insert(c_form{"", ""});
    else
      forms[v].insert({c_form{"", "_true"}, c_form{"", "_false"}});
  }
  return c_identifiers(c_language::arduino, forms, {"setup", "loop", "main", P + "def_node"});
}

void b_automaton::INO_put_grafcet(std::ostream& os, int, std::string const& module,
                                  std::list<std::string> const& pulse_actions) const
{
  using codegen::blanks;
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_, L = nb_locals_;
  const codegen::automaton_names names(*this);
  const std::string N = c_module_prefix(module);
  const c_identifiers ids = codegen::ino_automaton_identifiers(*this, module, pulse_actions);
  const codegen::c_naming prefixed = [&ids, P = N + "_"](std::string const& v) {
    return ids.identifier(v, P);
  };
  auto function_name = [&ids](std::string const& v) { return ids.spelling(v); };
  std::set<std::string> taken = ids.taken();

  for (int i = 0; i < I; i++)
    os << "extern int " << function_name(inputs[i]) << "(void);" << std::endl;
  for (int k = 0; k < O; k++) {
    if (codegen::name_in(pulse_actions, outputs[k])) {
      os << "extern void " << function_name(outputs[k]) << "(void);" << std::endl;
    } else {
      os << "extern void " << function_name(outputs[k]) << "_true(void);" << std::endl;
      os << "extern void " << function_name(outputs[k]) << "_false(void);" << std::endl;
    }
  }
  os << std::endl;

  if (S > 0) {
    os << "int " << prefixed(state_vars[0]);
    for (int i = 1; i < S; i++) os << "," << std::endl << blanks(4) << prefixed(state_vars[i]);
    os << ";" << std::endl << std::endl;
  }
  os << "void setup()" << std::endl << "{" << std::endl;
  for (int i = 0; i < S; i++)
    os << "  " << prefixed(state_vars[i]) << "= " << (valeurs_initiales[i] == 1 ? "!0" : "0") << ";"
       << std::endl;
  os << "}" << std::endl << std::endl;

  os << "void loop()" << std::endl << "{" << std::endl;
  // The next values are declared under the next-state variables' own names,
  // the names that the equations and the transitions assign; a latch fed
  // straight by an input or by a register reads that variable, declared
  // elsewhere.
  std::vector<std::string> next_values;
  for (int i = 0; i < S; i++)
    if (!names.is_input(next_state_vars[i]) && !names.is_register(next_state_vars[i]))
      next_values.push_back(prefixed(next_state_vars[i]));
  next_values = codegen::each_once(next_values);
  if (!next_values.empty()) {
    os << "  int " << next_values[0];
    for (size_t n = 1; n < next_values.size(); n++)
      os << "," << std::endl << blanks(6) << next_values[n];
    os << ";" << std::endl << std::endl;
  }

  const codegen::register_update update = codegen::staged_update(*this, names, prefixed, taken);
  // The locals, the sampled inputs, the outputs' values and the copies; the
  // inputs are declared even when there is no local, since they are
  // assigned below, and every name once.
  std::vector<std::string> declared;
  for (int l = 0; l < L; l++) declared.push_back(prefixed(locals[l]));
  for (int i = 0; i < I; i++) declared.push_back(prefixed(inputs[i]));
  for (int k = 0; k < O; k++)
    if (names.own_value(outputs[k])) declared.push_back(prefixed(outputs[k]));
  declared.insert(declared.end(), update.copy_names.begin(), update.copy_names.end());
  declared = codegen::each_once(declared);
  if (!declared.empty()) {
    os << "  int " << declared[0];
    for (size_t d = 1; d < declared.size(); d++) os << "," << std::endl << blanks(6) << declared[d];
    os << ";" << std::endl << std::endl << std::flush;
  }
  os << "  int " << N << "_def_node"
     << "[" << codegen::node_table_size(*this) << "];" << std::endl
     << std::endl;
  os << "  /* inputs reading */" << std::endl;
  for (int i = 0; i < I; i++)
    os << "  " << prefixed(inputs[i]) << "=" << function_name(inputs[i]) << "();" << std::endl;
  os << std::endl;

  // Every equation is an assignment: an output's value is read by the logic
  // and by its action, which is called once the registers are updated.
  if (nb_equ_def() > 0) {
    // No equation is an action, so the wood writer reads no flag.
    const long vars = wood->bdd_manager != nullptr ? wood->bdd_manager->var_number : 0;
    std::vector<int> two_sided(static_cast<size_t>(vars) + 1, 1);
    os << "  /* internal definitions */" << std::endl;
    codegen::ino_wood(os, *wood, N + "_def_node", std::list<std::string>(), two_sided.data(),
                      prefixed, function_name);
    os << std::endl << std::flush;
  }
  if (S > 0) {
    os << "  /* internal transitions */" << std::endl;
    for (std::string const& c : update.copies) os << c << std::endl;
    for (int i = 0; i < S; i++)
      os << "  " << prefixed(state_vars[i]) << "= " << update.value[i] << ";" << std::endl;
    os << std::endl << std::flush;
  }
  if (O > 0) {
    // A pulse action has one function, any other output a _true and a
    // _false one.
    os << "  /* actions */" << std::endl;
    for (int k = 0; k < O; k++) {
      codegen::ino_action_block(os, prefixed(outputs[k]), function_name(outputs[k]),
                                !codegen::name_in(pulse_actions, outputs[k]));
      os << std::endl;
    }
    os << std::flush;
  }
  os << "}" << std::endl << std::endl;
}
