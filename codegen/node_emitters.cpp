// Node evaluation statements: a function's graph as straight-line code, one
// statement per node, in the array-cell, arrayless, NuSMV-style, VHDL and
// BLIF forms; the VHDL input sampling and reset lines; the VHDL reference of
// a handle.
#include <ostream>
#include <string>

#include "bdd/bddpp.h"
#include "codegen/c_names.h"
#include "codegen/codegen_common.h"
#include "codegen/sync_names.h"
#include "codegen/vhdl_names.h"

using codegen::kind_of;
using codegen::node_kind;
using codegen::node_pass;
using codegen::variable_text;

namespace {

// The strings of the array-cell and arrayless forms. terminal_lead and
// lead stand before the terminal's statement and before every other one;
// naming writes each variable.
struct eval_form {
  std::string const& or_s;
  std::string const& and_s;
  std::string const& not_open;
  std::string const& not_close;
  // Maps a variable's name to the text written for it.
  sop_naming const& naming;
  std::string const& false_value;
  std::string const& end;
  // Used only before the terminal node's statement.
  std::string const& terminal_lead;
  std::string const& lead;
  std::string const& node_prefix;
  bool cells;  // N[k] when true, N_k otherwise
};

std::string reference(eval_form const& f, long id)
{
  // The same node id gives a cell reference N[k] or a plain name N_k, depending on cells.
  return f.cells ? codegen::cell_name(f.node_prefix, id) : codegen::node_name(f.node_prefix, id);
}

void write_eval_statement(bddpp_manager& m, eval_form const& f, std::ostream& os, bdd_node* n)
{
  const std::string own = reference(f, n->global_id) + "= ";
  switch (kind_of(m, n)) {
    case node_kind::terminal:
      // The terminal is written as the negation of false_value. For example, with "!" and "0" it
      // reads "N[k]= !0".
      os << f.terminal_lead << own << f.not_open << f.false_value << f.not_close;
      break;
    case node_kind::variable:
      // A lone-variable node equals its variable, with no child references.
      os << f.lead << own << f.naming(m.Name_var_by_id(n->var_id));
      break;
    case node_kind::general: {
      const std::string x = f.naming(m.Name_var_by_id(n->var_id));
      os << f.lead << own;
      // The then child is always referenced plainly. The else child is negated unless its link
      // type is 1.
      if (n->then_node != nullptr) os << x << f.and_s << reference(f, n->then_node->global_id);
      // The or appears only when both children exist. A node with one child gives a single
      // product.
      if (n->then_node != nullptr && n->else_node != nullptr) os << f.or_s;
      if (n->else_node != nullptr) {
        os << f.not_open << x << f.not_close << f.and_s;
        const std::string e = reference(f, n->else_node->global_id);
        // Example in the C form: "  N[5]= a && N[3] || !a && !N[4];" when the else link is not 1.
        // Because not_close is empty, the negation is only the prefix "!".
        if (n->else_link_type == 1)
          os << e;
        else
          os << f.not_open << e << f.not_close;
      }
      break;
    }
  }
  // The end string and a newline close every statement, the terminal's included.
  os << f.end << "\n";
}

void eval_pass(bddpp_manager& m, eval_form const& f, std::ostream& os, bdd_node* node)
{
  // node_pass chooses which nodes are visited and in what order. Here each visited node gets
  // exactly one statement.
  node_pass(m, node, [&](bdd_node* n) { write_eval_statement(m, f, os, n); });
}

const std::string kThree = "   ";
const std::string kTwo = "  ";

}  // namespace

// ---------------------------------------------------------------------------
// Array-cell and arrayless forms

namespace {

// Each name between prefix and suffix.
sop_naming affixed(std::string const& var_prefix, std::string const& var_suffix)
{
  // The returned naming holds references to both strings, so it may only be called while they
  // live. Each caller here uses it before returning.
  return [&var_prefix, &var_suffix](std::string const& name) {
    return var_prefix + name + var_suffix;
  };
}

}  // namespace

void bddpp_manager::Print_node_for_eval(std::string const& or_s, std::string const& and_s,
                                        std::string const& not_open, std::string const& not_close,
                                        std::string const& var_prefix,
                                        std::string const& var_suffix,
                                        std::string const& false_value, std::string const& end,
                                        std::string const& node_prefix, std::ostream& os,
                                        bdd_node* node)
{
  const sop_naming naming = affixed(var_prefix, var_suffix);
  // Three blanks lead the terminal and two lead every other statement. Nodes are array cells.
  eval_form f{or_s, and_s,  not_open, not_close,   naming, false_value,
              end,  kThree, kTwo,     node_prefix, true};
  eval_pass(*this, f, os, node);
}

