// Three text forms of a QBM automaton: the RQ module text, a LaTeX article
// and the French documentation text.
#include <ostream>
#include <string>

#include "codegen/codegen_common.h"
#include "qbm/QBM.h"
#include "util/Stringpp.h"

namespace {

// Yields the register's reset digit for the RQ, LaTeX and documentation forms: "0" when
// variable_initialy_false answers anything nonzero, "1" otherwise.
const char* initial_digit(const QBM& q, int v)
{
  return q.variable_initialy_false(v) ? "0" : "1";
}

// Builds the next-state function by passing force1 and force0 to Bdd_simplify3 with the caller's
// method. The sync and VHDL writers build the same expression, so every form prints the same
// equation for a given method.
bdd next_state_function(const QBM& q, int v, int method)
{
  return q.manager->Bdd_simplify3(q.force1[v], q.force0[v], method);
}

// Joins the first n names with ", " and adds no trailing separator. For example, {"a", "b", "c"}
// gives "a, b, c", and n of 0 writes nothing.
void put_names(std::ostream& os, const std::string* names, int n)
{
  for (int k = 0; k < n; k++) os << (k ? ", " : "") << names[k];
}

// Does the same join for the inputs' name fields. The inputs are records that also carry a type,
// so put_names cannot take them.
void put_input_names(std::ostream& os, const QBM& q)
{
  for (int i = 0; i < q.inputs_number; i++) os << (i ? ", " : "") << q.inputs[i].name;
}

// Plain-text conditions of the RQ and documentation forms.
void put_sop(std::ostream& os, const QBM& q, const bdd& f, int method)
{
  // Products are joined by " or " and literals by " and ". A negation is the prefix "not " with an
  // empty closing string, and the text goes straight to os.
  q.manager->Print_sop(" or ", " and ", "not ", "", os, f, method);
}

// A condition in LaTeX math, its names filtered.
std::string latex_sop(const QBM& q, const bdd& f, int method)
{
  // A sum is written with "+", a product with ".", and a negation as \overline{...} closed by "}".
  // The whole printed string, operators included, then goes through latex_String_filter.
  return latex_String_filter(
      q.manager->Print_sop_to_String(" + ", ".", "\\overline{", "}", f, method));
}

const char* latex_type_word(FSM_type_input type)
{
  switch (type) {
    case FSM_type_pure:
      return "-";
    case FSM_type_bool:
      return "bool";
    case FSM_type_integer:
      return "integer";
    default:
      return "???";
  }
}

}  // namespace

// The Input and Output lines are left out when there are none. The Register block and the equation
// blocks are still written, so an automaton without state variables keeps its "Mealy Machine" and
// "Register:" headings.
void QBM::RQ_put(std::ostream& os, int method) const
{
  const int S = state_variables_number;
  os << "module " << name << ":" << std::endl;
  if (inputs_number > 0) {
    os << "Input: ";
    put_input_names(os, *this);
    os << ";" << std::endl;
  }
  if (actions_number > 0) {
    os << "Output: ";
    put_names(os, actions, actions_number);
    os << ";" << std::endl;
  }
  os << std::endl;
  os << "Mealy Machine" << std::endl;
  os << "Register:" << std::endl;
  // Every register but the last ends with "," and the last with ";". For example, Xa initially
  // false and Xb initially true give "  Xa: 0: Xanext," then "  Xb: 1: Xbnext;".
  for (int v = 0; v < S; v++)
    os << "  X" << state_variables[v] << ": " << initial_digit(*this, v) << ": X"
       << state_variables[v] << "next" << (v + 1 < S ? "," : ";") << std::endl;
  os << std::endl;
  for (int v = 0; v < S; v++) {
    os << "  X" << state_variables[v] << "next= ";
    put_sop(os, *this, next_state_function(*this, v, method), method);
    os << ";" << std::endl;
  }
  os << std::endl;
  for (int a = 0; a < actions_number; a++) {
    os << "  " << actions[a] << "= ";
    put_sop(os, *this, emissions[a], method);
    os << ";" << std::endl;
  }
  os << std::endl;
  // Closes the module opened by the "module <name>:" header.
  os << "end" << std::endl << std::endl;
}

