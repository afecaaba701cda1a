/*
 * Builds, copies and edits one equation of a wood. An equation has a left-member variable bddvar
 * and either a function bddexp (abstraction 0) or an abstract definition named by expdef
 * (abstraction 1). Constructors that receive a wood register the equation there through
 * register_in_wood, which also stores its late date in the wood's latedates table at the
 * variable's slot; early date, weight and user type stay in the object. Function edits go through
 * replace_function, which keeps the wood's down_var_dependances fan-out sets in step with
 * var_dependances and marks the wood's dates outdated. Copies across woods rebuild the BDD handles
 * in the target manager when the managers differ.
 */
#include "expression/Bddexpression.h"

#include <ostream>

#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"

namespace {

bool has_node(bdd const& f)
{
  // A handle counts as present only when it has both a manager and a node.
  return f.manager != nullptr && f.node() != nullptr;
}

bddpp_manager* manager_of(Bddexpressionwood* w)
{
  return w != nullptr ? w->bdd_manager : nullptr;
}

// Prints two diagnostic lines; callers return its void result so that the method stops there.
void no_wood(char const* where)
{
  diag_line(std::string("In Bddexpression::") + where + "(): ");
  diag_line("   no wood defined! Aborted  ...");
}

}  // namespace

// ---------------------------------------------------------------- constructors

Bddexpression::Bddexpression() : wood(nullptr), abstraction(1), w(1), earlydate(0), usertype(0) {}

// Keeps the default abstract state with empty handles and does not register with wd.
Bddexpression::Bddexpression(Bddexpressionwood* wd)
    : wood(wd), abstraction(1), w(1), earlydate(0), usertype(0)
{
}

Bddexpression::Bddexpression(std::string nm, Bddexpressionwood* wd, bdd var, bdd e, long early,
                             long late)
    : Bddexpression(nm, wd, var, e, early, late, 0)
{
}

// Without a wood the object stays abstract with empty handles. Otherwise it becomes concrete with
// function e and registers with a null readers set.
Bddexpression::Bddexpression(std::string nm, Bddexpressionwood* wd, bdd var, bdd e, long early,
                             long late, int ut)
    : wood(wd), name(nm), abstraction(1), w(1), earlydate(early), usertype(ut)
{
  if (wood == nullptr) return;
  abstraction = 0;
  bddvar = var;
  bddexp = e;
  register_in_wood(nullptr, late);
}

// A non-empty def keeps the equation abstract and leaves bddexp empty, so register_in_wood hands
// it to learn_abstract_expression. An empty def makes it concrete with function e.
Bddexpression::Bddexpression(std::string nm, Bddexpressionwood* wd, bdd var, bdd e, std::string def,
                             long early, long late, int ut)
    : wood(wd), name(nm), abstraction(1), expdef(def), w(1), earlydate(early), usertype(ut)
{
  if (wood == nullptr) return;
  bddvar = var;
  if (expdef.empty()) {
    abstraction = 0;
    bddexp = e;
  }
  register_in_wood(nullptr, late);
}

Bddexpression::Bddexpression(Bddexpressionwood* wd, bdd var, bdd e, long early, long late)
    : wood(wd), abstraction(1), w(1), earlydate(early), usertype(0)
{
  if (wood == nullptr) return;
  // The name is taken from the manager's name for var, and stays empty without a manager.
  if (wood->bdd_manager != nullptr) name = wood->bdd_manager->Name_var_by_bdd(var);
  abstraction = 0;
  bddvar = var;
  bddexp = e;
  register_in_wood(nullptr, late);
}

Bddexpression::Bddexpression(long id, Bddexpressionwood* wd, std::set<long>* readers,
                             std::set<long>* deps, long early, long late)
    : Bddexpression(id, wd, readers, deps, std::string(), early, late)
{
}

