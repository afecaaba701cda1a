// Random woods under random sequences of the network's own operations: after
// every sequence each kept output still has its function at every input
// point, the C text of the wood computes it in the order it is written (no
// name read before it is written), and the fan-out sets are those the
// equations call for. Seeded: a failing case prints its seed, and
// TRELLEX_NETWORK_SEED=<seed> runs that case alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "expression/Bddexpressionwood.h"

namespace {

// ---------------------------------------------------------------- C text

// The statements of a C text over one table of names: cells "node[k]" and
// variables alike. An expression is kept in postfix form.
struct c_program {
  enum op_kind { push_name, push_const, op_not, op_and, op_or };
  struct op {
    op_kind kind;
    int arg;
  };
  struct statement {
    int target;
    std::vector<op> value;
    std::string text;
  };
  std::vector<std::string> names;
  std::map<std::string, int> ids;
  std::vector<statement> statements;

  int id(const std::string& n)
  {
    auto it = ids.find(n);
    if (it != ids.end()) return it->second;
    ids[n] = static_cast<int>(names.size());
    names.push_back(n);
    return ids[n];
  }
};

// Tokens of one statement: names (a cell with its index), "0", "1", "!",
// "&&", "||", "=", ";".
bool tokens_of(const std::string& line, std::vector<std::string>& out, std::string& error)
{
  std::size_t k = 0;
  auto name_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  while (k < line.size()) {
    char c = line[k];
    if (c == ' ') {
      ++k;
    } else if (name_char(c)) {
      std::size_t b = k;
      while (k < line.size() && name_char(line[k])) ++k;
      if (k < line.size() && line[k] == '[') {
        std::size_t e = line.find(']', k);
        if (e == std::string::npos) {
          error = "unclosed cell";
          return false;
        }
        k = e + 1;
      }
      out.push_back(line.substr(b, k - b));
    } else if (line.compare(k, 2, "&&") == 0 || line.compare(k, 2, "||") == 0) {
      out.push_back(line.substr(k, 2));
      k += 2;
    } else if (c == '!' || c == '=' || c == ';') {
      out.push_back(std::string(1, c));
      ++k;
    } else {
      error = std::string("unexpected '") + c + "'";
      return false;
    }
  }
  return true;
}

// value := term ("||" term)*; term := factor ("&&" factor)*;
// factor := "!" factor | "0" | "1" | name.
struct expression_parser {
  c_program& p;
  const std::vector<std::string>& t;
  std::size_t k;
  std::vector<c_program::op>& out;

