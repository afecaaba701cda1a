// The SystemC automaton module: the module declaration in the header, the
// process method with the reset branch and the equations in the body.
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "automaton/b_automaton.h"
#include "codegen/automaton_names.h"
#include "codegen/c_names.h"
#include "expression/Bddexpressionwood.h"

namespace {

// What the module's text declares or uses unqualified inside the module
// besides the circuit's names: the reset and clock ports, the port and
// signal types, and what the constructor's macros write (the sensitivity
// members, SC_CURRENT_USER_MODULE, sc_core). The module's own name would
// hide them there.
std::set<std::string> module_words()
{
  return {"reset",     "clk",       "sc_in",         "sc_out",        "sc_signal",
          "sc_core",   "sensitive", "sensitive_pos", "sensitive_neg", "SC_CURRENT_USER_MODULE"};
}

}  // namespace

std::string codegen::systemc_module_name(std::string const& N)
{
  return c_module_name(c_language::systemc, N, module_words());
}

// Every name is a member or a variable of the process under its own name.
// The module's own names: the module (named apart from the words above
// first), its process, the header's include guard and the words above.
c_identifiers codegen::systemc_automaton_identifiers(b_automaton const& a, std::string const& N)
{
  const std::string M = systemc_module_name(N);
  c_forms forms;
  for (std::string const& v : automaton_variables(a)) forms[v].insert(c_form{});
  std::set<std::string> own = module_words();
  own.insert({M, M + "_thread", M + "_H"});
  return c_identifiers(c_language::systemc, forms, own);
}

void b_automaton::SYSTEMC_put(std::ostream& body, std::ostream& hdr, int sop_method,
                              std::string const& module) const
{
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_, L = nb_locals_;
  const codegen::automaton_names names(*this);
  const std::string N = codegen::systemc_module_name(module);
  const c_identifiers ids = codegen::systemc_automaton_identifiers(*this, module);
  const codegen::c_naming id = [&ids](std::string const& v) { return ids.identifier(v); };

  hdr << "#ifndef " << N << "_H" << std::endl;
  hdr << "#define " << N << "_H" << std::endl << std::endl;
  hdr << "#include <systemc.h>" << std::endl << std::endl;
  hdr << "SC_MODULE(" << N << ")" << std::endl;
  hdr << "{" << std::endl;
  hdr << "    // Port Declaration" << std::endl;
  for (int i = 0; i < I; i++) hdr << "    sc_in<bool> " << id(inputs[i]) << ";" << std::endl;
  hdr << "    sc_in<bool> reset;" << std::endl;
  hdr << "    sc_in<bool> clk;" << std::endl;
  for (int k = 0; k < O; k++) hdr << "    sc_out<bool> " << id(outputs[k]) << ";" << std::endl;
  hdr << std::endl;
  hdr << "   // Data Members" << std::endl;
  // A latch output that is also an output has its port for register.
  for (int i = 0; i < S; i++)
    if (!names.is_output(state_vars[i]))
      hdr << "    sc_signal<bool> " << id(state_vars[i]) << ";" << std::endl;
  for (int l = 0; l < L; l++) hdr << "    sc_signal<bool> " << id(locals[l]) << ";" << std::endl;
  hdr << std::endl;
  hdr << "    // Constructor" << std::endl;
  hdr << "    SC_CTOR(" << N << ")" << std::endl;
  hdr << "    {" << std::endl;
  hdr << "      SC_METHOD(" << N << "_thread);" << std::endl;
  for (int i = 0; i < I; i++) hdr << "      sensitive(" << id(inputs[i]) << ");" << std::endl;
  hdr << "      sensitive(reset);" << std::endl;
  hdr << "      sensitive << clk.pos();" << std::endl;
  hdr << "    }" << std::endl << std::endl;
  hdr << "    // Processes" << std::endl;
  hdr << "    void " << N << "_thread();" << std::endl;
  hdr << "};" << std::endl << std::endl;
  hdr << "#endif" << std::endl;

  // The header file keeps the module name it was given.
  body << "#include <systemc.h>" << std::endl;
  body << "#include \"" << module << ".h\"" << std::endl << std::endl;
  body << "// Processes" << std::endl;
  body << "void " << N << "::" << N << "_thread()" << std::endl;
  body << "{" << std::endl;
  body << "  // state and output computation" << std::endl;
  body << "  if (reset == !false){" << std::endl;
  for (int k = 0; k < O; k++) body << "    " << id(outputs[k]) << " = false;" << std::endl;
  body << std::endl;
  for (int i = 0; i < S; i++)
    body << "    " << id(state_vars[i]) << " = " << (valeurs_initiales[i] == 1 ? "!false" : "false")
         << ";" << std::endl;
  body << "  }" << std::endl;
  body << "  else if ( clk.event()){ " << std::endl;
  // The values of one step are plain variables, which the next equations
  // read at once: a signal or a port shows a write only after the process.
  // They stand for the locals, the next values and the outputs, and hide
  // the members of the same names.
  std::vector<std::string> step;
  for (int l = 0; l < L; l++) step.push_back(id(locals[l]));
  for (int i = 0; i < S; i++)
    if (!names.is_input(next_state_vars[i]) && !names.is_register(next_state_vars[i]))
      step.push_back(id(next_state_vars[i]));
  std::vector<std::string> output_values;
  for (int k = 0; k < O; k++)
    if (!names.is_register(outputs[k])) output_values.push_back(id(outputs[k]));
  step.insert(step.end(), output_values.begin(), output_values.end());
  step = codegen::each_once(step);
  if (!step.empty()) {
    body << "    bool " << step[0];
    for (size_t v = 1; v < step.size(); v++) body << ", " << step[v];
    body << ";" << std::endl;
  }
  if (nb_equ_def() > 0) {
    body << " //internal definitions" << std::endl;
    codegen::systemc_wood(body, *wood, sop_method, id);
    body << std::endl << std::flush;
  }
  for (int i = 0; i < S; i++)
    body << "    " << id(state_vars[i]) << " = " << id(next_state_vars[i]) << ";" << std::endl;
  for (std::string const& y : codegen::each_once(output_values))
    body << "    this->" << y << " = " << y << ";" << std::endl;
  body << "  }" << std::endl;
  body << "};" << std::endl;
}
