// The Esterel automaton module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/codegen/automaton_support.h"

namespace {

using namespace automaton_test;

std::string esterel_put(b_automaton& a, const std::string& module = "m")
{
  std::ostringstream os;
  a.ESTEREL_put(os, 0, module);
  return os.str();
}

// A register emitted at start only for the initial value 1; "  ||" after
// every register, the last one included; the equations separated by "  ||".
TEST(EsterelPut, SmallAutomaton)
{
  auto a = small_automaton();
  EXPECT_EQ(esterel_put(*a),
            "module m:\n"
            "input a, \n"
            "       b;\n"
            "output y, \n"
            "        z;\n"
            "\n"
            "signal s0, s1, n0, n1, l in\n"
            "\n"
            "  [\n"
            "    emit s0;\n"
            "    run my_pre [signal n0 / S,   s0 / preS]\n"
            "  ]\n"
            "  ||\n"
            "  [\n"
            "    run my_pre [signal n1 / S,   s1 / preS]\n"
            "  ]\n"
            "  ||\n"
            "\n"
            "  loop\n"
            "    [\n"
            "  present [not s1] then\n"
            "    emit n0\n"
            "  end present\n"
            "  ||\n"
            "  present [s0] then\n"
            "    emit y\n"
            "  end present\n"
            "  ||\n"
            "  present [s0 and not a or not s0] then\n"
            "    emit z\n"
            "  end present\n"
            "  ||\n"
            "  present [s0 and a] then\n"
            "    emit l\n"
            "  end present\n"
            "  ||\n"
            "  present [b or not b and l] then\n"
            "    emit n1\n"
            "  end present\n"
            "\n"
            "    ]\n"
            "  each tick\n"
            "\n"
            "end signal\n"
            "end module\n"
            "\n");
}

TEST(EsterelPut, Frames)
{
  struct {
    const char* what;
    std::unique_ptr<b_automaton> automaton;
    const char* text;
  } cases[] = {
      // A loop of nothing; no signal ... in, so no end signal.
      {"nothing at all", empty_automaton(),
       "module m:\n"
       "\n"
       "\n"
       "\n"
       "\n"
       "  loop\n"
       "    [\n"
       "    nothing\n"
       "\n"
       "    ]\n"
       "  each tick\n"
       "\n"
       "end module\n"
       "\n"},
      {"the constants as tick and not tick",
       make_automaton({}, {}, {}, {"y", "z"}, {}, {},
                      [](builder& b) {
                        b.eq("y", b.one());
                        b.eq("z", b.zero());
                      }),
       "module m:\n\noutput y, \n        z;\n\n\n  loop\n    [\n"
       "  present [tick] then\n    emit y\n  end present\n  ||\n"
       "  present [not tick] then\n    emit z\n  end present\n\n"
       "    ]\n  each tick\n\nend module\n\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(esterel_put(*c.automaton), c.text);
  }
}

// Esterel's reserved words and "@" spelled apart, the same in declarations
// and in uses; Lustre's words (node, tel, returns) stay, and so does a
// signal named like the module, which Esterel keeps in another name space.
TEST(EsterelPut, ReservedWordsSpelledApart)
{
  auto a = sync_words_automaton();
  EXPECT_EQ(esterel_put(*a, "module"),
            "module module_:\n"
            "input emit_, \n"
            "       node, \n"
            "       present_, \n"
            "       a_at_b;\n"
            "output tel, \n"
            "        returns, \n"
            "        halt_;\n"
            "\n"
            "signal pre_, let, returns_ in\n"
            "\n"
            "  [\n"
            "    emit pre_;\n"
            "    run my_pre [signal let / S,   pre_ / preS]\n"
            "  ]\n"
            "  ||\n"
            "\n"
            "  loop\n"
            "    [\n"
            "  present [emit_ and node] then\n"
            "    emit let\n"
            "  end present\n"
            "  ||\n"
            "  present [pre_] then\n"
            "    emit tel\n"
            "  end present\n"
            "  ||\n"
            "  present [present_ and a_at_b or not present_] then\n"
            "    emit returns_\n"
            "  end present\n"
            "  ||\n"
            "  present [pre_ and returns_] then\n"
            "    emit returns\n"
            "  end present\n"
            "  ||\n"
            "  present [not returns_] then\n"
            "    emit halt_\n"
            "  end present\n"
            "\n"
            "    ]\n"
            "  each tick\n"
            "\n"
            "end signal\n"
            "end module\n"
            "\n");
  EXPECT_EQ(esterel_put(*a, "node").substr(0, 12), "module node:");
}

// ---------------------------------------------------------------------------
// Reading the module. No Esterel compiler is packaged here, so the text is
// read as far as its declarations and its structure go.

std::vector<std::string> tokens_of(const std::string& text)
{
  std::vector<std::string> tokens;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isspace(c)) {
      i++;
    } else if (std::isalnum(c) || c == '_') {
      size_t j = i;
      while (j < text.size() &&
             (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_'))
        j++;
      tokens.push_back(text.substr(i, j - i));
      i = j;
    } else if (text.compare(i, 2, "||") == 0) {
      tokens.push_back("||");
      i += 2;
    } else {
      tokens.push_back(std::string(1, text[i]));
      i++;
    }
  }
  return tokens;
}

// What is wrong with the module: its header, its interface declared once,
// each local signal declared once and none named like an interface signal
// (it would hide it in the body), "signal ... in" closed by one "end
// signal", brackets balanced, every "||" between two statements, every
// signal that the body reads or emits declared (no input emitted), every
// output emitted, and no module run under the module's own name.
std::vector<std::string> module_faults(const std::string& text)
{
  const std::vector<std::string> t = tokens_of(text);
  std::vector<std::string> faults;
  size_t p = 0;
  auto at = [&](size_t k) { return k < t.size() ? t[k] : std::string(); };
  auto take = [&]() { return at(p++); };
  auto identifier = [](const std::string& s) {
    return !s.empty() && std::isalpha(static_cast<unsigned char>(s[0]));
  };

  if (take() != "module") faults.push_back("no module header");
  const std::string name = take();
  if (!identifier(name) || take() != ":") faults.push_back("no module name and colon");

  std::set<std::string> inputs, outputs, locals;
  auto declared = [&](const std::string& s) {
    return inputs.count(s) + outputs.count(s) + locals.count(s) != 0;
  };
  auto declare_list = [&](std::set<std::string>& into, const std::string& end) {
    for (;;) {
      const std::string s = take();
      if (!identifier(s)) {
        faults.push_back("no signal name in a declaration: " + s);
        return;
      }
      if (&into == &locals && (inputs.count(s) || outputs.count(s)))
        faults.push_back("local signal " + s + " hides the interface signal " + s);
      else if (declared(s))
        faults.push_back("signal " + s + " declared twice");
      into.insert(s);
      const std::string sep = take();
      if (sep == end) return;
      if (sep != ",") {
        faults.push_back("declaration not closed by " + end + ": " + sep);
        return;
      }
    }
  };
  if (at(p) == "input") {
    p++;
    declare_list(inputs, ";");
  }
  if (at(p) == "output") {
    p++;
    declare_list(outputs, ";");
  }
  int scopes = 0;
  if (at(p) == "signal") {
    p++;
    declare_list(locals, "in");
    scopes = 1;
  }

  std::set<std::string> emitted;
  auto read = [&](const std::string& s) {
    if (!declared(s)) faults.push_back("signal " + s + " read but not declared");
  };
  auto emit = [&](const std::string& s) {
    if (!declared(s)) faults.push_back("signal " + s + " emitted but not declared");
    if (inputs.count(s)) faults.push_back("input " + s + " emitted");
    emitted.insert(s);
  };
  const std::set<std::string> no_statement_after = {"]", "||", "end", "each", ""};
  const std::set<std::string> no_statement_before = {"[", "||", "in", ";"};
  const size_t body = p;
  int depth = 0;
  bool ended = false;
  while (p < t.size() && !ended) {
    const std::string s = take();
    if (s == "[") {
      depth++;
    } else if (s == "]") {
      if (--depth < 0) {
        faults.push_back("a ] that no [ opened");
        depth = 0;
      }
    } else if (s == "||") {
      if (p - 1 == body || no_statement_before.count(at(p - 2)))
        faults.push_back("|| after " + (p - 1 == body ? std::string("the declarations")
                                                         : at(p - 2)));
      if (no_statement_after.count(at(p)))
        faults.push_back("|| before " + (at(p).empty() ? std::string("the end") : at(p)));
    } else if (s == "emit") {
      emit(take());
    } else if (s == "present" && at(p) == "[") {
      p++;
      for (; p < t.size() && at(p) != "]"; p++)
        if (identifier(at(p)) && at(p) != "and" && at(p) != "or" && at(p) != "not" &&
            at(p) != "tick")
          read(at(p));
      p++;
    } else if (s == "run") {
      const std::string module = take();
      if (module == name) faults.push_back("the module runs itself: run " + module);
      // run M [signal A / S, B / preS]: my_pre reads S and emits preS.
      if (at(p) == "[" && at(p + 1) == "signal") {
        p += 2;
        for (;;) {
          const std::string actual = take();
          if (take() != "/") faults.push_back("no / in the renaming of " + actual);
          const std::string formal = take();
          if (formal == "preS")
            emit(actual);
          else
            read(actual);
          const std::string sep = take();
          if (sep == "]") break;
          if (sep != ",") {
            faults.push_back("renaming not closed: " + sep);
            break;
          }
        }
      }
    } else if (s == "end") {
      const std::string what = take();
      if (what == "signal") {
        if (--scopes < 0) {
          faults.push_back("end signal where no signal ... in was opened");
          scopes = 0;
        }
      } else if (what == "module") {
        ended = true;
      }
    }
  }
  if (!ended) faults.push_back("no end module");
  if (p != t.size()) faults.push_back("text after end module: " + at(p));
  if (depth != 0) faults.push_back(std::to_string(depth) + " [ never closed");
  if (scopes != 0) faults.push_back("signal ... in without its end signal");
  for (const std::string& o : outputs)
    if (!emitted.count(o)) faults.push_back("output " + o + " never emitted");
  return faults;
}

std::string joined(const std::vector<std::string>& lines)
{
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The reader itself finds the faults it is there for.
TEST(EsterelModuleReading, FindsTheFaults)
{
  const std::string frame_in = "module m:\ninput a;\noutput q;\n\n";
  struct {
    const char* what;
    std::string text;
    const char* fault;
  } cases[] = {
      {"hidden output",
       frame_in + "signal q, a in\n  [\n run my_pre [signal a / S,   q / preS]\n  ]\n"
                  "end signal\nend module\n",
       "local signal q hides the interface signal q"},
      {"lone end signal", "module m:\ninput a;\noutput y;\n  present [a] then emit y end present\n"
                          "end signal\nend module\n",
       "end signal where no signal ... in was opened"},
      {"bars before ]", frame_in + "  [ run my_pre [signal a / S, q / preS] ]\n  ||\n    ]\n"
                                   "end module\n",
       "|| before ]"},
      {"runs itself", "module my_pre:\ninput a;\noutput q;\n  run my_pre [signal a / S, q / preS]\n"
                      "end module\n",
       "the module runs itself: run my_pre"},
      {"input emitted", frame_in + "  emit a; emit q\nend module\n", "input a emitted"},
      {"output never emitted", frame_in + "  present [a] then nothing end present\nend module\n",
       "output q never emitted"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> faults = module_faults(c.text);
    EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end()) << joined(faults);
  }
  auto a = small_automaton();
  EXPECT_EQ(joined(module_faults(esterel_put(*a))), "");
}

// The module of a circuit read from BLIF, under a module name.
std::string circuit_module(const std::string& path, const std::string& module)
{
  std::string messages;
  std::unique_ptr<b_automaton> a = read_blif(path, messages);
  if (a == nullptr) return "refused: " + messages;
  return esterel_put(*a, module);
}

// Shapes of circuits whose groups share names, or that lack latches,
// locals or equations; each is read under its own name and as my_pre.
const struct {
  const char* model;
  const char* blif;
} shape_texts[] = {
    {"names_only", ".model names_only\n.inputs a b\n.outputs y\n.names a b y\n11 1\n.end\n"},
    {"latch_only", ".model latch_only\n.inputs a\n.outputs q\n.latch a q 0\n.end\n"},
    {"latch_output",
     ".model latch_output\n.inputs a b\n.outputs q y\n.latch a q 0\n.names q b y\n11 1\n.end\n"},
    {"my_pre", ".model my_pre\n.inputs a b\n.outputs q y\n.latch a q 0\n.names q b y\n11 1\n.end\n"},
};

TEST(EsterelModuleReading, ShapesAreWellFormed)
{
  for (auto& s : shape_texts) {
    const std::string path = codegen_test::scratch_path(std::string(s.model) + ".blif");
    codegen_test::write_file(path, s.blif);
    for (const std::string& module : {std::string(s.model), std::string("my_pre")}) {
      SCOPED_TRACE(std::string(s.model) + " as " + module);
      const std::string text = circuit_module(path, module);
      EXPECT_EQ(joined(module_faults(text)), "") << text;
    }
    std::remove(path.c_str());
  }
}

// A latch fed by an input and read as an output: neither is declared again
// as a local signal, which would hide it (my_pre would read a local a that
// nothing emits and emit a local q), so no signal ... in at all; the module
// named my_pre is spelled apart from the my_pre that it runs; without
// equations the loop holds nothing, so the last "||" has its statement.
TEST(EsterelModuleReading, InterfaceSignalsStayInScope)
{
  const std::string latch_output = shape_texts[2].blif, my_pre = shape_texts[3].blif;
  const std::string latch_only = shape_texts[1].blif;
  struct {
    std::string blif, module, text;
  } cases[] = {
      {my_pre, "my_pre",
       "module my_pre_:\n"
       "input a, \n"
       "       b;\n"
       "output q, \n"
       "        y;\n"
       "\n"
       "  [\n"
       "    run my_pre [signal a / S,   q / preS]\n"
       "  ]\n"
       "  ||\n"
       "\n"
       "  loop\n"
       "    [\n"
       "  present [q and b] then\n"
       "    emit y\n"
       "  end present\n"
       "\n"
       "    ]\n"
       "  each tick\n"
       "\n"
       "end module\n"
       "\n"},
      {latch_output, "module", ""},
      {latch_only, "latch_only",
       "module latch_only:\n"
       "input a;\n"
       "output q;\n"
       "\n"
       "  [\n"
       "    run my_pre [signal a / S,   q / preS]\n"
       "  ]\n"
       "  ||\n"
       "\n"
       "  loop\n"
       "    [\n"
       "    nothing\n"
       "\n"
       "    ]\n"
       "  each tick\n"
       "\n"
       "end module\n"
       "\n"},
  };
  // The same circuit under another name differs in its first line only.
  cases[1].text = "module module_:" + cases[0].text.substr(cases[0].text.find('\n'));
  for (auto& c : cases) {
    SCOPED_TRACE(c.module);
    const std::string path = codegen_test::scratch_path(c.module + ".blif");
    codegen_test::write_file(path, c.blif);
    EXPECT_EQ(circuit_module(path, c.module), c.text);
    std::remove(path.c_str());
  }
}

// Real circuits: s1196's output G45 is a latch output; the shapes have
// latches fed by inputs and by latches, and outputs that are latch inputs
// or outputs; the examples and the hand-built automata besides.
TEST(EsterelModuleReading, CircuitsAreWellFormed)
{
  std::vector<std::string> circuits = all_circuits();
  if (std::find(circuits.begin(), circuits.end(), "s1196") == circuits.end())
    circuits.push_back("s1196");
  for (const std::string& c : circuits)
    for (const std::string& module : {c, std::string("my_pre")}) {
      SCOPED_TRACE(c + " as " + module);
      const std::string text = circuit_module(circuit_path(c), module);
      EXPECT_EQ(joined(module_faults(text)), "") << text.substr(0, 3000);
    }
  std::unique_ptr<b_automaton> hand[] = {overlap_automaton(), sync_words_automaton(),
                                         names_automaton(), empty_automaton()};
  for (auto& a : hand) EXPECT_EQ(joined(module_faults(esterel_put(*a, "my_pre"))), "");
}

}  // namespace