  bool factor()
  {
    if (k >= t.size()) return false;
    if (t[k] == "!") {
      ++k;
      if (!factor()) return false;
      out.push_back({c_program::op_not, 0});
      return true;
    }
    if (t[k] == "0" || t[k] == "1") {
      out.push_back({c_program::push_const, t[k] == "1"});
      ++k;
      return true;
    }
    if (t[k] == "&&" || t[k] == "||" || t[k] == "=" || t[k] == ";") return false;
    out.push_back({c_program::push_name, p.id(t[k])});
    ++k;
    return true;
  }
  bool term()
  {
    if (!factor()) return false;
    while (k < t.size() && t[k] == "&&") {
      ++k;
      if (!factor()) return false;
      out.push_back({c_program::op_and, 0});
    }
    return true;
  }
  bool value()
  {
    if (!term()) return false;
    while (k < t.size() && t[k] == "||") {
      ++k;
      if (!term()) return false;
      out.push_back({c_program::op_or, 0});
    }
    return true;
  }
};

bool parse_c(const std::string& text, c_program& p, std::string& error)
{
  std::istringstream is(text);
  std::string line;
  while (std::getline(is, line)) {
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    std::vector<std::string> t;
    if (!tokens_of(line, t, error)) {
      error += " in: " + line;
      return false;
    }
    c_program::statement s;
    s.text = line;
    if (t.size() < 4 || t[1] != "=" || t.back() != ";") {
      error = "not an assignment: " + line;
      return false;
    }
    s.target = p.id(t[0]);
    t.pop_back();
    expression_parser ep{p, t, 2, s.value};
    if (!ep.value() || ep.k != t.size()) {
      error = "bad expression: " + line;
      return false;
    }
    p.statements.push_back(s);
  }
  return true;
}

// Runs the statements in order from the given inputs (-1: not written yet);
// false, with the name and its statement, when a name is read unwritten.
bool run_c(c_program const& p, std::vector<int>& values, std::string& error)
{
  std::vector<int> stack;
  for (c_program::statement const& s : p.statements) {
    stack.clear();
    for (c_program::op const& o : s.value) {
      switch (o.kind) {
        case c_program::push_name:
          if (values[o.arg] < 0) {
            error = "`" + p.names[o.arg] + "' read before it is written, in: " + s.text;
            return false;
          }
          stack.push_back(values[o.arg]);
          break;
        case c_program::push_const:
          stack.push_back(o.arg);
          break;
        case c_program::op_not:
          stack.back() = !stack.back();
          break;
        case c_program::op_and:
        case c_program::op_or: {
          int b = stack.back();
          stack.pop_back();
          stack.back() = o.kind == c_program::op_and ? (stack.back() && b) : (stack.back() || b);
          break;
        }
      }
    }
    values[s.target] = stack.back();
  }
  return true;
}

// ---------------------------------------------------------------- networks

// The values of a kept output over the points of its own inputs (bit k of
// a point is the value of inputs[k]).
struct expectation {
  std::string name;
  std::vector<std::string> inputs;
  std::vector<char> table;
};

// A random acyclic network in a wood: inputs, then equations that read
// inputs and earlier equations, laid out over the variables in a shuffled
// order; some equations kept (usertype 1), the others locals.
struct network {
  std::vector<std::string> inputs;
  std::vector<std::string> equations;  // each after what it reads
  std::vector<std::string> kept;
};

bdd random_function(std::mt19937& rng, bddpp_manager* m, std::vector<std::string> const& readable)
{
  if (rng() % 15 == 0) return rng() % 2 ? m->Bdd_one() : m->Bdd_zero();
  auto operand = [&] {
    bdd g = m->Bdd_var_by_name(readable[rng() % readable.size()]);
    return rng() % 3 == 0 ? m->Bdd_not(g) : g;
  };
  bdd f = operand();
  const int terms = static_cast<int>(rng() % 3);
  for (int k = 0; k < terms; ++k) {
    switch (rng() % 3) {
      case 0:
        f = m->Bdd_and(f, operand());
        break;
      case 1:
        f = m->Bdd_or(f, operand());
        break;
      default:
        f = m->Bdd_xor(f, operand());
        break;
    }
  }
  return f;
}

// The variables of the network are declared in w's manager (shuffled), the
// equations registered in w with early and late dates 0.
network build_network(std::mt19937& rng, Bddexpressionwood* w, std::string const& prefix,
                      int n_inputs, int n_equations)
{
  network n;
  for (int k = 0; k < n_inputs; ++k) n.inputs.push_back(prefix + "i" + std::to_string(k));
  for (int k = 0; k < n_equations; ++k) n.equations.push_back(prefix + "e" + std::to_string(k));
  std::vector<std::string> all = n.inputs;
  all.insert(all.end(), n.equations.begin(), n.equations.end());
  std::shuffle(all.begin(), all.end(), rng);
  for (std::string const& v : all) w->New_var_last(v);
  bddpp_manager* m = w->bdd_manager;
  std::vector<std::string> readable = n.inputs;
  for (std::size_t k = 0; k < n.equations.size(); ++k) {
    std::string const& e = n.equations[k];
    const bool keep = rng() % 3 == 0 || k + 1 == n.equations.size();
    new Bddexpression(e, w, m->Bdd_var_by_name(e), random_function(rng, m, readable), 0, 0,
                      keep ? 1 : 0);
    if (keep) n.kept.push_back(e);
    readable.push_back(e);
  }
  return n;
}

// The kept outputs of a network as it was built, each over all its inputs,
// their names taken with a suffix (that of an instance).
std::vector<expectation> expectations_of(Bddexpressionwood* w, network const& n,
                                         std::string const& suffix)
{
  bddpp_manager* m = w->bdd_manager;
  std::vector<int> values(static_cast<std::size_t>(m->var_number), 2);
  const long points = 1L << n.inputs.size();
  std::vector<expectation> out;
  for (std::string const& k : n.kept) {
    expectation x{k + suffix, {}, std::vector<char>(static_cast<std::size_t>(points))};
    for (std::string const& i : n.inputs) x.inputs.push_back(i + suffix);
    out.push_back(x);
  }
  for (long p = 0; p < points; ++p) {
    for (std::size_t b = 0; b < n.inputs.size(); ++b)
      values[m->Index_var_by_name(n.inputs[b])] = (p >> b) & 1;
    for (std::string const& e : n.equations) {
      const long i = m->Index_var_by_name(e);
      values[i] = m->Bdd_eval_for_literal(w->exp_table[i]->bddexp, values.data());
    }
    for (std::size_t k = 0; k < n.kept.size(); ++k)
      out[k].table[p] = static_cast<char>(values[m->Index_var_by_name(n.kept[k])]);
  }
  return out;
}

// A wood to include: its own manager, or the including wood's (then its
// variables are created there, and the including wood leaves them unread).
struct source_wood {
  std::unique_ptr<Bddexpressionwood> w;
  network n;
  std::string suffix;
};

// ---------------------------------------------------------------- one case

struct network_case {
  unsigned seed;
  std::mt19937 rng;
  Bddexpressionwood* w;
  bddpp_manager* m;
  std::vector<std::string> inputs;  // every name the C text may read unwritten
  std::vector<std::string> locals;  // equations that no one keeps
  std::vector<expectation> kept;
  std::vector<std::pair<std::string, int>> care;  // points where the outputs are checked
  std::vector<std::unique_ptr<source_wood>> sources;
  std::ostringstream log;
  std::string failure;

