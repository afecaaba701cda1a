// The rqc files and the rqa listing. An equation's rqc lines are its dates,
// then its cube table (rqc 0.3.0) or its root node's number in the shared
// node list of the wood (rqc 2.0.4 and rqc); the rqa listing gives each
// variable's dependencies and critical paths. Variables are written under the
// caller's renumbering table, in which -1 marks what is not generated.
#include <algorithm>
#include <iterator>
#include <list>
#include <ostream>
#include <set>
#include <string>

#include "codegen/codegen_common.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"
#include "util/list_templates.h"

using codegen::long32;

namespace {

// The wood's late date of the defined variable; 0 outside the wood's table.
long late_date(Bddexpression const& e, long index)
{
  if (index < 0 || index >= e.wood->nb_bdd_vars) return 0;
  return e.wood->latedates[index];
}

// What put_rqc_2_0_4 and put_rqc write before the dependencies; false when
// they write nothing at all.
bool put_rqc_line(Bddexpression const& e, std::ostream& os, const long* renumbering)
{
  bddpp_manager* m = codegen::manager_of(e);
  if (m == nullptr || e.bddvar.node_ptr == nullptr) return false;
  const long index = m->Index_var_by_bdd(e.bddvar);
  os << long32(e.earlydate) << " " << long32(late_date(e, index)) << " "
     << long32(index >= 0 && index < m->var_number ? renumbering[index] : index) << ":";
  if (e.bddexp.node_ptr != nullptr)
    os << e.bddexp.node_ptr->incremental_id << "," << e.bddexp.link;
  else
    os << "-3,-3";
  return true;
}

}  // namespace

void Bddexpression::put_rqc_0_3_0(std::ostream& os, const long* renumbering, int method) const
{
  if (!codegen::has_members(*this)) return;
  bddpp_manager* m = codegen::manager_of(*this);
  os << long32(earlydate) << " " << long32(late_date(*this, m->Index_var_by_bdd(bddvar))) << "\n";
  m->RQC_print(os, renumbering, bddvar, bddexp, method);
}

void Bddexpression::put_rqc_2_0_4(std::ostream& os, const long* renumbering) const
{
  put_rqc_line(*this, os, renumbering);
}

void Bddexpression::put_rqc(std::ostream& os, const long* renumbering) const
{
  if (!put_rqc_line(*this, os, renumbering)) return;
  os << ",(";
  for (long d : var_dependances) os << long32(renumbering[d]) << " ";
  os << ")";
}

// ---------------------------------------------------------------------------
// rqc files

namespace {

// Calls write(equation, index, generated) for every slot that holds an
// equation, in ascending index.
template <class Write>
void for_each_in_index_order(Bddexpressionwood const& w, const long* renumbering, Write&& write)
{
  for (long i : w.exp_ids) {
    if (i < 0 || i >= w.nb_bdd_vars || w.exp_table[i] == nullptr) continue;
    write(*w.exp_table[i], i, renumbering[i] != -1);
  }
}

// The shared node list of the generated functions, then "expressions:"; each
// equation then as `line` writes it, its comment as `comment` writes it.
template <class Comment, class Line>
void put_rqc_with_node_list(Bddexpressionwood const& w, std::ostream& os, const long* renumbering,
                            int comments, Comment&& comment, Line&& line)
{
  // The node list needs the manager.
  if (w.bdd_manager == nullptr) return;
  std::list<bdd> functions;
  for_each_in_index_order(w, renumbering, [&](Bddexpression& e, long, bool generated) {
    if (generated) functions.push_back(e.bddexp);
  });
  // The node list only reads the table.
  w.bdd_manager->Print_bdds_list_by_nodes_list(os, functions, const_cast<long*>(renumbering));
  os << "expressions:\n";
  for_each_in_index_order(w, renumbering, [&](Bddexpression& e, long i, bool generated) {
    if (generated) {
      if (comments != 0) {
        os << "// expression " << codegen::long32(i) << ":";
        comment(e);
        os << "\n";
      }
      line(e);
      os << "\n";
    } else if (comments != 0) {
      os << "// no generate expression about:" << codegen::long32(i) << ":";
      comment(e);
      os << "\n\n";
    }
  });
}

}  // namespace