void bddpp_manager::Print_node_for_eval(std::string const& or_s, std::string const& and_s,
                                        std::string const& not_open, std::string const& not_close,
                                        std::string const& var_prefix,
                                        std::string const& var_suffix,
                                        std::string const& false_value, std::string const& end,
                                        std::string const& lead, std::string const& node_prefix,
                                        std::ostream& os, bdd_node* node)
{
  const sop_naming naming = affixed(var_prefix, var_suffix);
  // One caller-given lead stands before every statement, the terminal's included.
  eval_form f{or_s, and_s, not_open, not_close,   naming, false_value,
              end,  lead,  lead,     node_prefix, true};
  eval_pass(*this, f, os, node);
}

void codegen::c_node_statements(bddpp_manager& m, c_naming const& naming,
                                std::string const& false_value, std::string const& terminal_lead,
                                std::string const& lead, std::string const& node_prefix,
                                std::ostream& os, bdd_node* node)
{
  // The C form: "||", "&&" and "!" with no closing text. The statement ends in ";".
  static const std::string or_s = " || ", and_s = " && ", not_open = "!", none, end = ";";
  eval_form f{or_s, and_s,         not_open, none,        naming, false_value,
              end,  terminal_lead, lead,     node_prefix, true};
  eval_pass(m, f, os, node);
}

void codegen::lustre_node_statements(bddpp_manager& m, sync_naming const& naming,
                                     std::string const& node_prefix, bool cells, std::ostream& os,
                                     bdd_node* node)
{
  static const std::string or_s = " or ", and_s = " and ", not_open = "not ", none,
                           false_value = "false", end = ";";
  // Whether nodes are cells or plain names is left to the caller.
  eval_form f{or_s, and_s,  not_open, none,        naming, false_value,
              end,  kThree, kTwo,     node_prefix, cells};
  eval_pass(m, f, os, node);
}

void bddpp_manager::Print_node_for_eval_arrayless(
    std::string const& or_s, std::string const& and_s, std::string const& not_open,
    std::string const& not_close, std::string const& var_prefix, std::string const& var_suffix,
    std::string const& false_value, std::string const& end, std::string const& node_prefix,
    std::ostream& os, bdd_node* node)
{
  const sop_naming naming = affixed(var_prefix, var_suffix);
  eval_form f{or_s, and_s,  not_open, not_close,   naming, false_value,
              end,  kThree, kTwo,     node_prefix, false};
  eval_pass(*this, f, os, node);
}

void bddpp_manager::Print_node_for_eval_arrayless(
    std::string const& or_s, std::string const& and_s, std::string const& not_open,
    std::string const& not_close, std::string const& var_prefix, std::string const& var_suffix,
    std::string const& false_value, std::string const& end, std::string const& lead,
    std::string const& node_prefix, std::ostream& os, bdd_node* node)
{
  const sop_naming naming = affixed(var_prefix, var_suffix);
  eval_form f{or_s, and_s, not_open, not_close,   naming, false_value,
              end,  lead,  lead,     node_prefix, false};
  eval_pass(*this, f, os, node);
}

// ---------------------------------------------------------------------------
// NuSMV-style definitions

void bddpp_manager::Print_node_for_eval_NUSMV(std::string const& var_prefix,
                                              std::string const& var_suffix,
                                              std::string const& lead,
                                              std::string const& node_prefix, std::ostream& os,
                                              bdd_node* node)
{
  node_pass(*this, node, [&](bdd_node* n) {
    os << lead << codegen::node_name(node_prefix, n->global_id) << ":= ";
    switch (kind_of(*this, n)) {
      case node_kind::terminal:
        // Unlike the eval forms, the terminal here is the literal TRUE rather than a negated false
        // value.
        os << "TRUE";
        break;
      case node_kind::variable:
        os << variable_text(*this, n, var_prefix, var_suffix);
        break;
      case node_kind::general: {
        const std::string x = variable_text(*this, n, var_prefix, var_suffix);
        if (n->then_node != nullptr)
          os << x << " & " << codegen::node_name(node_prefix, n->then_node->global_id);
        if (n->then_node != nullptr && n->else_node != nullptr) os << " | ";
        if (n->else_node != nullptr)
          os << "!" << x << " & " << (n->else_link_type == 1 ? "" : "!")
             << codegen::node_name(node_prefix, n->else_node->global_id);
        break;
      }
    }
    os << ";\n";
  });
}

// ---------------------------------------------------------------------------
// VHDL node signals, input sampling and reset lines, node reference

void codegen::vhdl_node_statements(bddpp_manager& m, vhdl_naming const& naming,
                                   std::string const& node_prefix, std::ostream& os, bdd_node* node)
{
  node_pass(m, node, [&](bdd_node* n) {
    // Six blanks lead each signal assignment. The terminal drives '1'.
    os << codegen::blanks(6) << codegen::signal_name(node_prefix, n->global_id) << " <= ";
    switch (kind_of(m, n)) {
      case node_kind::terminal:
        os << "'1'";
        break;
      case node_kind::variable:
        os << naming(m.Name_var_by_id(n->var_id));
        break;
      case node_kind::general: {
        const std::string x = naming(m.Name_var_by_id(n->var_id));
        if (n->then_node != nullptr)
          os << "(" << x << " and " << codegen::signal_name(node_prefix, n->then_node->global_id)
             << ")";
        if (n->then_node != nullptr && n->else_node != nullptr) os << " or ";
        if (n->else_node != nullptr)
          os << "(not " << x << " and " << (n->else_link_type == 1 ? "" : "not ")
             << codegen::signal_name(node_prefix, n->else_node->global_id) << ")";
        break;
      }
    }
    os << ";\n";
  });
}

