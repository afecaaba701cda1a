// The rqc lines of one equation: its dates, then its cube table (rqc 0.3.0)
// or its root node's number in the shared node list (rqc 2.0.4 and rqc).
#include <ostream>
#include <string>

#include "codegen/codegen_common.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"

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
  os << long32(earlydate) << " " << long32(late_date(*this, m->Index_var_by_bdd(bddvar)))
     << "\n";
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