// deps are copied before the manager check, so they survive even when no manager exists.
// abstraction stays 1 here, so registration always goes through learn_abstract_expression.
Bddexpression::Bddexpression(long id, Bddexpressionwood* wd, std::set<long>* readers,
                             std::set<long>* deps, std::string def, long early, long late)
    : wood(wd), abstraction(1), expdef(def), w(1), earlydate(early), usertype(0)
{
  if (deps != nullptr) var_dependances = *deps;
  bddpp_manager* m = manager_of(wood);
  if (m == nullptr) return;
  bddvar = m->Bdd_var_by_id(id);
  name = m->Name_var_by_bdd(bddvar);
  std::set<long> none;
  // When readers is null an empty local set is passed instead, so the wood always receives a
  // non-null pointer.
  register_in_wood(readers != nullptr ? readers : &none, late);
}

Bddexpression::Bddexpression(long id, Bddexpressionwood* wd, std::set<long>& deps, std::string def,
                             long early, long late)
    : Bddexpression(id, wd, nullptr, &deps, def, early, late)
{
}

// Only the plain fields are copied. wood, abstraction and the BDD handles are left for each caller
// to set, since their meaning depends on the target manager.
void Bddexpression::copy_fields_from(Bddexpression const& s)
{
  name = s.name;
  expdef = s.expdef;
  w = s.w;
  var_dependances = s.var_dependances;
  earlydate = s.earlydate;
  usertype = s.usertype;
}

// Copies into the same wood without registering there. Without a manager the copy stays abstract
// with empty handles; bddexp is copied only from a concrete source.
Bddexpression::Bddexpression(Bddexpression const& s)
    : wood(s.wood), abstraction(1), w(1), earlydate(0), usertype(0)
{
  copy_fields_from(s);
  if (manager_of(wood) == nullptr) return;
  abstraction = s.abstraction;
  bddvar = s.bddvar;
  if (!abstraction) bddexp = s.bddexp;
  build_normal_dependances();
}

Bddexpression::Bddexpression(Bddexpression& s) : Bddexpression(static_cast<Bddexpression const&>(s))
{
}

// Handles of the source manager rebuilt in the wood's manager; a shared
// manager keeps the handles as they are (nothing to copy node by node).
void Bddexpression::translate_from(bddpp_manager* src, Bddexpression const& s)
{
  bddpp_manager* dst = manager_of(wood);
  if (src == nullptr) return;  // nothing to translate from: stays inert
  abstraction = s.abstraction;
  if (dst == src) {
    bddvar = s.bddvar;
    if (!abstraction) bddexp = s.bddexp;
    return;
  }
  // Only present handles are rebuilt through Bdd_isomorphe; an empty source handle leaves the
  // target handle empty.
  if (has_node(s.bddvar)) bddvar = Bdd_isomorphe(dst, src, s.bddvar);
  if (!abstraction && has_node(s.bddexp)) bddexp = Bdd_isomorphe(dst, src, s.bddexp);
}

// Translates from the manager of the source's own wood into wd's manager; the copy is not
// registered in wd.
Bddexpression::Bddexpression(Bddexpressionwood* wd, Bddexpression& s)
    : wood(wd), abstraction(1), w(1), earlydate(0), usertype(0)
{
  copy_fields_from(s);
  if (manager_of(wood) == nullptr) return;
  translate_from(manager_of(s.wood), s);
  build_normal_dependances();
}

// Uses from's manager as the source even if s lives elsewhere, and registers the copy with
// learn_expression whether or not it is abstract.
Bddexpression::Bddexpression(Bddexpressionwood* from, Bddexpressionwood* to, Bddexpression& s)
    : wood(to), abstraction(1), w(1), earlydate(0), usertype(0)
{
  copy_fields_from(s);
  if (manager_of(wood) == nullptr) return;
  translate_from(manager_of(from), s);
  build_normal_dependances();
  wood->learn_expression(this);
}

// Takes s's wood. Handles are emptied when s has no manager, and bddexp is emptied for an abstract
// source. var_dependances is copied rather than rebuilt, and the wood is not told of this object.
Bddexpression& Bddexpression::operator=(Bddexpression const& s)
{
  if (this == &s) return *this;
  copy_fields_from(s);
  abstraction = s.abstraction;
  wood = s.wood;
  if (manager_of(s.wood) != nullptr) {
    bddvar = s.bddvar;
    bddexp = abstraction ? bdd() : s.bddexp;
  } else {
    bddvar = bdd();
    bddexp = bdd();
  }
  return *this;
}

Bddexpression& Bddexpression::operator=(Bddexpression& s)
{
  return operator=(static_cast<Bddexpression const&>(s));
}

