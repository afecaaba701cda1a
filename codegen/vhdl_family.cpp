// VHDL and SystemC: a wood as one clocked process (reset, input sampling on
// the rising edge, registers on the falling edge) followed by the node signal
// assignments of its equations; a wood as SystemC signal assignments.
#include <ostream>
#include <set>
#include <string>

#include "codegen/c_names.h"
#include "codegen/codegen_common.h"
#include "codegen/vhdl_names.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"

// ---------------------------------------------------------------------------
// VHDL

namespace {

// Writes one equation as VHDL concurrent statements, or nothing when the expression has no
// members. Three cases are tested in order: a registered output, a function that is a single
// variable, and the general case.
void vhdl_equation(std::ostream& os, Bddexpression const& e, std::string const& node_prefix,
                   std::list<std::string> const& registered_outputs,
                   codegen::vhdl_naming const& naming)
{
  if (!codegen::has_members(e)) return;
  bddpp_manager* m = codegen::manager_of(e);
  const std::string x = codegen::defined_name(e);
  // A registered output takes its value in the process, from its root signal.
  if (codegen::name_in(registered_outputs, x)) {
    // The node statements are still written, so the root signal that vhdl_process assigns to the
    // port on the falling edge exists. A comment line stands where the assignment would be.
    // Because this case is tested first, a registered output that is a single variable also goes
    // through the node table.
    codegen::vhdl_node_statements(*m, naming, node_prefix, os, e.bddexp.node_ptr);
    os << codegen::blanks(6) << "-- final output evaluation of " << x << " in process";
    return;
  }
  // A function that is exactly one variable needs no node statements: the target is assigned that
  // variable directly.
  if (m->Bdd_is_var(e.bddexp)) {
    os << codegen::blanks(6) << naming(x) << " <= " << naming(m->Name_var_by_bdd(e.bddexp)) << ";";
    return;
  }
  codegen::vhdl_node_statements(*m, naming, node_prefix, os, e.bddexp.node_ptr);
  // A link of -1 makes the target the negation of the root signal. For example, root id 7 with
  // link -1 gives the target, then <= not, then the signal named from node_prefix and 7.
  os << codegen::blanks(6) << naming(x) << (e.bddexp.link == -1 ? " <= not " : " <= ")
     << codegen::signal_name(node_prefix, e.bddexp.node_ptr->global_id) << ";";
}

}  // namespace

void Bddexpression::put_vhdl(std::ostream& os, std::string const& node_prefix,
                             std::list<std::string> const& registered_outputs) const
{
  if (!codegen::has_members(*this)) return;
  // Spelt as the whole wood's text spells it.
  const vhdl_spelling spell = codegen::vhdl_wood_spelling(*wood, node_prefix);
  // The lambda holds spell by reference; it is used only within this call, while spell is still
  // alive.
  vhdl_equation(os, *this, node_prefix, registered_outputs,
                [&spell](std::string const& v) { return spell(v); });
}

// Every variable name of the wood's manager is collected, or none without a manager. reset, clk
// and node_prefix are passed beside them, so no variable is spelt like those ports or the node
// table.
vhdl_spelling codegen::vhdl_wood_spelling(Bddexpressionwood const& w,
                                          std::string const& node_prefix)
{
  std::set<std::string> variables;
  bddpp_manager* m = w.bdd_manager;
  for (long i = 0; m != nullptr && i < m->var_number; i++)
    variables.insert(m->Name_var_by_index(i));
  return vhdl_spelling(variables, {"reset", "clk", node_prefix});
}