  explicit network_case(unsigned s) : seed(s), rng(s), w(new Bddexpressionwood()), m(w->bdd_manager)
  {
    const int n_inputs = 2 + static_cast<int>(rng() % 5);
    const int n_equations = 3 + static_cast<int>(rng() % 10);
    network n = build_network(rng, w, "", n_inputs, n_equations);
    inputs = n.inputs;
    for (std::string const& e : n.equations)
      if (std::find(n.kept.begin(), n.kept.end(), e) == n.kept.end()) locals.push_back(e);
    kept = expectations_of(w, n, "");
    log << n_inputs << " inputs, " << n_equations << " equations\n";
  }
  ~network_case()
  {
    sources.clear();  // their equations may stand on the manager of w
    delete w;
  }
  network_case(const network_case&) = delete;
  network_case& operator=(const network_case&) = delete;

  long index(std::string const& n) { return m->Index_var_by_name(n); }
  Bddexpression* equation(std::string const& n)
  {
    long i = index(n);
    return (i >= 0 && i < w->nb_bdd_vars) ? w->exp_table[i] : nullptr;
  }

  // An equation among the given names that the wood still holds, or "".
  std::string any_of(std::vector<std::string> const& names)
  {
    std::vector<std::string> present;
    for (std::string const& n : names)
      if (equation(n) != nullptr) present.push_back(n);
    return present.empty() ? std::string() : present[rng() % present.size()];
  }
  std::vector<std::string> every_equation()
  {
    std::vector<std::string> all;
    for (long i : w->exp_ids) all.push_back(m->Name_var_by_index(i));
    return all;
  }

  // Everything an operation that changes nothing could have changed.
  std::string snapshot()
  {
    std::ostringstream os;
    os << *w;
    for (long i = 0; i < m->var_number; ++i) os << m->Name_var_by_index(i) << " ";
    return os.str();
  }

  void include_new_source()
  {
    const std::size_t k = sources.size();
    auto s = std::make_unique<source_wood>();
    const bool shared = rng() % 2 == 0;
    if (shared) {
      s->w.reset(new Bddexpressionwood(m));
      s->w->set_common_bdd_manager(1);
    } else {
      s->w.reset(new Bddexpressionwood());
    }
    const std::string prefix = "s" + std::to_string(k) + "_";
    s->n = build_network(rng, s->w.get(), prefix, 1 + static_cast<int>(rng() % 2),
                         2 + static_cast<int>(rng() % 2));
    s->suffix = "_u" + std::to_string(k);
    for (expectation const& x : expectations_of(s->w.get(), s->n, s->suffix)) kept.push_back(x);
    for (std::string const& i : s->n.inputs) inputs.push_back(i + s->suffix);
    for (std::string const& e : s->n.equations)
      if (std::find(s->n.kept.begin(), s->n.kept.end(), e) == s->n.kept.end())
        locals.push_back(e + s->suffix);
    log << "include " << (shared ? "same-manager" : "other-manager") << " source under "
        << s->suffix << "\n";
    w->Include_wood_instance(*s->w, s->suffix);
    sources.push_back(std::move(s));
  }

