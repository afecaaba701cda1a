// A reading of a Lustre node as a compiler's front end makes it, for the
// subset that the Lustre writers of both automaton models use: one node of
// bool flows, "node N(inputs: bool) returns (outputs: bool);", an optional
// "var ...: bool;", then "let" equations "x = e;" "tel", e made of true,
// false, names, not, and, or, xor, "->", pre(...) and parentheses. No Lustre
// compiler is packaged for Debian: these are the faults one would refuse.
#ifndef TRELLEX_TESTS_CODEGEN_LUSTRE_READER_H
#define TRELLEX_TESTS_CODEGEN_LUSTRE_READER_H

#include <cctype>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace lustre_test {

// The keywords of Lustre V4 and of V6 front ends, kept apart from the
// writers' own list so that a word missing there shows here.
inline const std::set<std::string>& keywords()
{
  static const std::set<std::string> words = {
      // V4
      "and", "assert", "bool", "const", "current", "div", "else", "extern", "false", "function",
      "if", "include", "int", "let", "mod", "node", "nor", "not", "or", "pre", "real", "returns",
      "tel", "then", "true", "type", "var", "when", "with", "xor",
      // V6
      "body", "end", "enum", "fby", "is", "merge", "model", "needs", "of", "operator", "package",
      "provides", "sig", "step", "struct", "unsafe", "uses", "whenot"};
  return words;
}

class node_reader {
 public:
  // The faults of text, one per line; empty when the node is taken.
  static std::string faults(const std::string& text)
  {
    node_reader r(text);
    if (r.faults_.empty()) r.node();
    return r.faults_;
  }

 private:
  enum class kind { name, number, symbol, end };
  struct token {
    kind k;
    std::string text;
    int line;
  };

  std::vector<token> tokens_;
  std::size_t at_ = 0;
  std::string faults_;
  enum class role { input, output, local };
  std::string node_;
  std::map<std::string, role> declared_;
  std::map<std::string, int> defined_;

