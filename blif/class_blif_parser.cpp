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
  declared_inputs.clear();
  declared_outputs.clear();
  names_output_line.clear();
  latch_output_line.clear();
  latch_inputs.clear();
  names_line = latch_line = 0;
  in_latch = false;
  row_lines.clear();
  const int result = blifparse();
  // The scanner stopped the parse at a directive inside a line.
  if (result != 0 && blif_misplaced_directive_line() > 0)
    diag_line(where(blif_misplaced_directive_line()) + blif_misplaced_directive() +
              " does not begin its line: a directive is the first word of a line, and a line "
              "joined by a backslash to the one before is part of that line");
  // A directive that the grammar took as names (".inputs a .foo b") is
  // named all the same: its "." is what refuses the file below.
  if (result == 0 && blif_first_directive_line() > 0)
    diag_line(directive_refusal(blif_first_directive_line()));
  // A character that starts no token would leave other logic than the file
  // shows (x' read as x, 11%1 as 111): the file is refused, whatever the
  // grammar made of it.
  const bool stray = report_ignored_characters();
  return result == 0 && stray ? 1 : result;
}

// ---- positions and the lines that explain an error

std::string class_blif_parser::where(int line) const
{
  const std::string name = file_name.empty() ? std::string("<blif>") : diag_printable(file_name);
  return line > 0 ? name + ":" + std::to_string(line) + ": " : name + ": ";
}

void class_blif_parser::definition_error(const std::string& name, int line, const std::string& why)
{
  diag_line("error in blif definition about " + name + " variable");
  std::string text = where(line) + why;
  const std::string ignored = blif_ignored_on_line(line);
  if (!ignored.empty())
    text += " (characters that start no token were ignored on this line: \"" +
            diag_printable(ignored) + "\")";
  diag_fatal(text, 1);
}

std::string class_blif_parser::directive_refusal(int line) const
{
  return where(line) + "." + diag_printable(blif_directive_on_line(line)) +
         " is not accepted (the reader takes .model, .inputs, .outputs, .latch, .names and .end "
         "only)";
}

bool class_blif_parser::report_ignored_characters()
{
  const long count = blif_ignored_count();
  if (count == 0) return false;
  const int line = blif_first_ignored_line();
  diag_line(where(line) + std::to_string(count) +
            (count == 1 ? " character that starts no token, on this line (\""
                        : " characters that start no token, the first on this line (\"") +
            diag_printable(blif_ignored_on_line(line)) + "\"); the .log holds them all");
  return true;
}

void class_blif_parser::note_inputs(const std::list<std::string>& names)
{
  declared_inputs.insert(names.begin(), names.end());
}

void class_blif_parser::note_outputs(const std::list<std::string>& names)
{
  declared_outputs.insert(names.begin(), names.end());
}

void class_blif_parser::note_names_line()
{
  names_line = blif_token_line();
  row_lines.clear();
}

void class_blif_parser::note_row_start()
{
  row_lines.push_back(blif_token_line());
}

void class_blif_parser::note_latch_line()
{
  latch_line = blif_token_line();
  in_latch = true;
}

namespace {

// The kind of line of a cover row, as the scanner names it.
const char kRowKind[] = "cover row";

std::string ignored_characters_cause(int line)
{
  return "characters that start no token were ignored on this line (\"" +
         diag_printable(blif_ignored_on_line(line)) +
         "\"): names are made of letters, digits, _ and @ only";
}

// Where a line of blanks or of ignored characters after a backslash made
// the line end met, and the line it ended is not the directive's own (nor a
// cover row, a line of its own each): the last line with text, where that
// line would end without them. The line end's line otherwise.
int line_end_without_blanks(const std::string& message, int line)
{
  if (message.find("unexpected TOKEN_NL") == std::string::npos || !blif_line_end_after_blanks() ||
      blif_directive_end_line() == line || blif_line_kind() == kRowKind)
    return line;
  return blif_last_text_line();
}

}  // namespace