  // One random operation; what it writes on standard error is checked.
  void operate()
  {
    testing::internal::CaptureStderr();
    std::string expected_err;
    const int op = static_cast<int>(rng() % 17);
    switch (op) {
      case 0:
        log << "compute_dates\n";
        w->compute_dates();
        break;
      case 1:
        log << "update_nb_level(0), compute_dates\n";
        w->update_nb_level(0);
        w->compute_dates();
        break;
      case 2: {
        log << "suppress_wires({1})\n";
        std::list<int> k{1};
        w->suppress_wires(k);
        break;
      }
      case 3: {
        log << "suppress_locals({1})\n";
        std::list<int> k{1};
        w->suppress_locals(k);
        break;
      }
      case 4: {
        std::string l = any_of(locals);
        log << "suppress_local(" << l << ")\n";
        if (!l.empty()) w->suppress_local(index(l));
        break;
      }
      case 5:
      case 6: {
        std::string e = any_of(every_equation());
        log << "useless_local(" << e << ")\n";
        if (!e.empty()) w->useless_local(index(e));
        break;
      }
      case 7: {
        std::string e = any_of(every_equation());
        const long depth = w->nb_bdd_vars - static_cast<long>(rng() % 4);
        log << "up_critical_path(" << e << ", " << depth << ")\n";
        if (!e.empty()) w->up_critical_path(index(e), depth, 1);
        break;
      }
      case 8: {
        // clean takes equations out without destroying them
        std::set<long> keep;
        for (expectation const& x : kept) keep.insert(index(x.name));
        std::vector<Bddexpression*> before(w->exp_table, w->exp_table + w->nb_bdd_vars);
        log << "clean\n";
        w->clean(keep);
        for (long i = 0; i < static_cast<long>(before.size()); ++i)
          if (before[i] != nullptr && w->exp_table[i] == nullptr) delete before[i];
        break;
      }
      case 9: {
        std::string i = inputs[rng() % inputs.size()];
        const int value = static_cast<int>(rng() % 2);
        log << "reduce_expressions(" << (value ? "" : "!") << i << ", {1})\n";
        bdd literal = m->Bdd_var_by_name(i);
        std::list<int> k{1};
        w->reduce_expressions(value ? literal : m->Bdd_not(literal), k);
        care.push_back({i, value});
        break;
      }
      case 10: {
        log << "constants_propagation({1})\n";
        std::list<int> k{1};
        w->constants_propagation(k);
        break;
      }
      case 11:
      case 12:
        if (sources.size() < 2) {
          include_new_source();
          break;
        }
        [[fallthrough]];  // an inclusion again
      case 13: {
        if (sources.empty()) break;
        source_wood& s = *sources[rng() % sources.size()];
        log << "include again under " << s.suffix << "\n";
        w->Include_wood_instance(*s.w, s.suffix);
        break;
      }
      case 14: {
        // a source whose copy would take an equation of the wood: e<k> is
        // the copy of e under the suffix <k>
        std::vector<std::string> own;
        for (std::string const& e : every_equation())
          if (e.size() > 1 && e[0] == 'e') own.push_back(e);
        if (own.empty()) break;
        std::string target = own[rng() % own.size()];
        Bddexpressionwood clash;
        clash.New_var_last("q");
        clash.New_var_last("e");
        bddpp_manager* cm = clash.bdd_manager;
        new Bddexpression("e", &clash, cm->Bdd_var_by_name("e"),
                          cm->Bdd_not(cm->Bdd_var_by_name("q")), 0, 0, 1);
        std::string suffix = target.substr(1);
        log << "include a copy onto " << target << " (refused)\n";
        const std::string before = snapshot();
        w->Include_wood_instance(clash, suffix);
        if (snapshot() != before) failure += "a refused inclusion changed the wood\n";
        expected_err =
            "ERROR in Bddexpressionwood::Include_wood_instance():\n"
            "   an equation named `" +
            target + "' is in this wood already, nothing done\n";
        break;
      }
      case 15: {
        std::string l = any_of(locals);
        log << "forget_expression_by_bddid(" << l << ")\n";
        if (!l.empty()) w->forget_expression_by_bddid(index(l));
        break;
      }
      default:
        log << "delete_prefixe_names\n";
        w->delete_prefixe_names("e");
        expected_err = "a faire\n";
        break;
    }
    std::string err = testing::internal::GetCapturedStderr();
    if (err != expected_err) failure += "unexpected messages:\n" + err;
    std::ostringstream incoherent;
    w->coherence_dependances_check(incoherent);
    if (!incoherent.str().empty()) failure += incoherent.str();
  }

