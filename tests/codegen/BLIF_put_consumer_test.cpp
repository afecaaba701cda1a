// The BLIF automaton model read back by the system's own reader must behave
// like the automaton it came from, and berkeley-abc must read every model;
// the nodes it makes up keep apart from the names of the circuit.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "tests/codegen/automaton_support.h"
#include "tests/codegen/codegen_support.h"

namespace {

using namespace automaton_test;
using codegen_test::run_command;
using codegen_test::scratch_path;
using codegen_test::write_file;

std::string blif_text(b_automaton& a, const std::string& name)
{
  std::ostringstream os;
  a.BLIF_put(os, 0, name);
  return os.str();
}

std::vector<int> initial_registers(b_automaton& a)
{
  std::vector<int> regs;
  for (int i = 0; i < a.nb_state_vars(); i++) regs.push_back(a.valeur_initiale_state_var(i) == 1);
  return regs;
}

// Walks the reachable pairs of states of a and b (from their initial
// states, b's inputs and outputs matched to a's by name): under every
// input valuation both must give the same outputs, and the pairing of
// states must be one to one. Returns "" or the first difference; states
// counts a's reachable states.
std::string same_behaviour(b_automaton& a, b_automaton& b, int& states)
{
  const int I = a.nb_inputs();
  if (I != b.nb_inputs() || a.nb_outputs() != b.nb_outputs()) return "interfaces differ";
  std::vector<int> b_input, b_output;
  for (int i = 0; i < I; i++) b_input.push_back(b.num_input(a.nom_input(i)));
  for (int k = 0; k < a.nb_outputs(); k++) b_output.push_back(b.num_output(a.nom_output(k)));
  std::map<std::vector<int>, std::vector<int>> a_to_b, b_to_a;
  std::deque<std::pair<std::vector<int>, std::vector<int>>> todo;
  auto pair_up = [&](const std::vector<int>& ra, const std::vector<int>& rb) -> std::string {
    auto fa = a_to_b.find(ra);
    auto fb = b_to_a.find(rb);
    if (fa == a_to_b.end() && fb == b_to_a.end()) {
      a_to_b[ra] = rb;
      b_to_a[rb] = ra;
      todo.emplace_back(ra, rb);
      return "";
    }
    if (fa == a_to_b.end() || fb == b_to_a.end() || fa->second != rb) return "states do not pair";
    return "";
  };
  std::string why = pair_up(initial_registers(a), initial_registers(b));
  while (why.empty() && !todo.empty()) {
    const auto [ra, rb] = todo.front();
    todo.pop_front();
    for (unsigned point = 0; point < (1u << I) && why.empty(); point++) {
      std::vector<int> in_a(static_cast<size_t>(I)), in_b(static_cast<size_t>(I));
      for (int i = 0; i < I; i++) in_a[i] = in_b[b_input[i]] = (point >> i) & 1;
      std::vector<int> na, nb, oa, ob;
      if (!reference_step(a, ra, in_a, na, oa) || !reference_step(b, rb, in_b, nb, ob))
        return "a step failed";
      for (size_t k = 0; k < oa.size(); k++)
        if (oa[k] != ob[b_output[k]]) return "outputs differ under point " + std::to_string(point);
      why = pair_up(na, nb);
    }
  }
  states = static_cast<int>(a_to_b.size());
  return why;
}

std::unique_ptr<b_automaton> read_text(const std::string& text, std::string& messages)
{
  const std::string path = scratch_path("model.blif");
  write_file(path, text);
  auto a = read_blif(path, messages);
  std::remove(path.c_str());
  return a;
}

TEST(BlifPutConsumer, ReadBackTheModelBehavesTheSame)
{
  struct {
    std::string name;
    std::unique_ptr<b_automaton> automaton;
    int states;
  } cases[] = {
      {"counter", nullptr, 4},     {"parity", nullptr, 2},       {"traffic", nullptr, 3},
      {"output_read", nullptr, 2}, {"output_latch", nullptr, 2}, {"latch_from_input", nullptr, 2},
      {"latch_chain", nullptr, 8}, {"vhdl_names", nullptr, 2},   {"small", small_automaton(), 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string messages;
    if (!c.automaton) c.automaton = read_blif(circuit_path(c.name), messages);
    ASSERT_NE(c.automaton, nullptr) << messages;
    auto back = read_text(blif_text(*c.automaton, c.name), messages);
    ASSERT_NE(back, nullptr) << messages;
    int states = 0;
    EXPECT_EQ(same_behaviour(*c.automaton, *back, states), "");
    if (c.states > 0) {
      EXPECT_EQ(states, c.states);
    }
  }
}

// The walk sees a difference: one latch's initial value changed.
TEST(BlifPutConsumer, AChangedModelIsTold)
{
  std::string messages;
  auto a = read_blif(example_path("traffic"), messages);
  ASSERT_NE(a, nullptr) << messages;
  std::string text = blif_text(*a, "traffic");
  text.replace(text.find(".latch n0 g0 0"), 14, ".latch n0 g0 1");
  auto back = read_text(text, messages);
  ASSERT_NE(back, nullptr) << messages;
  int states = 0;
  EXPECT_NE(same_behaviour(*a, *back, states), "");
}

std::string abc_stats(const std::string& text)
{
  const std::string path = scratch_path("abc.blif");
  write_file(path, text);
  int status = 0;
  std::string out =
      run_command("berkeley-abc -c \"read_blif '" + path + "'; print_stats\" 2>&1", status);
  std::remove(path.c_str());
  if (status != 0) out += "\n(exit status " + std::to_string(status) + ")";
  // abc pads its counts: "i/o =    2/    3  lat =    2" reads "i/o=2/3lat=2"
  std::string packed;
  for (char ch : out)
    if (ch != ' ') packed += ch;
  return packed;
}

// Every written model, whole and restricted, is read by berkeley-abc, with
// the inputs, outputs and latches it declares.
TEST(BlifPutConsumer, AbcReadsEveryModel)
{
  for (const std::string& name : example_circuits()) {
    std::string messages;
    auto a = read_blif(example_path(name), messages);
    ASSERT_NE(a, nullptr) << messages;
    const std::string out = abc_stats(blif_text(*a, name));
    std::ostringstream io;
    io << "i/o=" << a->nb_inputs() << "/" << a->nb_outputs();
    EXPECT_NE(out.find(io.str()), std::string::npos) << name << ":\n" << out;
    EXPECT_NE(out.find("lat=" + std::to_string(a->nb_state_vars())), std::string::npos)
        << name << ":\n"
        << out;
  }
  // Two independent halves: the restricted model keeps one, whole.
  auto halves =
      make_automaton({"s", "r"}, {"sn", "rn"}, {"a", "b"}, {"y"}, {"l"}, {1, 0}, [](builder& b) {
        b.eq("sn", b.NOT(b.AND(b.v("a"), b.v("s"))));
        b.eq("y", b.v("s"));
        b.eq("l", b.OR(b.v("b"), b.v("r")));
        b.eq("rn", b.NOT(b.v("l")));
      });
  std::vector<int> keep(static_cast<size_t>(halves->manager_associe()->var_number), 1);
  for (const char* dropped : {"r", "rn", "b", "l"})
    keep[static_cast<size_t>(halves->ident_associe(dropped))] = 0;
  std::ostringstream restricted;
  halves->BLIF_restrict_put(restricted, 0, "half", keep.data());
  ASSERT_EQ(restricted.str().find(" b"), std::string::npos) << restricted.str();
  const std::string out = abc_stats(restricted.str());
  EXPECT_NE(out.find("i/o=1/1"), std::string::npos) << out;
  EXPECT_NE(out.find("lat=1"), std::string::npos) << out;
  const std::string whole = abc_stats(blif_text(*halves, "whole"));
  EXPECT_NE(whole.find("i/o=2/1"), std::string::npos) << whole;
  EXPECT_NE(whole.find("lat=2"), std::string::npos) << whole;
}

// berkeley-abc proves the model sequentially equivalent to the circuit it
// was written from (dsec, from the latches' initial values), on every
// circuit and on those of names that other languages refuse; a model with
// one initial value changed is told apart.
TEST(BlifPutConsumer, AbcProvesTheModelEquivalentToItsCircuit)
{
  std::vector<std::string> names = all_circuits();
  for (const std::string& n : name_circuits()) names.push_back(n);
  auto dsec = [](const std::string& name, const std::string& model) {
    return codegen_test::build_and_run(
        "dsec_" + name, {{"model.blif", model}}, "true",
        "berkeley-abc -c \"dsec '" + circuit_path(name) + "' model.blif\" 2>&1");
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string messages;
    auto a = read_blif(circuit_path(name), messages);
    ASSERT_NE(a, nullptr) << messages;
    const auto r = dsec(name, blif_text(*a, name));
    ASSERT_TRUE(r.ok) << r.output;
    EXPECT_NE(r.output.find("Networks are equivalent"), std::string::npos) << r.output;
  }
  std::string messages;
  auto a = read_blif(circuit_path("s27"), messages);
  ASSERT_NE(a, nullptr) << messages;
  std::string changed = blif_text(*a, "s27");
  const size_t latch = changed.find(".latch ");
  ASSERT_NE(latch, std::string::npos);
  const size_t value = changed.find('\n', latch) - 1;
  changed[value] = changed[value] == '0' ? '1' : '0';
  const auto r = dsec("s27", changed);
  EXPECT_NE(r.output.find("NOT EQUIVALENT"), std::string::npos) << r.output;
}

// berkeley-abc's dsec on two models in one folder: "" when it proves them
// equivalent, else what it said.
std::string dsec_difference(const std::string& label, const std::string& left,
                            const std::string& right)
{
  const auto r =
      codegen_test::build_and_run("dsec_" + label, {{"left.blif", left}, {"right.blif", right}},
                                  "true", "berkeley-abc -c \"dsec left.blif right.blif\" 2>&1");
  if (r.ok && r.output.find("Networks are equivalent") != std::string::npos) return "";
  return r.output;
}

// The signals that a BLIF text defines more than once (inputs, latch
// outputs and the outputs of the covers), each with its count.
std::string defined_twice(const std::string& text)
{
  std::map<std::string, int> defined;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (w[0] == ".inputs")
      for (size_t k = 1; k < w.size(); k++) defined[w[k]]++;
    else if (w[0] == ".latch" && w.size() >= 3)
      defined[w[2]]++;
    else if (w[0] == ".names")
      defined[w.back()]++;
  }
  std::string twice;
  for (const auto& d : defined)
    if (d.second > 1) twice += d.first + " (" + std::to_string(d.second) + ") ";
  return twice;
}

std::string file_text(const std::string& path)
{
  std::ifstream file(path);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The frame of the automaton model around the wood's own covers under the
// given node prefix.
std::string wood_model(b_automaton& a, const std::string& name, const std::string& prefix)
{
  std::ostringstream os;
  os << ".model " << name << "\n.inputs";
  for (int i = 0; i < a.nb_inputs(); i++) os << " " << a.nom_input(i);
  os << "\n.outputs";
  for (int k = 0; k < a.nb_outputs(); k++) os << " " << a.nom_output(k);
  os << "\n";
  for (int i = 0; i < a.nb_state_vars(); i++)
    os << ".latch " << a.nom_next_state_var(i) << " " << a.nom_state_var(i) << " "
       << (a.valeur_initiale_state_var(i) == 1 ? 1 : 0) << "\n";
  a.wood_associee()->Put_blif(os, prefix);
  os << ".end\n";
  return os.str();
}

// The model of a circuit read again by the system's reader holds the nodes
// that it made up as signals of its own; written again, the new nodes must
// keep apart from them, and so twice over. Each text is read by
// berkeley-abc and proved equivalent to the first.
TEST(BlifPutConsumer, AModelReadAgainAndWrittenAgainIsTheSameCircuit)
{
  std::vector<std::string> names = example_circuits();
  for (const char* p : {"s27", "lion"}) names.push_back(p);
  if (!codegen_test::kUnderSanitizer) names.push_back("s344");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string messages;
    auto a = read_blif(circuit_path(name), messages);
    ASSERT_NE(a, nullptr) << messages;
    std::vector<std::string> texts{blif_text(*a, name)};
    for (int again = 1; again <= 2; again++) {
      auto back = read_text(texts.back(), messages);
      ASSERT_NE(back, nullptr) << messages;
      texts.push_back(blif_text(*back, name));
      EXPECT_EQ(defined_twice(texts.back()), "") << texts.back();
      EXPECT_EQ(dsec_difference(name, texts.front(), texts.back()), "")
          << "written " << again + 1 << " times";
    }
  }
}

// The circuit of nets named node_k and n_k through both automaton models
// and through the wood's covers under the prefix n: every signal defined
// once, and berkeley-abc proves each text equivalent to the circuit.
TEST(BlifPutConsumer, MadeUpNodesKeepApartFromTheCircuitsNames)
{
  std::string messages;
  const std::string path = std::string(TRELLEX_SOURCE_DIR) + "/tests/data/names/node_names.blif";
  auto a = read_blif(path, messages);
  ASSERT_NE(a, nullptr) << messages;
  const std::string circuit = file_text(path);
  std::vector<int> keep(static_cast<size_t>(a->manager_associe()->var_number), 1);
  std::ostringstream restricted;
  a->BLIF_restrict_put(restricted, 0, "node_names", keep.data());
  const std::pair<const char*, std::string> models[] = {
      {"BLIF_put", blif_text(*a, "node_names")},
      {"BLIF_restrict_put", restricted.str()},
      {"Put_blif n", wood_model(*a, "node_names", "n")},
      {"Put_blif node", wood_model(*a, "node_names", "node")},
  };
  for (const auto& m : models) {
    SCOPED_TRACE(m.first);
    EXPECT_EQ(defined_twice(m.second), "") << m.second;
    EXPECT_EQ(dsec_difference("node_names", circuit, m.second), "") << m.second;
  }
}

// A public circuit whose nets are named n_1, n_2, ...: the wood's covers
// under the prefix n, read by berkeley-abc and equivalent to the circuit.
TEST(BlifPutConsumer, APublicCircuitOfNetsNamedLikeTheNodes)
{
  std::string messages;
  auto a = read_blif(circuit_path("mult16a"), messages);
  ASSERT_NE(a, nullptr) << messages;
  const std::string text = wood_model(*a, "mult16a", "n");
  EXPECT_EQ(defined_twice(text), "");
  const std::string out = abc_stats(text);
  EXPECT_NE(out.find("i/o=17/1"), std::string::npos) << out;
  EXPECT_NE(out.find("lat=16"), std::string::npos) << out;
  EXPECT_EQ(dsec_difference("mult16a", file_text(circuit_path("mult16a")), text), "");
}

}  // namespace