void class_blif_parser::explain_syntax_error(const std::string& message)
{
  const int line = blif_token_line();
  const char* text = lexer ? lexer->YYText() : "";
  const bool at_end = message.find("unexpected $end") != std::string::npos;
  // A line ended by a line of blanks is refused as it would be at its own
  // end, for what it holds there.
  const int text_end = line_end_without_blanks(message, line);
  std::string why;
  if (in_latch) {
    diag_line(where(latch_line) +
              "a .latch line is \".latch <input> <output> <initial value 0 or 1>\"; latch types, "
              "clocks and the initial values 2 and 3 are not accepted");
    return;
  }
  if (message.find("unexpected TOKEN_model") != std::string::npos) {
    why = "one .model per file: several models are not accepted";
  } else if (!blif_directive_on_line(line).empty()) {
    diag_line(directive_refusal(line));
    return;
  } else if (!at_end && !blif_ignored_on_line(line).empty()) {
    why = ignored_characters_cause(line);
  } else if (text_end != line && !blif_directive_on_line(text_end).empty()) {
    diag_line(directive_refusal(text_end));
    return;
  } else if (text_end != line && !blif_ignored_on_line(text_end).empty()) {
    diag_line(where(text_end) + ignored_characters_cause(text_end));
    return;
  } else if (at_end) {
    why = "unexpected end of the file";
  } else if (message.find("unexpected TOKEN_NL") != std::string::npos) {
    why = "unexpected end of line (" + line_end_cause(line) + ")";
  } else {
    why = "unexpected \"" + std::string(text) + "\"";
  }
  diag_line(where(line) + why);
}

// The line end met was the one that ended the directive's line (a .names
// line without names), or it ended a later line whose words the reader took
// as more of that directive's: the first line end after a directive other
// than .names ends its line without a token, and the words after it, on a
// line that begins with no directive, read as its own.
std::string class_blif_parser::line_end_cause(int line) const
{
  const std::string kind = blif_line_kind();
  // Said only of the line that the line of blanks ended: the directive's
  // own, or a cover row (each row is a line of its own). One that ended a
  // later line changes nothing of what that line is.
  if (blif_directive_end_after_blanks() || (blif_line_end_after_blanks() && kind == kRowKind))
    return "a line of blanks or of ignored characters ends a " + kind;
  const int directive = blif_last_directive();
  const int words = blif_directive_words();
  const int end = blif_directive_end_line();
  std::string missing;
  switch (directive) {
    case BLIF_TOKEN_model:
      if (words == 0) missing = "name";
      break;
    case BLIF_TOKEN_inputs:
    case BLIF_TOKEN_outputs:
    case BLIF_TOKEN_names:
      if (words == 0) missing = "names";
      break;
    case BLIF_TOKEN_latch:
      if (words == 0)
        missing = "input, output and initial value";
      else if (words == 1)
        missing = "output and initial value";
      else if (words == 2)
        missing = "initial value";
      break;
    default:
      break;
  }
  if (!missing.empty()) {
    if (end <= 0 || end == line) return "the " + kind + " ends before its " + missing;
    return "the " + kind + " ends on line " + std::to_string(end) + ", before its " + missing;
  }
  if (directive == BLIF_TOKEN_inputs || directive == BLIF_TOKEN_outputs)
    return "this line begins with no directive, so its words were read as more names of the " +
           kind;
  return "this line begins with no directive";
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
  const int line = in_latch ? latch_line : 0;
  auto latched = latch_output_line.find(actual_var);
  if (latched != latch_output_line.end() || latched_outputs.count(actual_var))
    definition_error(actual_var, line,
                     actual_var + " has two drivers: the .latch of line " +
                         std::to_string(latched != latch_output_line.end() ? latched->second : 0) +
                         " and this .latch");
  if (declared_inputs.count(actual_var))
    definition_error(actual_var, line,
                     actual_var + " has two drivers: it is an input and the output of this .latch");
  auto named = names_output_line.find(actual_var);
  if (named != names_output_line.end())
    definition_error(actual_var, line,
                     actual_var + " has two drivers: the .names block of line " +
                         std::to_string(named->second) + " and this .latch");
  if (index < 0 || index >= S || index >= nb_latch_values || states == nullptr ||
      std::find(states, states + S, actual_var) == states + S)
    definition_error(actual_var, line, actual_var + " is not declared as a latch output");
  latch_values[index] = value;
  latched_outputs.insert(actual_var);
  latch_output_line[actual_var] = line;
  driven_names.insert(actual_var);
}

void class_blif_parser::add_latch(const std::string& next_var, const std::string& actual_var,
                                  int value)
{
  auto init = latch_init_words.find(actual_var);
  if (init != latch_init_words.end() && init->second != "0" && init->second != "1")
    definition_error(actual_var, latch_line,
                     "the initial value of this .latch is \"" + diag_printable(init->second) +
                         "\"; only 0 and 1 are accepted");
  set_latch_value(actual_var, value);
  // The preparse bound the latch to the words it read; a name holding a
  // character that starts no token reads as another name here.
  const int j = declaration->ident_associe(actual_var);
  if (declaration->next_state_vars != nullptr && j >= 0 && j < declaration->nb_state_vars &&
      declaration->next_state_vars[j] != next_var)
    definition_error(next_var, latch_line,
                     "this .latch reads " + next_var + " where the file's words give " +
                         diag_printable(declaration->next_state_vars[j]));
  latch_inputs.emplace_back(next_var, latch_line);
  in_latch = false;
}