  // Every equation reads what its function reads.
  void check_fan_in()
  {
    for (long i : w->exp_ids) {
      Bddexpression* e = w->exp_table[i];
      if (e->var_dependances != m->set_of_index_depend_on(e->bddexp))
        failure += "fan-in of " + m->Name_var_by_index(i) + " is not its function's support\n";
    }
  }

  // The C text, run at every input point that the reductions left to check.
  void check_c_text()
  {
    std::ostringstream text;
    w->Put_c(text, "node", {});
    c_program p;
    std::string error;
    if (!parse_c(text.str(), p, error)) {
      failure += "unreadable C text: " + error + "\n";
      return;
    }
    std::set<int> written;
    for (c_program::statement const& s : p.statements) written.insert(s.target);
    for (long i : w->exp_ids)
      if (!written.count(p.id(m->Name_var_by_index(i))))
        failure += "equation " + m->Name_var_by_index(i) + " not written\n";
    std::vector<int> input_ids;
    for (std::string const& i : inputs) input_ids.push_back(p.id(i));
    for (expectation const& x : kept) p.id(x.name);
    const long points = 1L << inputs.size();
    std::vector<int> values;
    for (long pt = 0; pt < points; ++pt) {
      auto value_of = [&](std::string const& n) {
        long b = std::find(inputs.begin(), inputs.end(), n) - inputs.begin();
        return static_cast<int>((pt >> b) & 1);
      };
      bool cared = true;
      for (auto const& c : care) cared = cared && value_of(c.first) == c.second;
      if (!cared) continue;
      values.assign(p.names.size(), -1);
      for (std::size_t b = 0; b < input_ids.size(); ++b) values[input_ids[b]] = (pt >> b) & 1;
      if (!run_c(p, values, error)) {
        failure += error + "\n";
        return;
      }
      for (expectation const& x : kept) {
        long row = 0;
        for (std::size_t b = 0; b < x.inputs.size(); ++b) row |= long(value_of(x.inputs[b])) << b;
        const int want = x.table[row];
        if (equation(x.name) == nullptr) {
          // only a constant with readers goes, through a propagation that
          // keeps no usertype (that of the suppressions)
          continue;
        }
        const int got = values[p.id(x.name)];
        if (got != want) {
          std::ostringstream os;
          os << "kept " << x.name << " is " << got << " instead of " << want << " at point " << pt
             << "\n";
          failure += os.str();
          return;
        }
      }
    }
  }

  // A kept output that went must have been constant where it is checked.
  void check_gone_outputs()
  {
    for (expectation const& x : kept) {
      if (equation(x.name) != nullptr) continue;
      std::set<char> seen;
      const long points = 1L << inputs.size();
      for (long pt = 0; pt < points; ++pt) {
        bool cared = true;
        long row = 0;
        for (std::size_t b = 0; b < inputs.size(); ++b) {
          const int v = (pt >> b) & 1;
          for (auto const& c : care)
            if (c.first == inputs[b] && c.second != v) cared = false;
          auto at = std::find(x.inputs.begin(), x.inputs.end(), inputs[b]);
          if (at != x.inputs.end()) row |= long(v) << (at - x.inputs.begin());
        }
        if (cared) seen.insert(x.table[row]);
      }
      if (seen.size() > 1) failure += "kept " + x.name + " is gone and was no constant\n";
    }
  }