// Every name is filtered, the state variables' too: a raw name holding two
// "_" would be a double subscript in math mode.
void QBM::LATEX_put(std::ostream& os, int method) const
{
  const int S = state_variables_number;
  // The \end{center} below closes the environment the title sits in, and this function never opens
  // that environment itself.
  codegen::latex_document_opening(os);
  os << "{\\huge Automate: " << latex_String_filter(name) << "}" << std::endl;
  os << "\\end{center}" << std::endl;

  // Each list section is written only when it has entries, because an itemize without an \item is
  // refused.
  if (inputs_number > 0) {
    os << "\\section{Entr\\'ee(s):} " << std::endl;
    os << "\\begin{itemize}" << std::endl;
    for (int i = 0; i < inputs_number; i++)
      os << "\\item $" << latex_String_filter(inputs[i].name)
         << "$: " << latex_type_word(inputs[i].type) << std::endl;
    os << "\\end{itemize}" << std::endl;
    os << std::endl;
  }

  if (actions_number > 0) {
    os << "\\section{Sortie(s):} " << std::endl;
    os << "\\begin{itemize}" << std::endl;
    for (int a = 0; a < actions_number; a++)
      os << "\\item $" << latex_String_filter(actions[a]) << "$: bool" << std::endl;
    os << "\\end{itemize}" << std::endl;
    os << std::endl;
  }

  if (S > 0) {
    os << "\\section{Bascule(s) D:} " << std::endl;
    os << "\\begin{itemize}" << std::endl;
    // X<v>^+ stands for the value the D flip-flop takes on the clock edge. It is defined by the
    // next block of equations.
    for (int v = 0; v < S; v++) {
      const std::string x = latex_String_filter(state_variables[v]);
      os << "\\item  $X" << x << "$: valeur initiale :$" << initial_digit(*this, v)
         << "$, nouvelle valeur sur front: $X" << x << "^+$" << std::endl;
    }
    os << "\\end{itemize}" << std::endl;
    os << std::endl;

    os << "\\paragraph{\\'Equation(s) d'\\'etat futur associee(s):}" << std::endl;
    os << std::endl;
    os << "\\begin{itemize}" << std::endl;
    for (int v = 0; v < S; v++)
      os << "\\item $X" << latex_String_filter(state_variables[v])
         << "^+ = " << latex_sop(*this, next_state_function(*this, v, method), method) << "$"
         << std::endl;
    os << "\\end{itemize}" << std::endl;

    os << "\\paragraph{construit a partir de:}" << std::endl;
    os << std::endl;
    os << "\\begin{itemize}" << std::endl;
    // The subscripts 1 and 0 mark the force1 and force0 conditions that Bdd_simplify3 combined
    // into X^+ above. Each variable lists force1 first.
    for (int v = 0; v < S; v++) {
      const std::string x = latex_String_filter(state_variables[v]);
      os << "\\item $X" << x << "_1^+ = " << latex_sop(*this, force1[v], method) << "$"
         << std::endl;
      os << "\\item $X" << x << "_0^+ = " << latex_sop(*this, force0[v], method) << "$"
         << std::endl;
    }
    os << "\\end{itemize}" << std::endl;
  }

  // LaTeX refuses a list without an item: without state variables and
  // actions the section stays empty.
  os << "\\section{\\'Equation de(s) variables locale(s) et des sortie(s):}" << std::endl;
  if (S + actions_number > 0) {
    os << "\\begin{itemize}" << std::endl;
    for (int v = 0; v < S; v++) {
      const std::string x = latex_String_filter(state_variables[v]);
      // Equates each local next-state name with the X^+ of the same variable. This ties the two
      // notations used in this document together.
      os << "\\item  $X" << x << "next= X" << x << "^+$" << std::endl;
    }
    for (int a = 0; a < actions_number; a++)
      os << "\\item $" << latex_String_filter(actions[a]) << "= "
         << latex_sop(*this, emissions[a], method) << "$" << std::endl;
    os << "\\end{itemize}" << std::endl;
  }
  os << "\\end{document}" << std::endl << std::endl;
}

void QBM::DOC_put(std::ostream& os, int method) const
{
  const int S = state_variables_number;
  os << "nom de l'automate: \"" << name << "\"" << std::endl << std::endl;

  // A count of zero or below prints the "none" sentence instead of an empty list.
  if (inputs_number <= 0) {
    os << "Aucune Entree ..." << std::endl;
  } else {
    os << "Entree(s) booleenne(s): ";
    put_input_names(os, *this);
    os << std::endl;
  }
  os << std::endl;

  if (actions_number <= 0) {
    os << "Aucune Sortie ..." << std::endl;
  } else {
    os << "Sortie(s) booleenne(s): ";
    put_names(os, actions, actions_number);
    os << std::endl;
  }
  os << std::endl;

  if (S > 0) {
    os << "Variable(s) locale(s): ";
    // Only the first name lacks the leading ", ". For example, Xa and Xb give "Xa, Xb, Xanext,
    // Xbnext", with all next names after all current ones.
    for (int v = 0; v < S; v++) os << (v ? ", X" : "X") << state_variables[v];
    for (int v = 0; v < S; v++) os << ", X" << state_variables[v] << "next";
    os << std::endl << std::endl;
  }

  // This heading is written even without state variables, and the list under it is then empty.
  os << "Bascule(s) D: " << std::endl;
  for (int v = 0; v < S; v++)
    os << "  X" << state_variables[v] << ": valeur initiale :" << initial_digit(*this, v)
       << ", nouvelle valeur sur front: X" << state_variables[v] << "next" << std::endl;
  os << std::endl;

  os << "Equation(s) d'etat futur associee(s):" << std::endl;
  // Each equation is followed by its two sources, next0 from force0 first and then next1 from
  // force1. This is the reverse of the LaTeX order.
  for (int v = 0; v < S; v++) {
    const std::string& x = state_variables[v];
    os << "  X" << x << "next= ";
    put_sop(os, *this, next_state_function(*this, v, method), method);
    os << std::endl;
    os << "   construit a partir de:" << std::endl;
    os << "      X" << x << "next0= ";
    put_sop(os, *this, force0[v], method);
    os << std::endl;
    os << "      X" << x << "next1= ";
    put_sop(os, *this, force1[v], method);
    os << std::endl;
  }
  os << std::endl;

  os << "Emission de(s) sortie(s):" << std::endl;
  for (int a = 0; a < actions_number; a++) {
    os << " " << actions[a] << "= ";
    put_sop(os, *this, emissions[a], method);
    os << std::endl;
  }
  os << std::endl;
  os << "fin de la documentation ..." << std::endl << std::endl;
}
