// The C# automaton class: fields and properties for the inputs and outputs,
// register fields, reset methods and a step method whose React() holds the
// C statements of the equations, as the C automaton code writes them.
#include <list>
#include <ostream>
#include <string>

#include "automaton/b_automaton.h"
#include "codegen/automaton_text.h"
#include "codegen/codegen_common.h"
#include "expression/Bddexpressionwood.h"

namespace {

const std::string kRuler = "//" + std::string(77, '.');

// A ruled title: the ruler, the title, the ruler and an empty line.
void ruled(std::ostream& os, const char* title)
{
  os << kRuler << std::endl << title << std::endl << kRuler << std::endl << std::endl;
}

// The property of one field. The output properties differ from the input
// ones in two blanks: one more before the name in the test, one less before
// the assignment.
void property(std::ostream& os, const char* prefix, std::string const& x, bool output)
{
  using codegen::blanks;
  os << " public bool " << prefix << x << std::endl;
  os << " "
     << "{" << std::endl
     << std::endl;
  os << blanks(2) << " get "
     << "{" << std::endl;
  os << blanks(2) << " return " << x << ";" << std::endl << std::endl;
  os << blanks(6) << "}" << std::endl << std::endl;
  os << blanks(2) << " set "
     << "{" << std::endl;
  os << blanks(4) << " if (value"
     << " != " << (output ? " " : "") << x << ")"
     << "{" << std::endl;
  os << blanks(output ? 7 : 8) << x << " = value"
     << ";" << std::endl
     << std::endl;
  os << blanks(6) << "}" << std::endl;
  os << blanks(4) << "}" << std::endl;
  os << blanks(2) << "}" << std::endl << std::endl;
}

// " private void name()", its opening brace, one "   v = false;" line and an
// empty line per name, and its closing brace.
void reset_method(std::ostream& os, const char* title, const char* method, const std::string* names,
                  int count)
{
  os << title << std::endl << std::endl;
  os << " private void " << method << "()" << std::endl;
  os << " "
     << "{" << std::endl
     << std::endl;
  for (int i = 0; i < count; i++)
    os << codegen::blanks(3) << names[i] << " = false"
       << ";" << std::endl
       << std::endl;
  os << " "
     << "}" << std::endl
     << std::endl;
}

}  // namespace

void b_automaton::CSHARP_put(std::ostream& os, int, std::string const& N) const
{
  using codegen::blanks;
  using codegen::prefixed;
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_;

  ruled(os, "// Libraries :");
  os << " using System; " << std::endl;
  ruled(os, "// Class :");
  os << " public class " << N << std::endl;
  os << " "
     << "{" << std::endl;
  ruled(os, "// private attributs:");

  os << "// private input variables :" << std::endl << std::endl;
  if (I == 0) os << "// No inputs ..." << std::endl;
  for (int i = 0; i < I; i++) os << "private bool " << inputs[i] << ";" << std::endl << std::endl;
  os << std::endl << std::endl;
  os << "// get & set methods for inputs from the FSM inputs :" << std::endl << std::endl;
  for (int i = 0; i < I; i++) property(os, "P_", inputs[i], false);
  os << std::endl << std::endl;

  os << "// private output variables :" << std::endl;
  if (O == 0) os << "// No output ..." << std::endl;
  for (int k = 0; k < O; k++) os << "private bool " << outputs[k] << ";" << std::endl << std::endl;
  os << std::endl << std::endl;

  os << "// private registers variables :" << std::endl << std::endl;
  if (S > 0) {
    os << "private bool " << prefixed(N, state_vars[0]);
    for (int i = 1; i < S; i++) os << "," << std::endl << blanks(3) << prefixed(N, state_vars[i]);
    for (int i = 0; i < S; i++)
      os << "," << std::endl << blanks(3) << prefixed(N, state_vars[i]) << "next";
    os << ";" << std::endl << std::endl;
  }
  os << std::endl << std::endl;

  ruled(os, "//The constructor :");
  os << "public " << N << "()" << std::endl;
  os << "{" << std::endl << std::endl;
  os << blanks(2) << "Reset_Automaton()"
     << ";" << std::endl
     << std::endl;
  os << "}" << std::endl << std::endl;

  ruled(os, "//The methods :");
  os << "// get & set methods for outputs from the FSM inputs :" << std::endl << std::endl;
  for (int k = 0; k < O; k++) property(os, "GS_", outputs[k], true);
  os << std::endl << std::endl;

  os << "// Initialisation of the automaton:" << std::endl << std::endl;
  os << " private void "
     << "Reset_Automaton()" << std::endl;
  os << " "
     << "{" << std::endl
     << std::endl;
  os << blanks(2) << "Reset_Inputs()"
     << ";" << std::endl;
  os << blanks(2) << "Reset_Outputs()"
     << ";" << std::endl;
  os << blanks(2) << "Reset_Registers()"
     << ";" << std::endl
     << std::endl;
  os << " "
     << "}" << std::endl
     << std::endl;

  reset_method(os, "// Initialisation methods of the automaton boolean inputs:", "Reset_Inputs",
               inputs, I);
  reset_method(os, "// Initialisation methods of the automaton boolean outputs:", "Reset_Outputs",
               outputs, O);
  os << "// Initialisation methods of the automaton boolean registers:" << std::endl << std::endl;
  os << " private void "
     << "Reset_Registers"
     << "()" << std::endl;
  os << " "
     << "{" << std::endl
     << std::endl;
  for (int i = 0; i < S; i++)
    os << blanks(2) << prefixed(N, state_vars[i]) << " = "
       << (valeurs_initiales[i] == 1 ? "!false" : "false") << ";" << std::endl
       << std::endl;
  os << " "
     << "}" << std::endl
     << std::endl;

  os << "// FSM Transition methods:" << std::endl << std::endl;
  os << "public void "
     << "Automaton"
     << "()" << std::endl;
  os << " "
     << "{" << std::endl
     << std::endl;
  os << blanks(2) << "React()"
     << ";" << std::endl;
  os << blanks(2) << "Next()"
     << ";" << std::endl;
  os << blanks(2) << "Reset_Inputs()"
     << ";" << std::endl
     << std::endl;
  os << " "
     << "}" << std::endl
     << std::endl;

  os << "// Next state method computing:" << std::endl << std::endl;
  os << "private void "
     << " "
     << "React"
     << "()" << std::endl;
  os << " "
     << "{" << std::endl
     << std::endl;
  os << "  int " << N << "_def_node"
     << "[" << codegen::node_table_size(*this) << "];" << std::endl;
  if (nb_equ_def() > 0) {
    os << "// internal definitions " << std::endl;
    const std::list<std::string> pointer_outputs(outputs, outputs + O);
    wood->Put_c(os, N + "_def_node", pointer_outputs, N + "_", "");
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
  os << " }" << std::endl << std::endl;
  os << "}" << std::endl;
}
