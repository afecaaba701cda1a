// French dump of a QBM automaton and the one-line transition printers.
#include <ostream>

#include "qbm/QBM.h"
#include "util/list_templates.h"

// Products are joined by "+ " and literals by ".", and a negated literal is written behind "!".
std::string QBM::my_bddtoa(bdd f) const
{
  return manager->Print_sop_to_String("+ ", ".", "!", "", f, 1);
}

namespace {

// A transition without owner, or a condition of no manager of its owner,
// has no text: "?" stands for it.
std::string condition_text(QBM const* owner, const bdd& f)
{
  // The manager test keeps a node of another manager from being written with this automaton's
  // variable names.
  if (owner == nullptr || f.manager != owner->manager) return "?";
  return owner->my_bddtoa(f);
}

void put_conditions(std::ostream& os, QBM const* owner, const bdd* cond_actions)
{
  // With no owner there is no action array to walk; otherwise cond_actions is read for
  // actions_number entries, the size that copy_conditions gives every owned transition.
  if (owner == nullptr) return;
  for (int a = 0; a < owner->actions_number; a++)
    os << a << "--> " << condition_text(owner, cond_actions[a]) << " ";
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const QBM& q)
{
  bddpp_manager* m = q.manager;
  os << "NOM: " << q.name << std::endl << std::endl;
  os << "nombre d'entrees: " << q.inputs_number << std::endl << std::endl;
  os << "table des entrees" << std::endl << "n  (type,nom)" << std::endl;
  for (int i = 0; i < q.inputs_number; i++) os << i << " " << q.inputs[i] << std::endl;
  os << std::endl;

  os << "nombre de variables d'etat: " << q.state_variables_number << std::endl << std::endl;
  os << "table des variables d'etat" << std::endl << "n  nom" << std::endl;
  for (int v = 0; v < q.state_variables_number; v++)
    os << v << ": " << q.state_variables[v] << std::endl;
  os << std::endl;
  os.flush();

  os << "table des BDDs de base" << std::endl << "n  nom" << std::endl;
  // Every variable of the manager, in index order: the current state variables from 0, their next
  // forms from state_variables_number, and the inputs from twice that.
  for (long i = 0; i < m->var_number; i++) os << i << ": " << m->Name_var_by_index(i) << std::endl;
  os << std::endl;
  os.flush();

  os << "nombre d'actions: " << q.actions_number << std::endl << "n  nom" << std::endl;
  for (int a = 0; a < q.actions_number; a++) os << a << ": " << q.actions[a] << std::endl;
  os << std::endl << "etat initial: " << std::endl;
  // Indices 0 to state_variables_number - 1 are the current state variables, so their manager
  // names head each line; any result of variable_initialy_true other than 1 prints 0.
  for (int v = 0; v < q.state_variables_number; v++)
    os << m->Name_var_by_index(v) << "= " << (q.variable_initialy_true(v) == 1 ? "1 " : "0 ")
       << std::endl;
  os << std::endl << std::endl;
  os.flush();

  // force0[v] is the OR of the conditions of every step that sets v to 0, and force1[v] of every
  // step that sets it to 1, as add_forces builds them.
  os << "table des BDDs de forcage a 0" << std::endl << "n  expression" << std::endl;
  for (int v = 0; v < q.state_variables_number; v++)
    os << v << ": " << q.my_bddtoa(q.force0[v]) << std::endl;
  os << std::endl << "table des BDDs de forcage a 1" << std::endl << "n  expression" << std::endl;
  for (int v = 0; v < q.state_variables_number; v++)
    os << v << ": " << q.my_bddtoa(q.force1[v]) << std::endl;
  os << std::endl
     << "table des BDDs des emissions d'actions" << std::endl
     << "n  expression" << std::endl;
  // emissions[a] is the condition under which action a is emitted.
  for (int a = 0; a < q.actions_number; a++)
    os << a << ": " << q.my_bddtoa(q.emissions[a]) << std::endl;
  return os;
}

std::ostream& operator<<(std::ostream& os, const QBM_real_transition& t)
{
  // The two printers differ only in the type of initial and final, a state code here.
  os << "[ initial: " << t.initial << ", final:" << t.final
     << ", cond: " << condition_text(t.owner, t.cond) << ", cond actions : ";
  put_conditions(os, t.owner, t.cond_actions);
  os << "]" << std::endl;
  return os;
}

std::ostream& operator<<(std::ostream& os, const QBM_transition& t)
{
  // Here initial and final are sets of state variables.
  os << "[ initial: " << t.initial << ", final:" << t.final
     << ", cond: " << condition_text(t.owner, t.cond) << ", cond actions : ";
  put_conditions(os, t.owner, t.cond_actions);
  os << "]" << std::endl;
  return os;
}