  // A dating after all that dates every equation, each after what it reads.
  void check_dating()
  {
    w->compute_dates();
    std::list<long> order = w->earliest_sort();
    std::set<long> placed;
    for (long i : order) {
      for (long v : w->exp_table[i]->var_dependances)
        if (w->exp_table[v] != nullptr && !placed.count(v))
          failure +=
              "dated " + m->Name_var_by_index(i) + " before " + m->Name_var_by_index(v) + "\n";
      placed.insert(i);
    }
    if (placed != w->exp_ids) failure += "a dating left equations undated\n";
  }
};

// Runs the wood's C text at every point of the inputs; the value of each
// named output per point (bit k of the point: inputs[k]), or the error.
std::string c_text_values(Bddexpressionwood& w, std::vector<std::string> const& inputs,
                          std::vector<std::string> const& outputs, std::vector<std::string>& rows)
{
  std::ostringstream text;
  w.Put_c(text, "node", {});
  c_program p;
  std::string error;
  if (!parse_c(text.str(), p, error)) return error;
  for (std::string const& o : outputs) p.id(o);
  std::vector<int> values;
  for (long pt = 0; pt < (1L << inputs.size()); ++pt) {
    values.assign(p.names.size(), -1);
    for (std::size_t b = 0; b < inputs.size(); ++b) values[p.id(inputs[b])] = (pt >> b) & 1;
    if (!run_c(p, values, error)) return error;
    std::string row;
    for (std::string const& o : outputs)
      row += values[p.id(o)] < 0 ? '-' : char('0' + values[p.id(o)]);
    rows.push_back(row);
  }
  return "";
}

// A local inlined into its readers, and an instance included into a dated
// wood: the C text still computes every output from the inputs alone.
TEST(WoodNetworkShapes, CTextReadsNothingBeforeItIsWritten)
{
  {
    Bddexpressionwood w;
    for (const char* n : {"i0", "i1", "e1", "e0", "e3"}) w.New_var_last(n);
    bddpp_manager* m = w.bdd_manager;
    auto v = [m](const char* n) { return m->Bdd_var_by_name(n); };
    new Bddexpression("e0", &w, v("e0"), v("i0"), 0, 0);
    new Bddexpression("e1", &w, v("e1"), m->Bdd_not(v("e0")), 0, 0);
    new Bddexpression("e3", &w, v("e3"), m->Bdd_and(m->Bdd_not(v("e1")), v("i1")), 0, 0, 1);
    w.useless_local(m->Index_var_by_name("e1"));
    for (bool dated : {false, true}) {
      SCOPED_TRACE(dated ? "dated" : "not dated");
      if (dated) w.compute_dates();
      std::vector<std::string> rows;
      EXPECT_EQ(c_text_values(w, {"i0", "i1"}, {"e3"}, rows), "");
      EXPECT_EQ(rows, (std::vector<std::string>{"0", "0", "0", "1"}));
    }
  }
  {
    Bddexpressionwood into;
    for (const char* n : {"i", "h"}) into.New_var_last(n);
    bddpp_manager* m = into.bdd_manager;
    new Bddexpression("h", &into, m->Bdd_var_by_name("h"), m->Bdd_not(m->Bdd_var_by_name("i")), 0,
                      0, 1);
    into.compute_dates();
    Bddexpressionwood source;
    for (const char* n : {"j", "b", "a"}) source.New_var_last(n);
    bddpp_manager* sm = source.bdd_manager;
    auto v = [sm](const char* n) { return sm->Bdd_var_by_name(n); };
    new Bddexpression("a", &source, v("a"), sm->Bdd_not(v("j")), 0, 0);
    new Bddexpression("b", &source, v("b"), sm->Bdd_or(v("a"), v("j")), 0, 0, 1);
    std::string s = "_1";
    into.Include_wood_instance(source, s);
    std::vector<std::string> rows;
    EXPECT_EQ(c_text_values(into, {"i", "j_1"}, {"h", "b_1"}, rows), "");
    EXPECT_EQ(rows, (std::vector<std::string>{"11", "01", "11", "01"}));
  }
}

// The seeds to run: TRELLEX_NETWORK_SEED alone when it is set.
std::vector<unsigned> seeds(unsigned count)
{
  std::vector<unsigned> out;
  if (const char* s = std::getenv("TRELLEX_NETWORK_SEED")) {
    out.push_back(static_cast<unsigned>(std::strtoul(s, nullptr, 10)));
    return out;
  }
  for (unsigned k = 1; k <= count; ++k) out.push_back(k);
  return out;
}

TEST(WoodNetworkProperty, OperationsKeepFunctionsOrderAndFanOut)
{
  int failed = 0;
  for (unsigned seed : seeds(400)) {
    network_case c(seed);
    const int steps = 3 + static_cast<int>(c.rng() % 8);
    for (int k = 0; k < steps && c.failure.empty(); ++k) c.operate();
    if (c.failure.empty()) c.check_fan_in();
    if (c.failure.empty()) c.check_c_text();
    if (c.failure.empty()) c.check_gone_outputs();
    if (c.failure.empty()) c.check_dating();
    if (c.failure.empty()) c.check_c_text();
    if (c.failure.empty()) continue;
    ADD_FAILURE() << "seed " << seed << " (TRELLEX_NETWORK_SEED=" << seed << ")\n"
                  << c.log.str() << c.failure;
    if (++failed == 3) break;
  }
}

}  // namespace
