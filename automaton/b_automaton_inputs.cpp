#include <cstddef>
#include <deque>
#include <memory>
#include <utility>
#include <iostream>
#include <queue>
#include <set>
#include <vector>

#include "automaton/b_automaton.h"
#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"
#include "util/list_templates.h"

namespace {

bool is_zero(bddpp_manager* m, bdd f)
{
  return m->Bdd_is_tautology(f, 0) != 0;
}

bool is_one(bddpp_manager* m, bdd f)
{
  return m->Bdd_is_tautology(f, 1) != 0;
}

// A conjunction of literals: on every path one branch is the constant 0.
bool is_cube(bddpp_manager* m, bdd f)
{
  while (!m->Bdd_is_tautology(f)) {
    bdd t = m->Bdd_then(f);
    bdd e = m->Bdd_else(f);
    if (is_zero(m, t))
      f = e;
    else if (is_zero(m, e))
      f = t;
    else
      return false;
  }
  return is_one(m, f);
}

// Sets a variable for the life of the guard and gives it back its value
// however the scope ends, an exception included.
template <typename T>
class scoped_value {
 public:
  scoped_value(T& variable, T value) : variable_(variable), saved_(variable)
  {
    variable_ = value;
  }
  ~scoped_value() { variable_ = saved_; }
  scoped_value(const scoped_value&) = delete;
  scoped_value& operator=(const scoped_value&) = delete;

 private:
  T& variable_;
  T saved_;
};

// The trace of the input sensitivity, on standard error. (Writing a cover
// makes nodes in the manager: each line is written where the splitting
// reaches it, so that the nodes come in the same order.)
class sensitivity_trace {
 public:
  explicit sensitivity_trace(bddpp_manager* m) : m_(m) {}

  void called() const { diag_stream() << "call sensibilite_entrees()\n"; }
  // A condition taken from the queue, remaining still queued.
  void taken(std::size_t remaining, const bdd& c) const
  {
    diag_stream() << "---> " << static_cast<unsigned long>(remaining) << ": ";
    line(c);
  }
  // An undecided function, and the two halves queued in place of the
  // condition.
  void split(const bdd& undecided, const bdd& left, const bdd& right) const
  {
    diag_stream() << "evaluation impossible pour: ";
    Print_debug_bdd(diag_stream(), undecided);
    diag_stream() << "\n";
    diag_stream() << "   empilement de ";
    line(left);
    diag_stream() << "   empilement de ";
    line(right);
  }
  void added(const bdd& c) const
  {
    diag_stream() << "Adding :";
    line(c);
  }
  // The condition's cover and a line end.
  void line(const bdd& c) const
  {
    m_->Print_sop("+", ".", "!", "", diag_stream(), c, 2);
    diag_stream() << "\n";
  }

 private:
  bddpp_manager* m_;
};

// An equation found 0 by Bdd_reduce under a narrowed condition that is not a
// cube: the answer may hide points of the condition where it is 1.
struct unsure_zero {
  bdd f;
  bdd k;        // the narrowed condition then
  bdd decided;  // the literals conjoined into it, a cube
};

// The input sensitivity of one state, on a wood reduced by the state: a
// first-in first-out queue of conditions, started with the constant 1, in
// which each condition is either split in two along an implicant of an
// equation that it leaves undecided, or complete.
class input_sensitivity {
 public:
  // unread_next: next-state variables without equation, which a complete
  // condition is split on too (the walk never reads them, yet the
  // successor needs their value).
  input_sensitivity(bddpp_manager* m, Bddexpressionwood& reduced, std::vector<bdd> unread_next,
                    const sensitivity_trace& trace)
      : m_(m), wood_(reduced), unread_next_(std::move(unread_next)), trace_(trace)
  {
  }