namespace {

// The name in its VHDL spelling, between prefix and suffix (which may make
// a selected name, "r.x", or an attribute).
codegen::vhdl_naming framed(std::string const& var_prefix, std::string const& var_suffix)
{
  return [&var_prefix, &var_suffix](std::string const& name) {
    return var_prefix + vhdl_identifier(name) + var_suffix;
  };
}

// Calls line(node) for the variable node of every variable named `name`.
// A variable has exactly one variable node, kept in the variable table: no
// walk of the unique table is needed to find it.
template <class Line>
void for_variable_nodes_named(bddpp_manager& m, std::string const& name, Line&& line)
{
  // Without a node map nothing is called.
  if (m.node_map == nullptr) return;
  for (long id = 0; id < m.var_number; id++) {
    bdd_node* n = m.var_nodes[id];
    // Every variable id is checked, so several variables sharing one name each get a call.
    if (n != nullptr && m.var_names[id] == name && kind_of(m, n) == node_kind::variable) line(n);
  }
}

}  // namespace

void bddpp_manager::Print_node_for_eval_VHDL(std::string const& var_prefix,
                                             std::string const& var_suffix,
                                             std::string const& node_prefix, std::ostream& os,
                                             bdd_node* node)
{
  codegen::vhdl_node_statements(*this, framed(var_prefix, var_suffix), node_prefix, os, node);
}

void codegen::vhdl_input_sampling(bddpp_manager& m, vhdl_naming const& naming,
                                  std::string const& node_prefix, std::ostream& os,
                                  std::string const& name)
{
  for_variable_nodes_named(m, name, [&](bdd_node* n) {
    // Each sampled node is marked, and the mark stays set after this call.
    n->mark = 1;
    os << codegen::blanks(6) << codegen::signal_name(node_prefix, n->global_id)
       << " <= " << naming(name) << ";\n";
  });
}

void bddpp_manager::Print_node_for_eval_VHDL_input(std::string const& var_prefix,
                                                   std::string const& var_suffix,
                                                   std::string const& node_prefix, std::ostream& os,
                                                   std::string const& name)
{
  codegen::vhdl_input_sampling(*this, framed(var_prefix, var_suffix), node_prefix, os, name);
}

void bddpp_manager::Print_node_for_eval_VHDL_reset_input(std::string const& node_prefix,
                                                         std::ostream& os, std::string const& name)
{
  for_variable_nodes_named(*this, name, [&](bdd_node* n) {
    // The same variable nodes as the sampling lines, driven to '0'. No node is marked here.
    os << codegen::blanks(6) << codegen::signal_name(node_prefix, n->global_id) << " <= '0';\n";
  });
}

std::string bdd::vhdl_node_name(std::string const& node_prefix) const
{
  // An empty handle names no node.
  if (node_ptr == nullptr) return "";
  // A link of -1 makes the reference a negated signal.
  return (link == -1 ? "not " : "") + codegen::signal_name(node_prefix, node_ptr->global_id);
}

// ---------------------------------------------------------------------------
// BLIF node covers

void bddpp_manager::Print_node_for_eval_BLIF(std::string const& var_prefix,
                                             std::string const& var_suffix,
                                             std::string const& node_prefix, std::ostream& os,
                                             bdd_node* node)
{
  node_pass(*this, node, [&](bdd_node* n) {
    const std::string own = codegen::node_name(node_prefix, n->global_id);
    switch (kind_of(*this, n)) {
      case node_kind::terminal:
        // A cover with no inputs and the single row "1": the constant 1.
        os << ".names " << own << "\n1\n";
        break;
      case node_kind::variable:
        // A buffer: the output is 1 exactly when the variable is 1.
        os << ".names " << variable_text(*this, n, var_prefix, var_suffix) << " " << own
           << "\n1 1\n";
        break;
      case node_kind::general:
        // A node without both children is no multiplexer: its cover is left out.
        if (n->then_node == nullptr || n->else_node == nullptr) break;
        // A multiplexer over the inputs (x, then, else). The row "11- 1" passes the then child
        // when x is 1. The row "0-1 1" passes the else child when x is 0, or "0-0 1" passes its
        // complement when the else link type is not 1.
        os << ".names " << variable_text(*this, n, var_prefix, var_suffix) << " "
           << codegen::node_name(node_prefix, n->then_node->global_id) << " "
           << codegen::node_name(node_prefix, n->else_node->global_id) << " " << own
           << "\n11- 1\n0-" << (n->else_link_type == 1 ? "1" : "0") << " 1\n";
        break;
    }
    // The blank line is written even for a general node whose cover was left out.
    os << "\n";
  });
}
