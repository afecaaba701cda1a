// The C# automaton class: fields and properties for the inputs and outputs,
// register fields, reset methods and a step method: React() computes the
// equations into fields of their own, Next() updates the registers and the
// outputs.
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
#include "util/csharp_class.h"

namespace {

// The ruler of the banners: "//" and 77 dots.
const int kDots = 77;

}  // namespace

// An input or an output is a field under its own name with a property
// P_x or GS_y; every name is also a field N_v of the equations. The class
// (named apart from its methods first), its methods, the node table of
// React() and the setters' "value" are the class's own.
c_identifiers codegen::csharp_automaton_identifiers(b_automaton const& a, std::string const& N)
{
  const std::string P = c_module_prefix(N) + "_";
  const automaton_names names(a);
  c_forms forms;
  for (std::string const& v : automaton_variables(a)) {
    forms[v].insert(c_form{P, ""});
    if (names.is_input(v)) forms[v].insert({c_form{"", ""}, c_form{"P_", ""}});
    if (names.is_output(v)) forms[v].insert({c_form{"", ""}, c_form{"GS_", ""}});
  }
  std::set<std::string> own = csharp_frame_methods();
  own.insert({csharp_class_identifier(N), "value", P + "def_node"});
  return c_identifiers(c_language::csharp, forms, own);
}

void b_automaton::CSHARP_put(std::ostream& os, int, std::string const& module) const
{
  using codegen::blanks;
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_;
  const std::string N = c_module_prefix(module);
  const c_identifiers ids = codegen::csharp_automaton_identifiers(*this, module);
  const codegen::c_naming prefixed = [&ids, P = N + "_"](std::string const& v) {
    return ids.identifier(v, P);
  };
  auto field = [&ids](std::string const& v) { return ids.identifier(v); };

  const std::string class_name = csharp_class_name(module);
  csharp_class_head(os, kDots, class_name);

  os << "// private input variables :" << std::endl << std::endl;
  if (I == 0) os << "// No inputs ..." << std::endl;
  for (int i = 0; i < I; i++)
    os << "private bool " << field(inputs[i]) << ";" << std::endl << std::endl;
  os << std::endl << std::endl;
  os << "// get & set methods for inputs from the FSM inputs :" << std::endl << std::endl;
  for (int i = 0; i < I; i++)
    csharp_property(os, ids.identifier(inputs[i], "P_"), field(inputs[i]), false);
  os << std::endl << std::endl;

  os << "// private output variables :" << std::endl;
  if (O == 0) os << "// No output ..." << std::endl;
  for (int k = 0; k < O; k++)
    os << "private bool " << field(outputs[k]) << ";" << std::endl << std::endl;
  os << std::endl << std::endl;

  // The registers' next values go to the N_s"next" fields before any
  // register is written, as a clock edge does (a register may be fed by
  // another); a field that would be another variable's gets a name of its
  // own.
  const codegen::automaton_names names(*this);
  std::set<std::string> taken = ids.taken();
  std::vector<std::string> staged(static_cast<size_t>(S));
  for (int i = 0; i < S; i++) {
    const std::string next = prefixed(state_vars[i]) + "next";
    staged[i] = next == prefixed(next_state_vars[i]) || taken.count(next) == 0
                    ? next
                    : codegen::fresh_name(next, taken);
  }
  std::vector<std::string> registers;
  for (int i = 0; i < S; i++) registers.push_back(prefixed(state_vars[i]));
  registers.insert(registers.end(), staged.begin(), staged.end());
  registers = codegen::each_once(registers);
  os << "// private registers variables :" << std::endl << std::endl;
  if (S > 0) {
    os << "private bool " << registers[0];
    for (size_t r = 1; r < registers.size(); r++)
      os << "," << std::endl << blanks(3) << registers[r];
    os << ";" << std::endl << std::endl;
  }
  os << std::endl << std::endl;

  // Every other variable that the equations read or write: the sampled
  // inputs, the locals, the next values and the outputs' values.
  std::vector<std::string> variables;
  for (int i = 0; i < I; i++) variables.push_back(prefixed(inputs[i]));
  for (int l = 0; l < nb_locals_; l++) variables.push_back(prefixed(locals[l]));
  for (int i = 0; i < S; i++) variables.push_back(prefixed(next_state_vars[i]));
  for (int k = 0; k < O; k++) variables.push_back(prefixed(outputs[k]));
  const std::set<std::string> declared(registers.begin(), registers.end());
  std::vector<std::string> fields;
  for (std::string const& v : codegen::each_once(variables))
    if (declared.count(v) == 0) fields.push_back(v);
  if (!fields.empty()) {
    os << "// private variables of the equations :" << std::endl << std::endl;
    os << "private bool " << fields[0];
    for (size_t f = 1; f < fields.size(); f++) os << "," << std::endl << blanks(3) << fields[f];
    os << ";" << std::endl << std::endl;
    os << std::endl << std::endl;
  }

  csharp_constructor(os, kDots, class_name);
  for (int k = 0; k < O; k++)
    csharp_property(os, ids.identifier(outputs[k], "GS_"), field(outputs[k]), true);
  os << std::endl << std::endl;

  std::vector<std::string> input_fields, output_fields;
  for (int i = 0; i < I; i++) input_fields.push_back(field(inputs[i]));
  for (int k = 0; k < O; k++) output_fields.push_back(field(outputs[k]));
  std::vector<csharp_register> resets;
  for (int i = 0; i < S; i++)
    resets.push_back({prefixed(state_vars[i]), valeurs_initiales[i] == 1});
  csharp_methods(os, input_fields, output_fields, resets);

  os << "  bool[] " << N << "_def_node = new bool[" << codegen::node_table_size(*this) << "];"
     << std::endl;
  if (I > 0) {
    os << "// inputs reading" << std::endl;
    for (int i = 0; i < I; i++)
      os << "  " << prefixed(inputs[i]) << "= " << field(inputs[i]) << ";" << std::endl;
  }
  if (nb_equ_def() > 0) {
    os << "// internal definitions " << std::endl;
    codegen::csharp_wood(os, *wood, N + "_def_node", 0, prefixed);
    os << std::endl << std::flush;
  }
  os << " "
     << "}" << std::endl
     << std::endl;

  os << "// Changing method X=Xnext" << std::endl << std::endl;
  os << "private void "
     << "Next"
     << "()" << std::endl;
  os << " "
     << "{" << std::endl
     << std::endl;
  for (int i = 0; i < S; i++)
    if (staged[i] != prefixed(next_state_vars[i]))
      os << blanks(2) << staged[i] << "= " << prefixed(next_state_vars[i]) << ";" << std::endl;
  for (int i = 0; i < S; i++)
    os << blanks(2) << prefixed(state_vars[i]) << "= " << staged[i] << ";" << std::endl;
  for (int k = 0; k < O; k++)
    os << blanks(2) << field(outputs[k]) << "= " << prefixed(outputs[k]) << ";" << std::endl;
  os << " }" << std::endl << std::endl;
  os << "}" << std::endl;
}
