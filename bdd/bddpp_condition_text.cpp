// A function as the text of a condition in a target language: an Esterel
// signal expression (inside a present test) and a VHDL Boolean expression.
// Both are the sum-of-products text with fixed operators; the constants get
// the target's own words and never reach the cover computation.
#include "bdd/bddpp.h"
#include "util/Stringpp.h"

std::string bddpp_manager::Print_sop_to_ESTEREL_String(bdd f, int method)
{
  if (Bdd_is_zero_tautologic(f)) return "not tick";
  if (Bdd_is_one_tautologic(f)) return "tick";
  return Print_sop_to_String_pref_suff(" or ", " and ", "not ", "", f, "", "", method);
}

std::string bddpp_manager::Print_sop_to_VHDL_String(bdd f, int method)
{
  if (Bdd_is_zero_tautologic(f)) return "'0'";
  if (Bdd_is_one_tautologic(f)) return "'1'";
  const std::string s =
      Print_sop_to_String_pref_suff(") or (", " and ", "not ", "", f, "", "", method);
  // two products or more: each one between parentheses
  if (contains(s, ") or (")) return "(" + s + ")";
  return s;
}