  explicit node_reader(const std::string& text)
  {
    int line = 1;
    for (std::size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (c == '\n') line++;
      if (std::isspace(static_cast<unsigned char>(c))) {
        i++;
      } else if (text.compare(i, 2, "/*") == 0) {
        const std::size_t close = text.find("*/", i + 2);
        if (close == std::string::npos) {
          fault(line, "comment not closed");
          return;
        }
        for (std::size_t k = i; k < close; k++) line += text[k] == '\n';
        i = close + 2;
      } else if (text.compare(i, 2, "--") == 0) {
        while (i < text.size() && text[i] != '\n') i++;
      } else if (std::isalpha(static_cast<unsigned char>(c))) {
        std::size_t j = i;
        while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) ||
                                   text[j] == '_'))
          j++;
        tokens_.push_back({kind::name, text.substr(i, j - i), line});
        i = j;
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        std::size_t j = i;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) j++;
        tokens_.push_back({kind::number, text.substr(i, j - i), line});
        i = j;
      } else if (text.compare(i, 2, "->") == 0) {
        tokens_.push_back({kind::symbol, "->", line});
        i += 2;
      } else if (std::string("(),:;=").find(c) != std::string::npos) {
        tokens_.push_back({kind::symbol, std::string(1, c), line});
        i++;
      } else {
        fault(line, std::string("no token begins with '") + c + "'");
        return;
      }
    }
    tokens_.push_back({kind::end, "end of text", line});
  }

  void fault(int line, const std::string& what)
  {
    faults_ += "line " + std::to_string(line) + ": " + what + "\n";
  }

  const token& peek() const { return tokens_[at_]; }
  bool is(const char* text) const { return peek().k != kind::number && peek().text == text; }
  bool failed() const { return !faults_.empty(); }

  // Takes the expected word or symbol, or notes what stands there.
  bool take(const char* text, const char* what)
  {
    if (is(text)) {
      at_++;
      return true;
    }
    fault(peek().line, std::string("expected ") + what + ", read '" + peek().text + "'");
    return false;
  }

  // A name that is no keyword.
  bool identifier(std::string& name)
  {
    const token& t = peek();
    if (t.k != kind::name) {
      fault(t.line, "expected a name, read '" + t.text + "'");
      return false;
    }
    if (keywords().count(t.text) != 0) fault(t.line, "keyword '" + t.text + "' used as a name");
    name = t.text;
    at_++;
    return true;
  }

  // "a, b: bool", every name new to the node.
  bool declarations(role r)
  {
    do {
      std::string name;
      if (!identifier(name)) return false;
      if (!declared_.emplace(name, r).second)
        fault(tokens_[at_ - 1].line, "'" + name + "' declared twice");
      if (name == node_) fault(tokens_[at_ - 1].line, "'" + name + "' names the node too");
    } while (is(",") && take(",", "','"));
    if (!take(":", "':'")) return false;
    return take("bool", "type bool");
  }

  void node()
  {
    if (!take("node", "'node'") || !identifier(node_)) return;
    if (!is("(")) {
      fault(peek().line, "the node has no parameter list");
      return;
    }
    take("(", "'('");
    if (is(")")) fault(peek().line, "empty parameter list");
    if (!declarations(role::input) || !take(")", "')'")) return;
    if (!is("returns")) {
      fault(peek().line, "the node has no returns clause");
      return;
    }
    take("returns", "'returns'");
    if (!take("(", "'('")) return;
    if (is(")")) fault(peek().line, "empty returns clause");
    if (!declarations(role::output) || !take(")", "')'") || !take(";", "';'")) return;
    if (is("var")) {
      take("var", "'var'");
      if (!declarations(role::local) || !take(";", "';'")) return;
    }
    if (!take("let", "'let'")) return;
    while (!is("tel") && peek().k != kind::end && !failed()) equation();
    if (failed() || !take("tel", "'tel'")) return;
    if (peek().k != kind::end) fault(peek().line, "text after tel: '" + peek().text + "'");
    for (const auto& d : declared_)
      if (d.second != role::input && defined_[d.first] == 0)
        fault(peek().line,
              std::string(d.second == role::output ? "output" : "local") + " '" + d.first +
                  "' never defined");
  }

  void equation()
  {
    const int line = peek().line;
    std::string name;
    if (!identifier(name)) return;
    auto d = declared_.find(name);
    if (d == declared_.end())
      fault(line, "'" + name + "' defined undeclared");
    else if (d->second == role::input)
      fault(line, "input '" + name + "' defined");
    if (++defined_[name] == 2) fault(line, "'" + name + "' defined twice");
    if (!take("=", "'='")) return;
    expression();
    take(";", "';'");
  }

  // e := or_e ["->" e]; or_e := and_e {(or|xor) and_e}; and_e := not_e {and
  // not_e}; not_e := not not_e | atom.
  void expression()
  {
    disjunction();
    if (is("->")) {
      take("->", "'->'");
      expression();
    }
  }

  void disjunction()
  {
    conjunction();
    while (!failed() && (is("or") || is("xor"))) {
      at_++;
      conjunction();
    }
  }

  void conjunction()
  {
    negation();
    while (!failed() && is("and")) {
      at_++;
      negation();
    }
  }

  void negation()
  {
    if (is("not")) {
      at_++;
      negation();
      return;
    }
    atom();
  }

  void atom()
  {
    const token& t = peek();
    if (t.k == kind::number) {
      fault(t.line, "int constant " + t.text + " where a bool is expected");
      at_++;
      return;
    }
    if (is("true") || is("false")) {
      at_++;
      return;
    }
    if (is("pre") || is("(")) {
      const bool pre = is("pre");
      at_++;
      if (pre && !take("(", "'('")) return;
      expression();
      take(")", "')'");
      return;
    }
    std::string name;
    if (!identifier(name)) return;
    if (declared_.count(name) == 0) fault(t.line, "'" + name + "' read undeclared");
  }
};

// The faults of a Lustre node text, one per line; empty when it is taken.
inline std::string node_faults(const std::string& text)
{
  return node_reader::faults(text);
}

}  // namespace lustre_test

#endif