Bddexpression::~Bddexpression() {}

// ---------------------------------------------------------------- registration

void Bddexpression::register_in_wood(std::set<long>* readers, long late)
{
  // An abstract equation is given to the wood with its readers. A concrete one has its
  // dependencies rebuilt before the wood learns it. The late date is stored last, after the wood
  // has learnt the equation.
  if (abstraction) {
    wood->learn_abstract_expression(this, readers);
  } else {
    build_normal_dependances();
    wood->learn_expression(this);
  }
  store_late_date(late);
}

void Bddexpression::store_late_date(long late)
{
  // A late date is dropped when there is no wood or no variable, or when the variable's index lies
  // outside the wood's nb_bdd_vars slots.
  if (wood == nullptr || !has_node(bddvar)) return;
  long i = wood->Bdd_if_index(bddvar);
  if (i >= 0 && i < wood->nb_bdd_vars) wood->latedates[i] = late;
}

// ---------------------------------------------------------------- dependences

void Bddexpression::internal_build_dependances()
{
  if (abstraction) return;
  internal_build_dependances(manager_of(wood));
}

void Bddexpression::internal_build_dependances(bddpp_manager* m)
{
  if (abstraction || m == nullptr) return;
  // An empty function depends on nothing, so the set is cleared rather than left stale.
  if (!has_node(bddexp)) {
    var_dependances.clear();
    return;
  }
  var_dependances = m->set_of_index_depend_on(bddexp);
}

void Bddexpression::build_normal_dependances()
{
  if (wood == nullptr) return;
  // The wood's variable tables are brought up to the manager's variables before the dependencies
  // are computed.
  wood->update_bdd_vars();
  internal_build_dependances();
}

void Bddexpression::add_specific_var_dependance(long v)
{
  var_dependances.insert(v);
}

std::set<long> Bddexpression::set_of_index_used_variables()
{
  std::set<long> used = var_dependances;
  // The left member's own index is added only when the wood has a manager.
  if (manager_of(wood) != nullptr) used.insert(wood->Bdd_if_index(bddvar));
  return used;
}

std::set<long> Bddexpression::set_of_var_dependances()
{
  return var_dependances;
}

// ---------------------------------------------------------------- accessors

std::string Bddexpression::my_bddname()
{
  bddpp_manager* m = manager_of(wood);
  // Returns an empty string when there is no manager or no left-member variable.
  if (m == nullptr || !has_node(bddvar)) return std::string();
  return m->Name_var_by_bdd(bddvar);
}

std::string Bddexpression::getExpDef()
{
  return expdef;
}

void Bddexpression::setExpDef(std::string s)
{
  expdef = s;
  // A non-empty definition makes the equation abstract; an empty one does not make it concrete
  // again.
  if (!s.empty()) abstraction = 1;
}

void Bddexpression::setAbstraction(int a)
{
  // Only the flag changes: bddexp, var_dependances and the wood's registration stay as they were.
  abstraction = a;
}
int Bddexpression::getUserType()
{
  return usertype;
}
void Bddexpression::setUserType(int t)
{
  usertype = t;
}
long Bddexpression::getW()
{
  return w;
}
void Bddexpression::setW(long weight)
{
  w = weight;
}
long Bddexpression::getEarlyDate() const
{
  return earlydate;
}
void Bddexpression::setEarlyDate(long date)
{
  earlydate = date;
}

long Bddexpression::getLateDate() const
{
  // 0 is returned both for a stored date of 0 and when no slot can be found.
  if (wood == nullptr || !has_node(bddvar)) return 0;
  long i = wood->Bdd_if_index(bddvar);
  if (i < 0 || i >= wood->nb_bdd_vars) return 0;
  return wood->latedates[i];
}

void Bddexpression::setLateDate(long date)
{
  if (wood == nullptr) {
    diag_line("internal error in Bddexpression::setLateDate(): no wood found!");
    return;
  }
  store_late_date(date);
}

// ---------------------------------------------------------------- setters

void Bddexpression::setBddexpressionwood(Bddexpressionwood* wd)
{
  wood = wd;
  // learn_expression is called on each call, whether or not the wood already holds this equation.
  if (wd != nullptr) wd->learn_expression(this);
}

