// A QBM automaton as software: C source and header, and one C# class.
#include <ostream>
#include <string>
#include <vector>

#include "qbm/QBM.h"

namespace {

bdd next_state_function(const QBM& q, int v, int method)
{
  return q.manager->Bdd_simplify3(q.force1[v], q.force0[v], method);
}

// f in C operators, every variable name behind the prefix.
void put_expression(std::ostream& os, const QBM& q, const bdd& f, const std::string& prefix,
                    int method)
{
  q.manager->Print_sop_pref_suff(" || ", " && ", "! ", "", os, f, prefix.c_str(), "", method);
}

// The parameter pieces shared by both C functions and both streams: the
// inputs by value, then the actions through pointers.
std::vector<std::string> c_parameter_pieces(const QBM& q)
{
  const std::string p = q.name + "_";
  std::vector<std::string> pieces;
  for (int i = 0; i < q.inputs_number; i++)
    pieces.push_back((i ? ", int " : "int ") + p + q.inputs[i].name);
  for (int a = 0; a < q.actions_number; a++)
    pieces.push_back((a == 0 && q.inputs_number == 0 ? "int *" : ", int *") + p + q.actions[a]);
  return pieces;
}

// A prototype written into both streams piece by piece, each piece to the
// source first: one stream passed as both gets them interleaved.
void put_prototype(std::ostream& source, std::ostream& header, const std::string& function,
                   const std::vector<std::string>& parameters, bool last)
{
  source << "void " << function << "(";
  header << "extern void " << function << "(";
  for (const std::string& piece : parameters) {
    source << piece;
    header << piece;
  }
  source << ")" << std::endl;
  header << ");" << std::endl;
  if (!last) header << std::endl;
}

const std::string kRuler = "//" + std::string(84, '.');

void put_banner(std::ostream& os, const char* title)
{
  os << kRuler << std::endl << title << std::endl << kRuler << std::endl << std::endl;
}

// The get and set property p of the field f. Output properties compare with
// two blanks after "!=" and assign one blank further left.
void put_property(std::ostream& os, const std::string& p, const std::string& f, bool output)
{
  os << " public bool " << p << std::endl;
  os << " {" << std::endl;
  os << std::endl;
  os << "   get {" << std::endl;
  os << "   return " << f << ";" << std::endl;
  os << std::endl;
  os << "      }" << std::endl;
  os << std::endl;
  os << "   set {" << std::endl;
  os << (output ? "     if (value !=  " : "     if (value != ") << f << "){" << std::endl;
  os << (output ? "       " : "        ") << f << " = value;" << std::endl;
  os << std::endl;
  os << "      }" << std::endl;
  os << "    }" << std::endl;
  os << "  }" << std::endl;
  os << std::endl;
}

// C# has no conversion from int to bool: a constant is written as a
// Boolean literal.
void put_csharp_expression(std::ostream& os, const QBM& q, const bdd& f, int method)
{
  bddpp_manager* m = q.manager;
  if (m->Bdd_is_tautology(f, 1))
    os << "true";
  else if (m->Bdd_is_tautology(f, 0))
    os << "false";
  else
    put_expression(os, q, f, " ", method);
}

}  // namespace

void QBM::c_put(std::ostream& source, std::ostream& header, int method) const
{
  const int S = state_variables_number;
  const std::string p = name + "_";
  const std::vector<std::string> parameters = c_parameter_pieces(*this);

  if (S > 0) {
    source << "int " << p << "X" << state_variables[0];
    for (int v = 1; v < S; v++)
      source << "," << std::endl << "    " << p << "X" << state_variables[v];
    for (int v = 0; v < S; v++)
      source << "," << std::endl << "    " << p << "X" << state_variables[v] << "next";
    source << ";" << std::endl << std::endl;
  }

  put_prototype(source, header, p + "reset_automaton", parameters, false);
  source << "{" << std::endl;
  for (int v = 0; v < S; v++)
    source << "  " << p << "X" << state_variables[v] << "= "
           << (variable_initialy_false(v) ? "0" : "!0") << ";" << std::endl;
  source << "}" << std::endl << std::endl;

  put_prototype(source, header, p + "automaton", parameters, true);
  source << "{" << std::endl;
  for (int v = 0; v < S; v++) {
    source << "  " << p << "X" << state_variables[v] << "next= ";
    put_expression(source, *this, next_state_function(*this, v, method), p, method);
    source << ";" << std::endl;
  }
  source << std::endl;
  for (int a = 0; a < actions_number; a++) {
    source << "  *" << p << actions[a] << "= ";
    put_expression(source, *this, emissions[a], p, method);
    source << ";" << std::endl;
  }
  source << std::endl;
  for (int v = 0; v < S; v++)
    source << "  " << p << "X" << state_variables[v] << "= " << p << "X" << state_variables[v]
           << "next;" << std::endl;
  source << "}" << std::endl << std::endl;
}