// Writes a process sensitive to reset and clk. While reset is '0', each registered output port is
// set to '0', the reset lines run and each input's node is reset. On the rising edge each input is
// sampled. On the falling edge each registered output port takes its root node signal and the
// update lines run. The equations follow the process in earliest order.
void codegen::vhdl_process(std::ostream& os, Bddexpressionwood const& w,
                           std::string const& node_prefix, std::list<std::string> const& inputs,
                           std::list<std::string> const& registered_outputs,
                           std::list<std::string> const& reset_lines,
                           std::list<std::string> const& update_lines, vhdl_naming const& ports,
                           vhdl_naming const& naming)
{
  // Nothing at all is written unless begin_node_table accepts the wood.
  if (!codegen::begin_node_table(w)) return;
  bddpp_manager* m = w.bdd_manager;
  os << "process (reset,clk)\n"
     << "begin\n"
     << "  if (reset = '0') then \n";
  for (std::string const& o : registered_outputs) os << "    " << ports(o) << " <= '0';\n";
  for (std::string const& l : reset_lines) os << "    " << l << ";\n";
  for (std::string const& x : inputs) m->Print_node_for_eval_VHDL_reset_input(node_prefix, os, x);
  os << "  elsif ( clk'event and clk='1') then \n";
  // Sampling marks each input's variable node: no node statement assigns it.
  for (std::string const& x : inputs) vhdl_input_sampling(*m, ports, node_prefix, os, x);
  os << "  elsif ( clk'event and clk='0') then \n";
  // Slots are walked by variable index: empty slots are skipped, and only names listed in
  // registered_outputs are assigned here.
  for (long i = 0; i < w.nb_bdd_vars; i++) {
    Bddexpression const* e = w.exp_table[i];
    if (e == nullptr) continue;
    const std::string name = m->Name_var_by_index(i);
    if (codegen::name_in(registered_outputs, name))
      os << codegen::blanks(6) << ports(name) << " <= " << e->bddexp.vhdl_node_name(node_prefix)
         << ";\n";
  }
  for (std::string const& u : update_lines) os << "    " << u << ";\n";
  os << "   end if;\n"
     << "end process;\n"
     << "\n"
     << "-- actualisation\n";
  codegen::for_each_in_earliest_order(w, [&](Bddexpression& e, long) {
    vhdl_equation(os, e, node_prefix, registered_outputs, naming);
    os << "\n";
  });
}

void Bddexpressionwood::Put_vhdl(std::ostream& os, std::string const& node_prefix,
                                 std::list<std::string> const& inputs,
                                 std::list<std::string> const& registered_outputs,
                                 std::list<std::string> const& reset_lines,
                                 std::list<std::string> const& update_lines) const
{
  const vhdl_spelling spell = codegen::vhdl_wood_spelling(*this, node_prefix);
  const codegen::vhdl_naming naming = [&spell](std::string const& v) { return spell(v); };
  // Ports and logic get the same naming here; vhdl_process takes them as two parameters, so other
  // callers can spell ports apart.
  codegen::vhdl_process(os, *this, node_prefix, inputs, registered_outputs, reset_lines,
                        update_lines, naming, naming);
}

// ---------------------------------------------------------------------------
// SystemC

namespace {

// Writes the target, then =, then the sum of products with the C++ operators ||, && and !. An
// expression without members writes nothing.
void systemc_equation(std::ostream& os, Bddexpression const& e, int method,
                      codegen::c_naming const& naming)
{
  if (!codegen::has_members(e)) return;
  // An assignment: C++ would read "<=" as a comparison.
  os << naming(codegen::defined_name(e)) << " = "
     << named_sop_text(*codegen::manager_of(e), naming, " || ", " && ", "! ", e.bddexp, method)
     << ";";
}

}  // namespace

void Bddexpression::put_systemc(std::ostream& os, int method) const
{
  if (!codegen::has_members(*this)) return;
  // The naming is taken from the manager's variables for SystemC, with no further names to keep
  // apart.
  systemc_equation(os, *this, method,
                   codegen::manager_naming(codegen::manager_of(*this), c_language::systemc, {}));
}

void codegen::systemc_wood(std::ostream& os, Bddexpressionwood const& w, int method,
                           c_naming const& naming)
{
  codegen::for_each_in_earliest_order(w, [&](Bddexpression& e, long) {
    // Each equation is indented by four blanks and ends with a newline, even when it wrote
    // nothing.
    os << codegen::blanks(4);
    systemc_equation(os, e, method, naming);
    os << "\n";
  });
}

void Bddexpressionwood::Put_systemc(std::ostream& os, int method) const
{
  codegen::systemc_wood(os, *this, method,
                        codegen::manager_naming(bdd_manager, c_language::systemc, {}));
}