// Allowed only before a wood is set; the manager argument is not used.
void Bddexpression::setBddVar(bddpp_manager*, bdd v)
{
  if (wood != nullptr) {
    diag_line("In Bddexpression::setBddVar(bddpp_manager *, bdd): ");
    diag_line("   wood already defined! Aborted  ...");
    return;
  }
  bddvar = v;
}

void Bddexpression::setBddExp(bddpp_manager* m, bdd f)
{
  if (wood != nullptr) {
    diag_line("In Bddexpression::setBddExp(bddpp_manager *, bdd): ");
    diag_line("   wood already defined! Aborted  ...");
    diag_line("   use only Bddexpression::setBddExp(bdd) !!!");
    return;
  }
  bddexp = f;
  abstraction = 0;
  var_dependances.clear();
  // Without a wood the dependencies come from the given manager, and stay empty when m is null or
  // f is empty.
  if (m != nullptr && has_node(f)) var_dependances = m->set_of_index_depend_on(f);
}

// Moves the equation's index out of the fan-out sets of what it read and into
// those of what the new function reads. The index must be a slot of the wood:
// a left member the wood cannot place is refused rather than written outside
// the fan-out table.
void Bddexpression::replace_function(bdd f, int has_dates, long early, long late)
{
  bddpp_manager* m = manager_of(wood);
  long i = (m != nullptr && has_node(bddvar)) ? wood->Bdd_if_index(bddvar) : -1;
  // A variable created after the wood's last update, such as one from New_var_last, has an index
  // beyond nb_bdd_vars but within the manager. The wood grows its tables first so that the index
  // becomes a slot.
  if (i >= wood->nb_bdd_vars && m != nullptr && i < m->var_number) wood->update_bdd_vars();
  if (m == nullptr || i < 0 || i >= wood->nb_bdd_vars) {
    diag_line("In Bddexpression::setBddExp(): ");
    diag_line("   no left member in the wood! Aborted  ...");
    return;
  }
  // i is removed from the fan-out sets of the old reads while var_dependances still lists them;
  // after the rebuild those reads would be lost.
  for (long v : var_dependances)
    if (v >= 0 && v < wood->nb_bdd_vars) wood->down_var_dependances[v].erase(i);
  bddexp = f;
  if (has_dates) {
    earlydate = early;
    store_late_date(late);
  }
  abstraction = 0;
  // var_dependances is recomputed from the new function before i is added to the fan-out sets of
  // what it now reads.
  build_normal_dependances();
  for (long v : var_dependances)
    if (v >= 0 && v < wood->nb_bdd_vars) wood->down_var_dependances[v].insert(i);
  // Any change of function makes the wood's dates stale.
  wood->dates_outdated = true;
}

void Bddexpression::setBddExp(bdd f)
{
  if (wood == nullptr) return no_wood("setBddExp");
  // The early and late dates are kept as they were.
  replace_function(f, 0, 0, 0);
}

void Bddexpression::setBddExp(bdd f, long early, long late)
{
  if (wood == nullptr) return no_wood("setBddExp");
  replace_function(f, 1, early, late);
}

void Bddexpression::append_or_exp(bdd g)
{
  if (wood == nullptr) return no_wood("append_or_exp");
  if (wood->bdd_manager == nullptr) return;
  // The new function is g or the old function, and it goes through replace_function, so the
  // fan-out sets follow it.
  replace_function(wood->bdd_manager->Bdd_or(g, bddexp), 0, 0, 0);
}

void Bddexpression::append_and_exp(bdd g)
{
  // Unlike the other editors, this one prints a single diagnostic line.
  if (wood == nullptr) {
    diag_line("   no wood defined! Aborted  ...");
    return;
  }
  if (wood->bdd_manager == nullptr) return;
  replace_function(wood->bdd_manager->Bdd_and(g, bddexp), 0, 0, 0);
}

void Bddexpression::append_not_exp()
{
  if (wood == nullptr) return no_wood("append_not_exp");
  if (wood->bdd_manager == nullptr) return;
  // bddexp is set directly, so the fan-out sets and dates_outdated are left as they were; a
  // negation reads the same variables as the function it negates.
  bddexp = wood->bdd_manager->Bdd_not(bddexp);
}