void QBM::CSHARP_put(std::ostream& os, int method) const
{
  const int S = state_variables_number;

  put_banner(os, "// Libraries :");
  os << " using System; " << std::endl;
  put_banner(os, "// Class :");
  os << " public class " << name << std::endl;
  os << " {" << std::endl;
  put_banner(os, "// private attributs:");

  os << "// private input variables :" << std::endl << std::endl;
  if (inputs_number > 0) {
    for (int i = 0; i < inputs_number; i++)
      os << "private bool " << inputs[i].name << ";" << std::endl;
    os << std::endl << std::endl << std::endl;
  } else {
    os << "// No inputs ..." << std::endl << std::endl << std::endl;
  }
  os << "// get & set methods for inputs from the FSM inputs :" << std::endl << std::endl;
  for (int i = 0; i < inputs_number; i++)
    put_property(os, "P_" + inputs[i].name, inputs[i].name, false);
  os << std::endl << std::endl;

  os << "// private output variables :" << std::endl;
  if (actions_number > 0) {
    for (int a = 0; a < actions_number; a++)
      os << "private bool " << actions[a] << ";" << std::endl;
    os << std::endl << std::endl << std::endl;
  } else {
    os << "// No output ..." << std::endl << std::endl << std::endl;
  }

  os << "// private registers variables :" << std::endl << std::endl;
  if (S > 0) {
    os << "private bool X" << state_variables[0];
    for (int v = 1; v < S; v++) os << "," << std::endl << "   X" << state_variables[v];
    for (int v = 0; v < S; v++) os << "," << std::endl << "   X" << state_variables[v] << "next";
    os << ";" << std::endl << std::endl;
  }
  os << std::endl << std::endl;

  put_banner(os, "//The constructor :");
  os << "public " << name << "()" << std::endl;
  os << "{" << std::endl << std::endl;
  os << "  Reset_Automaton();" << std::endl << std::endl;
  os << "}" << std::endl << std::endl;

  put_banner(os, "//The methods :");
  os << "// get & set methods for outputs from the FSM inputs :" << std::endl << std::endl;
  for (int a = 0; a < actions_number; a++) put_property(os, "GS_" + actions[a], actions[a], true);
  os << std::endl << std::endl;

  os << "// Initialisation of the automaton:" << std::endl << std::endl;
  os << " private void Reset_Automaton()" << std::endl;
  os << " {" << std::endl << std::endl;
  os << "  Reset_Inputs();" << std::endl;
  os << "  Reset_Outputs();" << std::endl;
  os << "  Reset_Registers();" << std::endl << std::endl;
  os << " }" << std::endl << std::endl;

  os << "// Initialisation methods of the automaton boolean inputs:" << std::endl << std::endl;
  os << " private void Reset_Inputs()" << std::endl;
  os << " {" << std::endl << std::endl;
  for (int i = 0; i < inputs_number; i++)
    os << "   " << inputs[i].name << " = false;" << std::endl << std::endl;
  os << " }" << std::endl << std::endl;

  os << "// Initialisation methods of the automaton boolean outputs:" << std::endl << std::endl;
  os << " private void Reset_Outputs()" << std::endl;
  os << " {" << std::endl << std::endl;
  for (int a = 0; a < actions_number; a++)
    os << "   " << actions[a] << " = false;" << std::endl << std::endl;
  os << " }" << std::endl << std::endl;

  os << "// Initialisation methods of the automaton boolean registers:" << std::endl << std::endl;
  os << " private void Reset_Registers()" << std::endl;
  os << " {" << std::endl << std::endl;
  for (int v = 0; v < S; v++)
    os << "  X" << state_variables[v] << " = " << (variable_initialy_false(v) ? "false" : "!false")
       << ";" << std::endl
       << std::endl;
  os << " }" << std::endl << std::endl;

  os << "// FSM Transition methods:" << std::endl << std::endl;
  os << "public void Automaton()" << std::endl;
  os << " {" << std::endl << std::endl;
  os << "  React();" << std::endl;
  os << "  Next();" << std::endl;
  os << "  Reset_Inputs();" << std::endl << std::endl;
  os << " }" << std::endl << std::endl;

  os << "// Next state method computing:" << std::endl << std::endl;
  os << "private void  React()" << std::endl;
  os << " {" << std::endl << std::endl;
  for (int v = 0; v < S; v++) {
    os << "  X" << state_variables[v] << "next = ";
    put_csharp_expression(os, *this, next_state_function(*this, v, method), method);
    os << ";" << std::endl;
  }
  os << std::endl << std::endl;
  for (int a = 0; a < actions_number; a++) {
    os << "   " << actions[a] << " = ";
    put_csharp_expression(os, *this, emissions[a], method);
    os << ";" << std::endl << std::endl;
  }
  os << " }" << std::endl << std::endl;

  os << "// Changing method X=Xnext" << std::endl << std::endl;
  os << "private void Next()" << std::endl;
  os << " {" << std::endl << std::endl;
  for (int v = 0; v < S; v++)
    os << "  X" << state_variables[v] << " = X" << state_variables[v] << "next;" << std::endl
       << std::endl;
  os << "   }" << std::endl << std::endl;
  os << "}" << std::endl;
}