void class_blif_parser::add_equation(std::list<std::string>* names, std::list<std::list<int>>* rows)
{
  // What would make the block mean something else than it says is refused
  // here, with the line it is about.
  if (!names->empty()) {
    const std::string& output = names->back();
    bddpp_manager* m = declaration->manager_associe();
    for (const std::string& name : *names)
      if (m->Index_var_by_name(name) < 0)
        definition_error(name, names_line, name + " is not a signal that the file declares");
    if (declared_inputs.count(output))
      definition_error(
          output, names_line,
          output + " has two drivers: it is an input and the output of this .names block");
    auto latched = latch_output_line.find(output);
    if (latched != latch_output_line.end())
      definition_error(output, names_line,
                       output + " has two drivers: the .latch of line " +
                           std::to_string(latched->second) + " and this .names block");
    const std::size_t width = names->size();
    int first_output = -1;
    std::size_t k = 0;
    for (const std::list<int>& row : rows ? *rows : std::list<std::list<int>>()) {
      const int line = k < row_lines.size() ? row_lines[k] : names_line;
      ++k;
      if (row.size() != width)
        definition_error(output, line,
                         "row has " + std::to_string(row.size()) +
                             (row.size() == 1 ? " value, .names has " : " values, .names has ") +
                             std::to_string(width) + (width == 1 ? " name" : " names"));
      // A "-" there would say neither when the output is 1 nor when it is 0.
      if (row.back() == 2)
        definition_error(output, line,
                         "the output value of a row is 0 or 1; this row's is \"-\"");
      const int out = row.back() == 0 ? 0 : 1;
      if (first_output < 0) first_output = out;
      if (out != first_output)
        definition_error(output, line,
                         "rows with the output value 1 and rows with the output value 0 in one "
                         ".names block");
    }
    auto earlier = names_output_line.find(output);
    if (earlier != names_output_line.end())
      diag_line(where(names_line) + "warning: " + output +
                " is already the output of the .names block of line " +
                std::to_string(earlier->second) + "; the last block is kept");
    names_output_line[output] = names_line;
  }
  class_equation_blif block;
  block.add_vars(*names);
  if (rows) block.add_pla(*rows);
  if (!names->empty()) {
    driven_names.insert(names->back());
    auto last = std::prev(names->end());
    for (auto it = names->begin(); it != last; ++it) read_names.insert(*it);
  }
  block.bddexpression_convert(declaration->wood_associee());
  row_lines.clear();
}

// A signal that nothing drives reads as the constant 0, as in the common
// BLIF tools (several public benchmark files rely on it): a .names block
// without rows gives it that equation. Left free, it would become an input
// that the automaton's files do not declare. The same holds for an output
// that nothing drives (a forgotten block, a misspelt name), read or not.
void class_blif_parser::warn_undriven_names()
{
  // Each undriven name, once, in byte order: true when something reads it.
  std::map<std::string, bool> undriven;
  for (const std::string& name : read_names)
    if (!driven_names.count(name) && !declared_inputs.count(name)) undriven[name] = true;
  bddpp_manager* m = declaration->manager_associe();
  for (const auto& latch : latch_inputs) {
    const std::string& name = latch.first;
    // A name that the preparse read as another word (a character that
    // starts no token inside it) was never declared.
    if (m->Index_var_by_name(name) < 0)
      definition_error(name, latch.second, name + " is not a signal that the file declares");
    if (!driven_names.count(name) && !declared_inputs.count(name)) undriven[name] = true;
  }
  // An output that the preparse declared under another word is left to the
  // refusal of the characters that start no token.
  for (const std::string& name : declared_outputs)
    if (!driven_names.count(name) && !declared_inputs.count(name) &&
        m->Index_var_by_name(name) >= 0)
      undriven.emplace(name, false);
  for (const auto& entry : undriven) {
    const std::string& name = entry.first;
    if (entry.second)
      diag_line("Warning: signal " + name +
                " is read but is neither an input nor driven by .names or .latch;"
                " it is taken as the constant 0");
    else
      diag_line("Warning: output " + name +
                " is neither an input nor driven by .names or .latch;"
                " it is taken as the constant 0");
    std::list<std::string> alone{name};
    class_equation_blif block;
    block.add_vars(alone);
    block.bddexpression_convert(declaration->wood_associee());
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