  // The conditions in order of completion.
  std::list<bdd> conditions()
  {
    if (wood_.global_tautology()) {
      complete(m_->Bdd_one(), false);
      return std::move(result_);
    }
    const std::list<long>& order = wood_.latest_order();
    queue_.push(m_->Bdd_one());
    while (!queue_.empty()) {
      bdd c = queue_.front();
      queue_.pop();
      trace_.taken(queue_.size(), c);
      if (decides_everything(c, order)) complete(c, true);
    }
    return std::move(result_);
  }

 private:
  bddpp_manager* m_;
  Bddexpressionwood& wood_;
  const std::vector<bdd> unread_next_;
  const sensitivity_trace& trace_;
  std::queue<bdd, std::deque<bdd>> queue_;
  std::list<bdd> result_;

  // Walks the order under c, narrowing it by the value of each decided
  // equation. False once c is split instead: at the first equation that c
  // leaves undecided, or at the end, for a 0 taken on trust that does not
  // hold on the whole condition.
  bool decides_everything(const bdd& c, const std::list<long>& order)
  {
    bdd k = c;
    bdd decided = m_->Bdd_one();  // the literals conjoined into k, a cube
    const bool cube = is_cube(m_, c);
    std::vector<unsure_zero> unsure;
    for (long e : order) {
      Bddexpression* eq = wood_.Exp_table()[e];
      if (!eq || eq->abstraction) continue;
      bdd f = eq->bddexp;
      bdd x = eq->bddvar;
      bdd r = m_->Bdd_reduce(f, k);
      int value = is_one(m_, r) ? 1 : is_zero(m_, r) ? 0 : 2;
      if (value == 2) {
        bdd u = m_->Bdd_one_implicant(r);
        bdd left = m_->Bdd_and(c, u);
        bdd right = m_->Bdd_and(c, m_->Bdd_not(u));
        if (!is_zero(m_, left) && !is_zero(m_, right)) {
          split(r, left, right);
          return false;
        }
        if (!is_zero(m_, k)) {
          split_inside(c, f, decided);
          return false;
        }
        // An empty narrowed condition (only a combinational cycle makes
        // one) leaves nothing to decide.
        value = 0;
      }
      if (value == 0 && !cube) unsure.push_back({f, k, decided});
      bdd lit = value ? x : m_->Bdd_not(x);
      k = m_->Bdd_and(k, lit);
      decided = m_->Bdd_and(decided, lit);
    }
    for (const unsure_zero& z : unsure) {
      if (is_zero(m_, m_->Bdd_and(z.k, z.f))) continue;
      split_inside(c, z.f, z.decided);
      return false;
    }
    return true;
  }

  // Queues the two halves of a condition, undecided being what decided it.
  void split(const bdd& undecided, const bdd& left, const bdd& right)
  {
    trace_.split(undecided, left, right);
    queue_.push(left);
    queue_.push(right);
  }

  // Splits c on an implicant of f restricted to c under the values already
  // decided. When f varies on c AND decided, both halves keep points and
  // each is smaller than c, so the splitting ends.
  void split_inside(const bdd& c, const bdd& f, const bdd& decided)
  {
    bdd restricted = m_->Bdd_reduce(f, decided);
    bdd u = m_->Bdd_one_implicant(m_->Bdd_and(c, restricted));
    // The NOT u half first: the order in which nodes are made fixes their
    // numbers.
    bdd right = m_->Bdd_and(c, m_->Bdd_not(u));
    bdd left = m_->Bdd_and(c, u);
    split(restricted, left, right);
  }

  // Appends c to the result, split on every unread next-state variable that
  // it leaves free; traced when asked, and whenever it is split so.
  void complete(const bdd& c, bool traced)
  {
    std::list<bdd> pieces{c};
    for (const bdd& x : unread_next_) {
      std::list<bdd> split;
      for (const bdd& d : pieces) {
        bdd dx = m_->Bdd_and(d, x);
        bdd dnx = m_->Bdd_and(d, m_->Bdd_not(x));
        if (is_zero(m_, dx) || is_zero(m_, dnx)) {
          split.push_back(d);
        } else {
          split.push_back(dx);
          split.push_back(dnx);
        }
      }
      pieces.swap(split);
    }
    if (pieces.size() > 1) traced = true;
    for (const bdd& d : pieces) {
      if (traced) trace_.added(d);
      result_.push_back(d);
    }
  }
};

}  // namespace

