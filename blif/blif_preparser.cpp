// The preparse: collect inputs, outputs, latches and internal signals, check
// that inputs and outputs are disjoint, and declare every variable.
#include "blif/blif_preparser.h"

#include <fstream>
#include <list>
#include <set>
#include <sstream>

#include "automaton/b_autom_dec.h"
#include "blif/blif_source.h"
#include "blif/class_blif_parser.h"
#include "util/diagnostics.h"

namespace {

bool is_separator(int c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\\';
}

// The word machine's states.
enum preparse_state {
  before_model = 0,
  after_model = 1,
  inputs_part = 2,
  outputs_part = 3,
  names_part = 4,
  after_latch = 5,
  after_end = 6,
  no_state = -1
};

// The state that a keyword opens; no_state for any other word.
preparse_state section_of(const std::string& word)
{
  static const struct {
    const char* keyword;
    preparse_state section;
  } keywords[] = {{".model", after_model},  {".inputs", inputs_part}, {".outputs", outputs_part},
                  {".names", names_part},   {".latch", after_latch},  {".end", after_end}};
  for (const auto& k : keywords)
    if (word == k.keyword) return k.section;
  return no_state;
}

// Whether a keyword that opens section counts as one in state. The parts of
// the header come in their order, .names and .latch in any order, .end
// after them all; elsewhere a keyword is an ordinary word (after .latch, the
// latch's input).
bool opens_from(preparse_state state, preparse_state section)
{
  switch (state) {
    case before_model:
      return section == after_model;
    case after_model:
    case inputs_part:
    case outputs_part:
      return section > state;
    case names_part:
      return section >= names_part;
    case after_latch:
      return section == names_part || section == after_end;
    default:
      return false;
  }
}

}  // namespace

blif_word_reader::blif_word_reader(std::istream& stream) : in(stream), end_seen(false) {}

bool blif_word_reader::at_end() const
{
  return end_seen;
}

int blif_word_reader::next_char()
{
  int c = in.get();
  if (c == std::char_traits<char>::eof()) end_seen = true;
  return c;
}

int blif_word_reader::peek_char()
{
  int c = in.peek();
  if (c == std::char_traits<char>::eof()) end_seen = true;
  return c;
}

bool blif_word_reader::read(std::string& word)
{
  const int eof = std::char_traits<char>::eof();
  for (;;) {
    int c = peek_char();
    if (c == eof) return false;
    if (c == '#') {
      while (c != eof && c != '\n') c = next_char();
      continue;
    }
    if (!is_separator(c)) break;
    next_char();
  }
  word.clear();
  for (;;) {
    int c = peek_char();
    if (c == eof || c == '#' || is_separator(c)) break;
    word.push_back(static_cast<char>(next_char()));
  }
  return true;
}

int class_blif_parser::preparse(char const* file_name)
{
  pblif_parser = this;
  preparse_ok = 0;
  const std::string name = file_name ? file_name : "";
  std::string text, reason;
  bool missing = false;
  if (!read_blif_source(name, text, reason, missing)) {
    diag_line("ERROR in class_blif_parser::preparse(): cannot read file " + diag_printable(name) +
              ": " + reason);
    return 0;
  }
  std::istringstream in(text);
  return preparse(in, name);
}

int class_blif_parser::preparse(std::istream& file, const std::string& name)
{
  pblif_parser = this;
  preparse_ok = 0;
  file_name = name;
  blif_word_reader reader(file);

  std::set<std::string> inputs;
  std::set<std::string> outputs;
  std::set<std::string> locals;
  std::list<std::string> latch_inputs;
  std::list<std::string> latch_outputs;
  std::set<std::string> latch_input_set;
  std::set<std::string> latch_output_set;
  latch_init_words.clear();

  // A read that finds no word leaves the previous one, which the step then
  // takes once more.
  preparse_state state = before_model;
  // A directive that the reader does not take (.clock, .exdc, ...) ends the
  // list of inputs or outputs: its arguments are no signals of that list
  // (one that names an input would make it an output too), and the grammar
  // names the directive and its line. A keyword out of place stays a word.
  bool beyond_list = false;
  std::string word;
  while (!reader.at_end()) {
    reader.read(word);
    const preparse_state section = section_of(word);
    if (section != no_state && opens_from(state, section)) {
      state = section;
      beyond_list = false;
      continue;
    }
    if ((state == inputs_part || state == outputs_part) && section == no_state &&
        !word.empty() && word[0] == '.')
      beyond_list = true;
    if (beyond_list) continue;
    switch (state) {
      case inputs_part:
        inputs.insert(word);
        break;
      case outputs_part:
        outputs.insert(word);
        break;
      case names_part:
        if (!word.empty() && !(word[0] >= '0' && word[0] <= '9') && word[0] != '-' &&
            !inputs.count(word) && !outputs.count(word) && !latch_output_set.count(word))
          locals.insert(word);
        break;
      case after_latch: {
        latch_inputs.push_back(word);
        latch_input_set.insert(word);
        reader.read(word);
        latch_outputs.push_back(word);
        latch_output_set.insert(word);
        const std::string output = word;
        reader.read(word);  // the initial value: the grammar reads it as tokens
        latch_init_words.emplace(output, word);
        state = names_part;
        break;
      }
      case after_end:
        diag_line("preparsing file ...");
        break;
      default:  // words before .model and the model's name
        break;
    }
  }

  for (const std::string& name : latch_output_set) locals.erase(name);
  for (const std::string& name : latch_input_set) locals.erase(name);

  std::set<std::string> shared;
  for (const std::string& name : inputs)
    if (outputs.count(name)) shared.insert(name);

  if (!shared.empty()) {
    std::string found = "{";
    for (const std::string& name : shared) {
      if (found.size() > 1) found += ",";
      found += diag_printable(name);
    }
    found += "}";
    diag_line("PARSING ERROR: sets of inputs and outputs are not exclusive !");
    diag_line(" --> Found Signal(s): " + found);
    diag_line("");
    return 1;
  }

  declaration = new b_autom_dec(latch_outputs, latch_inputs, inputs, outputs, locals);
  nb_latch_values = static_cast<int>(latch_outputs.size());
  latch_values = new int[nb_latch_values]();
  preparse_ok = 1;
  return 1;
}
