// Shared by the tests of the whole-automaton writers: automata built by
// hand, automata read from BLIF files, the writers' text as strings and the
// automaton's own step as the reference of the consumer checks.
#ifndef TRELLEX_TESTS_CODEGEN_AUTOMATON_SUPPORT_H
#define TRELLEX_TESTS_CODEGEN_AUTOMATON_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "automaton/b_autom_dec.h"
#include "automaton/b_automaton.h"
#include "blif/class_blif_parser.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"
#include "tests/blif/read_circuit.h"
#include "tests/codegen/codegen_support.h"

namespace automaton_test {

using names = std::list<std::string>;

// What an equation builder sees of the declaration: literals by name, the
// connectives, and eq() to learn name := f.
struct builder {
  b_autom_dec& dec;
  bddpp_manager* m;
  bdd v(const std::string& name) { return dec.bdd_ident_associe(name); }
  bdd AND(bdd a, bdd b) { return m->Bdd_and(a, b); }
  bdd OR(bdd a, bdd b) { return m->Bdd_or(a, b); }
  bdd NOT(bdd a) { return m->Bdd_not(a); }
  bdd one() { return m->Bdd_one(); }
  bdd zero() { return m->Bdd_zero(); }
  void eq(const std::string& name, bdd f)
  {
    new Bddexpression(name, dec.wood_associee(), v(name), f, 0, 0);
  }
};

// An automaton over the given groups; init holds the registers' initial
// values in register order; equations learns the equations (none when
// empty). The wood is dated, as the command does before any writer.
inline std::unique_ptr<b_automaton> make_automaton(names states, names next, names in, names out,
                                                   names loc, std::vector<int> init,
                                                   const std::function<void(builder&)>& equations)
{
  b_autom_dec dec(states, next, in, out, loc);
  builder b{dec, dec.manager_associe()};
  if (equations) equations(b);
  std::vector<int> values(static_cast<size_t>(dec.manager_associe()->var_number) + 1, 2);
  for (size_t i = 0; i < init.size(); i++) values[i] = init[i];
  std::unique_ptr<b_automaton> a(new b_automaton(&dec, values.data(), bdd(), bdd()));
  a->sort();
  return a;
}

// The automaton of most golden texts. Registers s0 (initial value 1) and
// s1 (2) with next-state variables n0 and n1, inputs a b, outputs y z,
// local l; in earliest order:
//   n0 = not s1            a negated variable
//   y  = s0                a plain variable, written to an output
//   z  = not (a and s0)    a complemented root over a node that l shares
//   l  = a and s0
//   n1 = l or b
inline std::unique_ptr<b_automaton> small_automaton()
{
  return make_automaton({"s0", "s1"}, {"n0", "n1"}, {"a", "b"}, {"y", "z"}, {"l"}, {1, 2},
                        [](builder& b) {
                          const bdd as0 = b.AND(b.v("a"), b.v("s0"));
                          b.eq("l", as0);
                          b.eq("n0", b.NOT(b.v("s1")));
                          b.eq("n1", b.OR(b.v("l"), b.v("b")));
                          b.eq("y", b.v("s0"));
                          b.eq("z", b.NOT(as0));
                        });
}

// Groups that share names, as circuits read from BLIF have them. Registers
// q (initial value 0), r (1) and p (0) with next-state variables n, a and
// q: r is fed by the input a, p by the register q; outputs n (a next-state
// variable), q (a register) and y (read by n's equation); no local:
//   y = a and r
//   n = y xor p
inline std::unique_ptr<b_automaton> overlap_automaton()
{
  return make_automaton(
      {"q", "r", "p"}, {"n", "a", "q"}, {"a"}, {"n", "q", "y"}, {}, {0, 1, 0}, [](builder& b) {
        b.eq("y", b.AND(b.v("a"), b.v("r")));
        b.eq("n", b.OR(b.AND(b.v("y"), b.NOT(b.v("p"))), b.AND(b.NOT(b.v("y")), b.v("p"))));
      });
}

// Names that are no VHDL basic identifiers, and a local named like the
// value signal that the VHDL text gives the output y (which the logic
// reads): register _q (initial value 1) fed by in, input a__b, outputs y
// and out_, local y_value.
inline std::unique_ptr<b_automaton> names_automaton()
{
  return make_automaton({"_q"}, {"in"}, {"a__b"}, {"y", "out_"}, {"y_value"}, {1}, [](builder& b) {
    b.eq("y_value", b.NOT(b.v("a__b")));
    b.eq("y", b.AND(b.v("y_value"), b.v("_q")));
    b.eq("out_", b.v("y"));
    b.eq("in", b.v("y"));
  });
}

// Reserved words of Lustre and Esterel and a name that no identifier holds:
// register pre (initial value 1) with next-state variable let; inputs emit,
// node, present and a@b; outputs tel, returns and halt; local returns_,
// which the respelling of returns must keep apart from.
inline std::unique_ptr<b_automaton> sync_words_automaton()
{
  return make_automaton({"pre"}, {"let"}, {"emit", "node", "present", "a@b"},
                        {"tel", "returns", "halt"}, {"returns_"}, {1}, [](builder& b) {
                          b.eq("let", b.AND(b.v("node"), b.v("emit")));
                          b.eq("tel", b.v("pre"));
                          b.eq("returns_", b.OR(b.NOT(b.v("present")), b.v("a@b")));
                          b.eq("returns", b.AND(b.v("returns_"), b.v("pre")));
                          b.eq("halt", b.NOT(b.v("returns_")));
                        });
}

// Names that the C-like writers declare for themselves, module "own":
// register s (initial value 1) with next-state variable n; inputs a, P_a
// (the property of a in C#), value (the setters' parameter), setup (the
// sketch's), sensitive and clk (the SystemC module's), React (a method of
// the C# class); outputs y, y_true (a function of y in the sketch), GS_y
// (the property of y) and automaton (own_automaton, the C step); locals
// def_node (own_def_node, the node table) and own (the class and module):
//   def_node = a and P_a      own = value xor setup
//   n = def_node or s         y = own and sensitive
//   y_true = not s            GS_y = clk or React     automaton = y and a
inline std::unique_ptr<b_automaton> own_names_automaton()
{
  return make_automaton({"s"}, {"n"}, {"a", "P_a", "value", "setup", "sensitive", "clk", "React"},
                        {"y", "y_true", "GS_y", "automaton"}, {"def_node", "own"}, {1},
                        [](builder& b) {
                          b.eq("def_node", b.AND(b.v("a"), b.v("P_a")));
                          b.eq("own", b.OR(b.AND(b.v("value"), b.NOT(b.v("setup"))),
                                           b.AND(b.NOT(b.v("value")), b.v("setup"))));
                          b.eq("n", b.OR(b.v("def_node"), b.v("s")));
                          b.eq("y", b.AND(b.v("own"), b.v("sensitive")));
                          b.eq("y_true", b.NOT(b.v("s")));
                          b.eq("GS_y", b.OR(b.v("clk"), b.v("React")));
                          b.eq("automaton", b.AND(b.v("y"), b.v("a")));
                        });
}

// The automaton without anything: no group, no equation.
inline std::unique_ptr<b_automaton> empty_automaton()
{
  return make_automaton({}, {}, {}, {}, {}, {}, nullptr);
}

// The text with its "#" (the node table's size in a golden text) replaced
// by Bdd_total_size() of the automaton's manager.
inline std::string with_table_size(std::string text, b_automaton& a)
{
  const size_t at = text.find('#');
  if (at != std::string::npos)
    text.replace(at, 1, std::to_string(a.manager_associe()->Bdd_total_size()));
  return text;
}

// Reads a BLIF file with the system's own reader, as the command does, and
// sorts the automaton; null (with the messages) when it is refused.
inline std::unique_ptr<b_automaton> read_blif(const std::string& path, std::string& messages)
{
  std::unique_ptr<b_automaton> a(trellex_test::read_circuit(path, &messages));
  if (a == nullptr) return nullptr;
  ::testing::internal::CaptureStderr();
  a->sort();
  ::testing::internal::GetCapturedStderr();
  return a;
}

// The circuits of examples/, the ones the writers' consumer checks run on.
inline std::vector<std::string> example_circuits()
{
  return {"counter", "parity", "traffic"};
}

inline std::string example_path(const std::string& name)
{
  return std::string(TRELLEX_SOURCE_DIR) + "/examples/" + name + ".blif";
}

// One step of the automaton itself: the registers' next values, then the
// outputs, from the given register and input values (register and input
// order); false when the step fails.
inline bool reference_step(b_automaton& a, const std::vector<int>& registers,
                           const std::vector<int>& in, std::vector<int>& next_registers,
                           std::vector<int>& out)
{
  const int n = a.manager_associe()->var_number;
  std::vector<int> current(static_cast<size_t>(n) + 1, 2), next(current);
  for (int i = 0; i < a.nb_state_vars(); i++)
    current[static_cast<size_t>(a.ident_associe(a.nom_state_var(i)))] = registers[i];
  for (int i = 0; i < a.nb_inputs(); i++)
    current[static_cast<size_t>(a.ident_associe(a.nom_input(i)))] = in[i];
  if (a.evaluation_etat_suivant(current.data(), 0, next.data()) != 1) return false;
  next_registers.clear();
  out.clear();
  for (int i = 0; i < a.nb_state_vars(); i++)
    next_registers.push_back(next[static_cast<size_t>(a.ident_associe(a.nom_state_var(i)))]);
  for (int k = 0; k < a.nb_outputs(); k++)
    out.push_back(next[static_cast<size_t>(a.ident_associe(a.nom_output(k)))]);
  return true;
}

// A fixed pseudo-random sequence of `steps` input vectors.
inline std::vector<std::vector<int>> input_sequence(int steps, int inputs, unsigned seed)
{
  std::mt19937 rng(seed);
  std::vector<std::vector<int>> seq(static_cast<size_t>(steps),
                                    std::vector<int>(static_cast<size_t>(inputs)));
  for (auto& step : seq)
    for (int& v : step) v = static_cast<int>(rng() & 1u);
  return seq;
}

// The trace a consumer must print, one line per step: the outputs, "|", the
// registers; from the reset state (an initial value other than 1 is 0, as the
// reset function writes it).
inline std::string expected_trace(b_automaton& a, const std::vector<std::vector<int>>& seq)
{
  std::vector<int> regs, next, out;
  for (int i = 0; i < a.nb_state_vars(); i++) regs.push_back(a.valeur_initiale_state_var(i) == 1);
  std::ostringstream os;
  for (const auto& in : seq) {
    if (!reference_step(a, regs, in, next, out)) return "reference step failed";
    for (int o : out) os << o << " ";
    os << "|";
    for (int r : next) os << " " << r;
    os << "\n";
    regs = next;
  }
  return os.str();
}

// Five small circuits, one per shape that real circuits have and that the
// groups of the automaton variable layout overlap in (an output that the
// logic reads or that a latch takes, an output that is a latch output, a
// latch fed by an input, latches fed by latches), and one whose names are
// no VHDL basic identifiers.
inline std::vector<std::string> shape_circuits()
{
  return {"output_read", "output_latch", "latch_from_input", "latch_chain", "vhdl_names"};
}

// The circuits of tests/data/names, each named like its .model: names that
// clash with the target languages or with the writers' own names (inputs
// clk and reset; keywords; names that differ only in case; "@" inside and
// at the start of names; an output named like the model, which the tests
// take as module name), the types, packages and libraries of the VHDL
// texts, names that the consumers' environments declare (the Uno's
// Arduino.h, gcc's and the headers' macros, outputs EOF and NULL, gcc's and
// the C# compilers' own reserved words, the SystemC header's include guard
// guard_H), nets named like the nodes that the writers make up, and
// models named like what the texts declare or use inside the module (the
// C# class's method Automaton and namespace System, the SystemC module's
// ports clk and reset and its member sensitive).
inline std::vector<std::string> name_circuits()
{
  return {"clk_reset",    "keywords", "case",          "at",        "model_name", "vhdl_types",
          "arduino_core", "macros",   "macro_actions", "gnu_words", "guard",      "node_names",
          "Automaton",    "System",   "clk",           "reset",     "sensitive"};
}

// Public circuits of tests/data/circuits: ISCAS'89 s27, s344 (which reads 9
// of its 11 outputs) and s1196 (an output that is a latch output), and the
// MCNC lion, dk15, tav and train4 (names such as _10_). The sanitizer build
// keeps the two smallest.
inline std::vector<std::string> public_circuits()
{
  if (codegen_test::kUnderSanitizer) return {"s27", "lion"};
  return {"s27", "s344", "s1196", "lion", "dk15", "tav", "train4"};
}

// The examples, the shapes and the public circuits, in this order.
inline std::vector<std::string> all_circuits()
{
  std::vector<std::string> names = example_circuits();
  for (const std::string& s : shape_circuits()) names.push_back(s);
  for (const std::string& p : public_circuits()) names.push_back(p);
  return names;
}

// The BLIF file of a circuit of examples/, tests/data/shapes,
// tests/data/names or tests/data/circuits, by its name.
inline std::string circuit_path(const std::string& name)
{
  for (const std::string& e : example_circuits())
    if (e == name) return example_path(name);
  for (const std::string& s : shape_circuits())
    if (s == name) return std::string(TRELLEX_SOURCE_DIR) + "/tests/data/shapes/" + name + ".blif";
  for (const std::string& n : name_circuits())
    if (n == name) return std::string(TRELLEX_SOURCE_DIR) + "/tests/data/names/" + name + ".blif";
  return std::string(TRELLEX_CIRCUITS_DIR) + "/" + name + ".blif";
}

// A circuit run through a compiled text: the module name it is written
// under, its automaton, and the inputs of every cycle.
struct traced_circuit {
  std::string module;
  std::unique_ptr<b_automaton> automaton;
  std::vector<std::vector<int>> inputs;
};

// The circuits read from their BLIF files, each with `cycles` random input
// vectors; a circuit that the reader refuses has no automaton. The circuit
// of VHDL names is written under a module name that is no identifier
// either.
inline std::vector<traced_circuit> traced_circuits(const std::vector<std::string>& names,
                                                   int cycles, unsigned seed)
{
  std::vector<traced_circuit> all;
  for (const std::string& name : names) {
    std::string messages;
    traced_circuit c{
        name == "vhdl_names" ? "_names_" : name, read_blif(circuit_path(name), messages), {}};
    EXPECT_NE(c.automaton, nullptr) << name << ": " << messages;
    if (c.automaton) c.inputs = input_sequence(cycles, c.automaton->nb_inputs(), seed++);
    all.push_back(std::move(c));
  }
  return all;
}

// The inputs of every cycle as a C or C++ array: "static const int ", the
// name, "[cycles][inputs] = {...};" (one column more when there is no input).
inline std::string c_input_table(const std::string& name, const std::vector<std::vector<int>>& seq,
                                 int inputs)
{
  std::ostringstream os;
  os << "static const int " << name << "[" << seq.size() << "][" << (inputs > 0 ? inputs : 1)
     << "] = {\n";
  for (const auto& step : seq) {
    os << "  {";
    for (int v : step) os << v << ",";
    os << (inputs > 0 ? "" : "0") << "},\n";
  }
  os << "};\n";
  return os.str();
}

// The automata built by hand, as traced circuits: the small automaton
// (locals, a shared node, complemented roots, an initial value 2), the one
// whose groups share names, and the one of names (module "_m").
inline std::vector<traced_circuit> hand_circuits(int cycles, unsigned seed)
{
  std::vector<traced_circuit> all;
  all.push_back({"small", small_automaton(), {}});
  all.push_back({"overlap", overlap_automaton(), {}});
  all.push_back({"_m", names_automaton(), {}});
  for (traced_circuit& c : all) c.inputs = input_sequence(cycles, c.automaton->nb_inputs(), seed++);
  return all;
}

// Checks the output of a compiled text circuit by circuit: the lines after
// "circuit " and the module name, up to the next line that begins with
// "circuit ", must be the circuit's expected trace. A circuit missing from
// the output fails with the output's beginning (a compiler's messages, say).
inline void expect_traces(std::vector<traced_circuit>& all, const std::string& output)
{
  for (traced_circuit& c : all) {
    SCOPED_TRACE("circuit " + c.module);
    const std::string head = "circuit " + c.module + "\n";
    const size_t at = output.find(head);
    if (at == std::string::npos || (at > 0 && output[at - 1] != '\n')) {
      ADD_FAILURE() << "no trace in the output:\n" << output.substr(0, 4000);
      continue;
    }
    const size_t from = at + head.size();
    size_t to = output.find("\ncircuit ", from - 1);
    to = to == std::string::npos ? output.size() : to + 1;
    codegen_test::expect_same_lines(expected_trace(*c.automaton, c.inputs),
                                    output.substr(from, to - from));
  }
}

}  // namespace automaton_test

#endif