// Next-state variables without equation: latches fed straight by an input.
std::vector<bdd> b_automaton::next_values_without_equation()
{
  bddpp_manager* m = manager_associe();
  std::set<long> seen;
  long n = wood->Nb_bdd_vars();
  for (int j = 0; j < nb_state_vars_; j++) {
    long id = next_state_id(j);
    long i = id >= 0 && id < m->var_number ? m->index_of_id[id] : -1;
    if (i < nb_state_vars_ || i >= n || wood->Exp_table()[i]) continue;
    seen.insert(i);
  }
  std::vector<bdd> vars;
  for (long i : seen) vars.push_back(m->Bdd_var_by_index(i));
  return vars;
}

std::list<bdd> b_automaton::old_sensibilite_entrees(bdd s)
{
  bddpp_manager* m = manager_associe();
  const sensitivity_trace trace(m);
  trace.called();
  // A scratch copy of the wood that shares the manager: the flag, set until
  // the copy is gone (the guard outlives it), makes the copy leave the
  // manager alone.
  const scoped_value<int> shared(wood->common_bdd_manager, 1);
  const std::unique_ptr<Bddexpressionwood> reduced(new Bddexpressionwood(wood));
  reduced->reduce_expressions(s);
  input_sensitivity sensitivity(m, *reduced, next_values_without_equation(), trace);
  return sensitivity.conditions();
}

std::list<bdd> b_automaton::sensibilite_entrees(bdd s, long v)
{
  bddpp_manager* m = manager_associe();
  const sensitivity_trace trace(m);
  trace.called();
  diag_stream() << "SENSIBILITE ENTREES pour ETAT:"
                << "\n";
  trace.line(s);

  std::set<long> start;
  std::set<long> cone = wood->up_dependances(v, 0, start);
  std::list<long> order = wood->latest_sort();

  std::list<bdd> result;
  std::queue<bdd, std::deque<bdd>> conditions;
  conditions.push(m->Bdd_one());
  while (!conditions.empty()) {
    bdd c = conditions.front();
    conditions.pop();
    bdd k = m->Bdd_and(c, s);
    trace.taken(conditions.size(), c);

    bool whole = true;
    for (long e : order) {
      if (!item_in<long>(cone, e)) continue;
      Bddexpression* eq = wood->Exp_table()[e];
      if (!eq || eq->abstraction) continue;
      bdd f = eq->bddexp;
      bdd x = eq->bddvar;
      bdd r = m->Bdd_reduce(f, k);
      // k is a cube here, so a constant r is exact. On a combinational cycle
      // an equation can contradict a literal already in k; k is then empty,
      // Bdd_reduce gives f back, and splitting on its top variable would
      // queue the same condition for ever: an empty k decides nothing more.
      int value = is_one(m, r) ? 1 : is_zero(m, r) ? 0 : is_zero(m, k) ? 0 : 2;
      if (value != 2) {
        k = m->Bdd_and(k, value ? x : m->Bdd_not(x));
        continue;
      }
      diag_stream() << "exp bloquante:" << *eq << "\n";
      diag_stream() << "apres reduction: ";
      trace.line(r);
      bdd top = m->Bdd_if(r);
      conditions.push(m->Bdd_and(c, top));
      conditions.push(m->Bdd_and(c, m->Bdd_not(top)));
      whole = false;
      break;
    }
    if (whole) result.push_back(c);
  }
  diag_stream() << "sensibilite terminee ..."
                << "\n";
  return result;
}