void Bddexpressionwood::Put_rqc_0_3_0(std::ostream& os, const long* renumbering, int method,
                                      int comments) const
{
  for_each_in_index_order(*this, renumbering, [&](Bddexpression& e, long i, bool generated) {
    if (generated) {
      if (comments != 0) {
        os << "// expression " << long32(i) << ":";
        e.put_lustre_compatibilite(os, method);
        os << "\n";
      }
      e.put_rqc_0_3_0(os, renumbering, method);
      os << "\n";
    } else if (comments != 0) {
      os << "// no generate expression about:" << long32(i) << ":";
      e.put_lustre_compatibilite(os, method);
      os << "\n\n";
    }
  });
}

void Bddexpressionwood::Put_rqc_2_0_4(std::ostream& os, const long* renumbering, int comments) const
{
  put_rqc_with_node_list(
      *this, os, renumbering, comments,
      [&](Bddexpression& e) { e.put_lustre_compatibilite(os, 1); },
      [&](Bddexpression& e) { e.put_rqc_2_0_4(os, renumbering); });
}

void Bddexpressionwood::Put_rqc(std::ostream& os, const long* renumbering, int comments) const
{
  // The node list has marked every generated node: a comment defines only
  // the nodes that no earlier text reached.
  put_rqc_with_node_list(
      *this, os, renumbering, comments, [&](Bddexpression& e) { e.put_doc(os, "node"); },
      [&](Bddexpression& e) { e.put_rqc(os, renumbering); });
}

// ---------------------------------------------------------------------------
// rqa listing

std::set<long> set_reencoding(std::set<long> const& indices, const long* renumbering)
{
  std::set<long> numbers;
  for (long i : indices) numbers.insert(renumbering[i]);
  return numbers;
}

namespace {

// The listing's lines, each ended by what `source(i)` gives: the caller's
// form of the bracketed source text (empty for none).
template <class Source>
void put_rqa_lines(Bddexpressionwood& w, std::ostream& os, const long* renumbering,
                   std::set<long> const& indices, Source&& source)
{
  // The walks copy the wood, whose copy needs the manager.
  if (w.bdd_manager == nullptr) return;
  // The up critical path inlines equations into their readers at the depth
  // limit: every walk of the listing runs on one scratch copy, in order, so
  // later walks see what earlier ones did, and the caller's wood is untouched.
  const int shared = w.common_bdd_manager;
  w.common_bdd_manager = 1;
  Bddexpressionwood scratch(w);
  w.common_bdd_manager = shared;
  for (long i = 0; i < scratch.nb_bdd_vars; i++) {
    std::set<long> none;
    std::set<long> down, up;
    const std::set<long> readers = scratch.down_dependances(i, 1, none);
    std::set_intersection(readers.begin(), readers.end(), indices.begin(), indices.end(),
                          std::inserter(down, down.end()));
    const std::set<long> read = scratch.up_dependances(i, 1, none);
    std::set_intersection(read.begin(), read.end(), indices.begin(), indices.end(),
                          std::inserter(up, up.end()));
    down = set_reencoding(down, renumbering);
    up = set_reencoding(up, renumbering);
    if (renumbering[i] < 0) continue;
    const long down_path = scratch.down_critical_path(i, 1, 0);
    const long up_path = scratch.up_critical_path(i, 1, 1);
    os << long32(renumbering[i]) << " : " << up << ":" << long32(up_path) << ", " << down << ":"
       << long32(down_path) << source(scratch, i) << ";\n";
  }
}

}  // namespace

void Bddexpressionwood::Put_rqa(std::ostream& os, const long* renumbering,
                                std::set<long> const& indices, int)
{
  put_rqa_lines(*this, os, renumbering, indices, [](Bddexpressionwood& w, long i) {
    Bddexpression const* e = w.exp_table[i];
    if (e == nullptr || e->expdef.empty()) return std::string();
    return "[\"" + e->expdef + "\"]";
  });
}

void Bddexpressionwood::Put_rqa(std::ostream& os, const long* renumbering,
                                std::set<long> const& indices, int, std::string base_name)
{
  put_rqa_lines(*this, os, renumbering, indices, [&](Bddexpressionwood&, long i) {
    return "[\"" + base_name + ".rqc:" + std::to_string(long32(renumbering[i])) + "\"]";
  });
}
