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
#include "codegen/codegen_common.h"
#include "expression/Bddexpressionwood.h"

namespace {

// A field under an input's or an output's own name: a C# keyword is written
// as a verbatim identifier ("@in"), which names the same field.
std::string field(std::string const& name)
{
  static const std::set<std::string> keywords = {
      "abstract", "as",         "base",    "bool",     "break",     "byte",     "case",
      "catch",    "char",       "checked", "class",    "const",     "continue", "decimal",
      "default",  "delegate",   "do",      "double",   "else",      "enum",     "event",
      "explicit", "extern",     "false",   "finally",  "fixed",     "float",    "for",
      "foreach",  "goto",       "if",      "implicit", "in",        "int",      "interface",
      "internal", "is",         "lock",    "long",     "namespace", "new",      "null",
      "object",   "operator",   "out",     "override", "params",    "private",  "protected",
      "public",   "readonly",   "ref",     "return",   "sbyte",     "sealed",   "short",
      "sizeof",   "stackalloc", "static",  "string",   "struct",    "switch",   "this",
      "throw",    "true",       "try",     "typeof",   "uint",      "ulong",    "unchecked",
      "unsafe",   "ushort",     "using",   "virtual",  "void",      "volatile", "while"};
  return keywords.count(name) != 0 ? "@" + name : name;
}

const std::string kRuler = "//" + std::string(77, '.');

// A ruled title: the ruler, the title, the ruler and an empty line.
void ruled(std::ostream& os, const char* title)
{
  os << kRuler << std::endl << title << std::endl << kRuler << std::endl << std::endl;
}

// The property of one field. The output properties differ from the input
// ones in two blanks: one more before the name in the test, one less before
// the assignment.
void property(std::ostream& os, const char* prefix, std::string const& name, bool output)
{
  using codegen::blanks;
  const std::string x = field(name);
  os << " public bool " << prefix << name << std::endl;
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
    os << codegen::blanks(3) << field(names[i]) << " = false"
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
  for (int i = 0; i < I; i++)
    os << "private bool " << field(inputs[i]) << ";" << std::endl << std::endl;
  os << std::endl << std::endl;
  os << "// get & set methods for inputs from the FSM inputs :" << std::endl << std::endl;
  for (int i = 0; i < I; i++) property(os, "P_", inputs[i], false);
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
  const std::set<std::string> all = names.all();
  std::set<std::string> taken = codegen::prefixed_names(names, N);
  std::vector<std::string> staged(static_cast<size_t>(S));
  for (int i = 0; i < S; i++) {
    const std::string next = state_vars[i] + "next";
    staged[i] = next == next_state_vars[i] || all.count(next) == 0
                    ? prefixed(N, next)
                    : codegen::fresh_name(prefixed(N, next), taken);
  }
  std::vector<std::string> registers;
  for (int i = 0; i < S; i++) registers.push_back(prefixed(N, state_vars[i]));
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
  for (int i = 0; i < I; i++) variables.push_back(prefixed(N, inputs[i]));
  for (int l = 0; l < nb_locals_; l++) variables.push_back(prefixed(N, locals[l]));
  for (int i = 0; i < S; i++) variables.push_back(prefixed(N, next_state_vars[i]));
  for (int k = 0; k < O; k++) variables.push_back(prefixed(N, outputs[k]));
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
  os << "  bool[] " << N << "_def_node = new bool[" << codegen::node_table_size(*this) << "];"
     << std::endl;
  if (I > 0) {
    os << "// inputs reading" << std::endl;
    for (int i = 0; i < I; i++)
      os << "  " << prefixed(N, inputs[i]) << "= " << field(inputs[i]) << ";" << std::endl;
  }
  if (nb_equ_def() > 0) {
    os << "// internal definitions " << std::endl;
    wood->Put_csharp(os, N + "_def_node", N + "_", "");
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
    if (staged[i] != prefixed(N, next_state_vars[i]))
      os << blanks(2) << staged[i] << "= " << prefixed(N, next_state_vars[i]) << ";" << std::endl;
  for (int i = 0; i < S; i++)
    os << blanks(2) << prefixed(N, state_vars[i]) << "= " << staged[i] << ";" << std::endl;
  for (int k = 0; k < O; k++)
    os << blanks(2) << field(outputs[k]) << "= " << prefixed(N, outputs[k]) << ";" << std::endl;
  os << " }" << std::endl << std::endl;
  os << "}" << std::endl;
}