// ---------------------------------------------------------------- Shannon

namespace {

// A cofactor name that already names a variable would make two expansions
// share it (and clobber its equation); take the first free variant instead.
std::string fresh_name(bddpp_manager* m, std::string const& base)
{
  // For example, if f_x already names a variable and f_x_1 does not, the result is f_x_1.
  if (m->Index_var_by_name(base) < 0) return base;
  for (unsigned long k = 1;; ++k) {
    std::string candidate = base + "_" + std::to_string(k);
    if (m->Index_var_by_name(candidate) < 0) return candidate;
  }
}

}  // namespace

// Splits the function on variable v into two new variables placed last, each defined by the
// cofactor of its side, and rewrites this equation as if v then the first else the second. For
// example, an equation y split on a gets y_a and y_nota. Both outputs receive the new variables'
// indexes.
void Bddexpression::Shannon_expand(long v, long& positive, long& negative)
{
  positive = -3;
  negative = -3;
  bddpp_manager* m = manager_of(wood);
  // -3 stays in both outputs when there is no manager or function, or when v is out of range.
  if (m == nullptr || !has_node(bddexp) || v < 0 || v >= m->var_number) return;
  bdd x = m->Bdd_var_by_index(v);
  std::string xname = m->Name_var_by_index(v);
  std::string pos_name = fresh_name(m, name + "_" + xname);
  bdd pos_var = wood->New_var_last(pos_name);
  std::string neg_name = fresh_name(m, name + "_not" + xname);
  bdd neg_var = wood->New_var_last(neg_name);
  bdd f = bddexp;
  bdd f1 = m->Bdd_cube_reduce(f, x);
  bdd f0 = m->Bdd_cube_reduce(f, m->Bdd_not(x));
  // Both new equations are allocated with new and register themselves in the wood; this method
  // keeps no pointer to them.
  new Bddexpression(wood, pos_var, f1, 0, 0);
  new Bddexpression(wood, neg_var, f0, 0, 0);
  // Passing dates 0 and 0 also resets this equation's early and late dates to 0.
  setBddExp(m->Bdd_ite(x, pos_var, neg_var), 0, 0);
  positive = m->Index_var_by_bdd(pos_var);
  negative = m->Index_var_by_bdd(neg_var);
}

// ---------------------------------------------------------------- printing

std::ostream& operator<<(std::ostream& os, Bddexpression const& e)
{
  // Prints the address, name and user type, then the equation in a form that depends on whether a
  // wood, a manager and a function exist.
  os << "(" << static_cast<const void*>(&e) << ") <" << e.name << "> "
     << "[type:" << e.usertype << "]";
  if (e.wood == nullptr) {
    if (e.abstraction) os << "- = " << e.expdef << "()";
    return os;
  }
  bddpp_manager* m = e.wood->bdd_manager;
  if (m == nullptr) {
    os << "- = ";
    if (e.abstraction)
      os << e.expdef << "()";
    else
      os << "--";
  } else {
    if (has_node(e.bddvar))
      os << m->Name_var_by_bdd(e.bddvar);
    else
      os << "-";
    os << " = ";
    if (has_node(e.bddexp)) {
      // Writes the function with +, * and !; an abstract equation that still holds a function is
      // flagged after it.
      m->Print_sop(" + ", " * ", "!", "", os, e.bddexp, 1);
      if (e.abstraction) os << "warning ABSTRACTION by " << e.expdef << "()!";
    } else if (e.abstraction) {
      os << e.expdef << "()";
    } else {
      os << "--";
    }
  }
  os << "  weight: " << e.w << " usertype: " << e.usertype;
  return os;
}

bool operator!=(Bddexpression const& a, Bddexpression const& b)
{
  // Compares abstraction, both handles, user type, weight, name and expdef; wood, dates and
  // dependencies take no part.
  return a.abstraction != b.abstraction || a.bddvar != b.bddvar || a.bddexp != b.bddexp ||
         a.usertype != b.usertype || a.w != b.w || a.name != b.name || a.expdef != b.expdef;
}

bool operator==(Bddexpression const& a, Bddexpression const& b)
{
  return !(a != b);
}
