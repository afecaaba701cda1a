// What the compiled writers need to know of an automaton's names: a name may
// stand in several groups (a latch output listed as an output, an input or a
// latch output feeding a latch, one signal feeding two latches), so a text
// that declares each group in turn would declare it twice. Also the names a
// writer makes up for itself, kept apart from every name of the automaton.
#ifndef TRELLEX_CODEGEN_AUTOMATON_NAMES_H
#define TRELLEX_CODEGEN_AUTOMATON_NAMES_H

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "automaton/b_automaton.h"

namespace codegen {

struct automaton_names {
  std::set<std::string> inputs, registers, next_values, outputs, locals;
  // Names that an equation reads, and the next-state variables, which the
  // register update reads.
  std::set<std::string> read;

  explicit automaton_names(b_automaton const& a);

  bool is_input(std::string const& n) const { return inputs.count(n) != 0; }
  bool is_register(std::string const& n) const { return registers.count(n) != 0; }
  bool is_output(std::string const& n) const { return outputs.count(n) != 0; }
  bool is_read(std::string const& n) const { return read.count(n) != 0; }
  // An output that is no register and no next value: the step computes it
  // into a variable of its own.
  bool own_value(std::string const& output) const
  {
    return !is_register(output) && next_values.count(output) == 0;
  }

  // Every name of the automaton, each once.
  std::set<std::string> all() const;
};

// Every name of the automaton and every variable of its manager, each once.
std::set<std::string> automaton_variables(b_automaton const& a);

// The names in their first order, each once.
std::vector<std::string> each_once(std::vector<std::string> const& names);

// The variables that the automaton's own text defines and that are no input
// or output (a Lustre var list, Esterel's local signals), each once: the
// registers, the next values and the locals, the locals first when
// locals_first is set.
std::vector<std::string> own_variables(b_automaton const& a, automaton_names const& names,
                                       bool locals_first);

// base, or the first of base_1, base_2, ... whose key taken does not hold;
// key(name) is what makes two names the same in the target language. The
// result's key is added to taken.
std::string fresh_name(std::string const& base, std::set<std::string>& taken,
                       std::function<std::string(std::string const&)> const& key);
std::string fresh_name(std::string const& base, std::set<std::string>& taken);

// The register update of the C code and the Arduino sketch, which read
// every next value before they write a register, as a clock edge does: a
// register fed by another register takes a copy of it first. value[i] is
// what register i takes (N_n, or the copy), copies the statements that
// take the copies ("  copy= N_n;"), copy_names the variables they need,
// named apart from taken; identifier(v) is the text's name of v (N_v).
struct register_update {
  std::vector<std::string> value, copies, copy_names;
};
register_update staged_update(b_automaton const& a, automaton_names const& names,
                              std::function<std::string(std::string const&)> const& identifier,
                              std::set<std::string>& taken);

}  // namespace codegen

#endif
