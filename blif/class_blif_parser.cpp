// The parser object: its construction, the grammar's entry point and the
// work of the grammar's actions.
#include "blif/class_blif_parser.h"

#include <algorithm>

#include "automaton/b_autom_dec.h"
#include "automaton/b_automaton.h"
#include "bdd/bddpp.h"
#include "blif/class_equation_blif.h"
#include "util/diagnostics.h"

class_blif_parser* pblif_parser = nullptr;

namespace {

[[noreturn]] void blif_definition_error(const std::string& name)
{
  diag_fatal("error in blif definition about " + name + " variable", 1);
}

}  // namespace

class_blif_parser::class_blif_parser()
  : preparse_ok(0),
    debug_level(0),
    log_stream(nullptr),
    lexer(nullptr),
    declaration(nullptr),
    automaton(nullptr),
    latch_values(nullptr),
    nb_latch_values(0)
{
  pblif_parser = this;
}

class_blif_parser::~class_blif_parser()
{
  // The automaton, the scanner and the declaration outlive the parser.
  if (pblif_parser == this) pblif_parser = nullptr;
}

blifFlexLexer* class_blif_parser::create_lexer(std::istream* blif_in, std::ostream* log_out)
{
  lexer = new blifFlexLexer(blif_in, log_out);
  return lexer;
}

int class_blif_parser::parse(std::fstream& log, int debug)
{
  pblif_parser = this;
  log_stream = &log;
  debug_level = debug;
  latched_outputs.clear();
  driven_names.clear();
  read_names.clear();
  return blifparse();
}

void class_blif_parser::check_preparse()
{
  if (preparse_ok == 0) diag_fatal("preparsing of blif file failed ! aborting ...", 1);
}

void class_blif_parser::set_latch_value(const std::string& actual_var, int value)
{
  // Only a state variable met for the first time has a slot of its own.
  const int S = declaration->nb_state_vars;
  std::string* states = declaration->state_vars;
  const int index = declaration->ident_associe(actual_var);
  if (index < 0 || index >= S || index >= nb_latch_values || states == nullptr ||
      std::find(states, states + S, actual_var) == states + S ||
      latched_outputs.count(actual_var))
    blif_definition_error(actual_var);
  latch_values[index] = value;
  latched_outputs.insert(actual_var);
  driven_names.insert(actual_var);
}

void class_blif_parser::add_equation(std::list<std::string>* names,
                                     std::list<std::list<int>>* rows)
{
  class_equation_blif block;
  block.add_vars(*names);
  if (rows) block.add_pla(*rows);
  if (!names->empty()) {
    driven_names.insert(names->back());
    auto last = std::prev(names->end());
    for (auto it = names->begin(); it != last; ++it) read_names.insert(*it);
  }
  block.bddexpression_convert(declaration->wood_associee());
}

void class_blif_parser::warn_undriven_names()
{
  const std::string* inputs = declaration->inputs;
  const int I = declaration->nb_inputs;
  for (const std::string& name : read_names) {
    if (driven_names.count(name)) continue;
    if (inputs && std::find(inputs, inputs + I, name) != inputs + I) continue;
    diag_line("Warning: signal " + name +
              " is read but is neither an input nor driven by .names or .latch");
  }
}

void class_blif_parser::build_automaton()
{
  warn_undriven_names();
  bddpp_manager* m = declaration->manager_associe();
  automaton = new b_automaton(declaration, latch_values, m->Bdd_one(), m->Bdd_zero());
  diag_line("parsing terminated ...");
  preparse_ok = 0;
}

void blif_debuger_law(int a, int b, char const* text, int level, std::ostream& os)
{
  if (level != 1) return;
  os << a;
  if (b != 1) os << "," << b;
  os << " --> " << text << std::endl;
  os.flush();
}
