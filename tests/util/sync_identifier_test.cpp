// The spelling of circuit names in Lustre and Esterel: reserved words of
// each version, characters that no identifier holds, and that a spelling
// never meets another name or the writer's own.
#include "util/sync_identifier.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row: the language, the circuit name and the spelling expected for it.
struct spelling_case {
  sync_language language;
  const char* name;
  const char* expected;
};

// Every name of a table is spelled beside the others of its language.
TEST(SyncIdentifiers, ReservedWordsAndCharacters)
{
  // Reserved words take a trailing "_", an "@" becomes "_at_", and a name that does not start with
  // a letter gets a leading "x"; words are matched by case, so "Node" and "TEL" stay as written.
  const spelling_case cases[] = {
      // Lustre V4
      {sync_language::lustre, "node", "node_"},
      {sync_language::lustre, "let", "let_"},
      {sync_language::lustre, "tel", "tel_"},
      {sync_language::lustre, "returns", "returns_"},
      {sync_language::lustre, "pre", "pre_"},
      {sync_language::lustre, "current", "current_"},
      {sync_language::lustre, "xor", "xor_"},
      // Lustre V6
      {sync_language::lustre, "fby", "fby_"},
      {sync_language::lustre, "merge", "merge_"},
      {sync_language::lustre, "package", "package_"},
      {sync_language::lustre, "map", "map_"},
      {sync_language::lustre, "of", "of_"},
      {sync_language::lustre, "sig", "sig_"},
      {sync_language::lustre, "whenot", "whenot_"},
      // Esterel words that Lustre does not reserve, and case
      {sync_language::lustre, "emit", "emit"},
      {sync_language::lustre, "Node", "Node"},
      {sync_language::lustre, "TEL", "TEL"},
      // characters
      {sync_language::lustre, "a@b", "a_at_b"},
      {sync_language::lustre, "@c", "x_at_c"},
      {sync_language::lustre, "_10_", "x_10_"},
      {sync_language::lustre, "a.b", "a_x2e_b"},
      // Esterel v5
      {sync_language::esterel, "emit", "emit_"},
      {sync_language::esterel, "present", "present_"},
      {sync_language::esterel, "halt", "halt_"},
      {sync_language::esterel, "tick", "tick_"},
      {sync_language::esterel, "in", "in_"},
      {sync_language::esterel, "pre", "pre_"},
      {sync_language::esterel, "inputoutput", "inputoutput_"},
      // Esterel v7
      {sync_language::esterel, "inout", "inout_"},
      {sync_language::esterel, "xor", "xor_"},
      {sync_language::esterel, "dopar", "dopar_"},
      {sync_language::esterel, "finalize", "finalize_"},
      // Lustre words that Esterel does not reserve, and case
      {sync_language::esterel, "tel", "tel"},
      {sync_language::esterel, "returns", "returns"},
      {sync_language::esterel, "Emit", "Emit"},
      {sync_language::esterel, "a@b", "a_at_b"},
      {sync_language::esterel, "_10_", "x_10_"},
      {sync_language::esterel, "b2", "b2"},
  };
  // Each language gets only its own rows as circuit names, so a respelling such as "node_" never
  // meets a row of the other language.
  for (sync_language l : {sync_language::lustre, sync_language::esterel}) {
    std::set<std::string> names;
    for (const auto& c : cases)
      if (c.language == l) names.insert(c.name);
    // The empty third argument means the writer declares no names of its own.
    const sync_identifiers ids(l, names, {});
    for (const auto& c : cases) {
      if (c.language != l) continue;
      EXPECT_EQ(ids.spelling(c.name), c.expected)
          << (l == sync_language::lustre ? "Lustre " : "Esterel ") << c.name;
    }
  }
}

// Each row builds a Lustre set of identifiers from forms, mapping every name to its (prefix,
// suffix) pairs, and from the writer's own names, then asks for one identifier.
TEST(SyncIdentifiers, SpellingsKeepApartFromNamesAndOwnNames)
{
  const struct {
    const char* what;
    sync_forms forms;
    std::set<std::string> own;
    const char* name;
    const char* prefix;
    const char* suffix;
    const char* expected;
  } cases[] = {
      {"a name beside the respelling of a word stays",
       {{"node", {{"", ""}}}, {"node_", {{"", ""}}}},
       {},
       "node_",
       "",
       "",
       "node_"},
      {"the word takes the first free suffix",
       {{"node", {{"", ""}}}, {"node_", {{"", ""}}}, {"node__1", {{"", ""}}}},
       {},
       "node",
       "",
       "",
       "node__2"},
      {"an at sign beside its spelling",
       {{"a@b", {{"", ""}}}, {"a_at_b", {{"", ""}}}},
       {},
       "a@b",
       "",
       "",
       "a_at_b_1"},
      {"a leading underscore beside its spelling",
       {{"_10_", {{"", ""}}}, {"x_10_", {{"", ""}}}},
       {},
       "_10_",
       "",
       "",
       "x_10__1"},
      {"the node's name", {{"m", {{"", ""}}}}, {"m"}, "m", "", "", "m_"},
      {"an own name that is the spelling too",
       {{"m", {{"", ""}}}},
       {"m", "m_"},
       "m",
       "",
       "",
       "m__1"},
      {"behind a prefix a word is no word", {{"node", {{"X", ""}}}}, {}, "node", "X", "", "Xnode"},
      {"behind a prefix a leading underscore stands",
       {{"_a", {{"X", ""}, {"X", "next"}}}},
       {},
       "_a",
       "X",
       "next",
       "X_anext"},
      {"behind a prefix an at sign is spelled",
       {{"@a", {{"X", ""}, {"X", "next"}}}},
       {},
       "@a",
       "X",
       "next",
       "X_at_anext"},
      {"a bare lookalike of a prefixed name yields",
       {{"a", {{"X", ""}, {"X", "next"}}}, {"Xanext", {{"", ""}}}},
       {},
       "Xanext",
       "",
       "",
       "Xanext_"},
      {"a name without forms stays", {{"a", {{"", ""}}}}, {}, "node", "", "", "node"},
  };
  for (const auto& c : cases) {
    // identifier joins prefix, spelled name and suffix; "node__2" shows that a colliding spelling
    // tries "_1", "_2" and so on until one is free.
    const sync_identifiers ids(sync_language::lustre, c.forms, c.own);
    EXPECT_EQ(ids.identifier(c.name, c.prefix, c.suffix), c.expected) << c.what;
  }
}

// Every identifier of a crowded name set is distinct from every other and
// from the writer's own names, no reserved word and no name with an "@".
TEST(SyncIdentifiers, NoTwoIdentifiersMeet)
{
  for (sync_language l : {sync_language::lustre, sync_language::esterel}) {
    sync_forms forms;
    // The list packs names together with the spellings their neighbours would take, such as
    // "node", "node_" and "node__1", so that every collision rule has to fire.
    for (const char* n : {"node", "node_", "node__1", "emit", "emit_", "a@", "a_at_", "a_at__1",
                          "@", "_at_", "x_at_", "_", "x_", "x", "m", "tick", "Xa", "a"})
      forms[n].insert(sync_form{"", ""});
    // "a" also gets the forms X and X...next, which meet the bare name "Xa".
    forms["a"].insert({sync_form{"X", ""}, sync_form{"X", "next"}});
    const std::set<std::string> own = {"m", "useless"};
    const sync_identifiers ids(l, forms, own);
    // seen starts with the own names, so an identifier equal to one of them fails the insert
    // below.
    std::set<std::string> seen = own;
    for (auto const& [name, fs] : forms)
      for (sync_form const& f : fs) {
        const std::string id = ids.identifier(name, f.prefix, f.suffix);
        // insert answers false in second when the identifier was already given or is an own name.
        EXPECT_TRUE(seen.insert(id).second) << name << " gives " << id << " twice";
        EXPECT_FALSE(sync_reserved_word(l, id)) << id;
        EXPECT_EQ(id.find('@'), std::string::npos) << id;
        // The first character has to be an ASCII letter, so no identifier starts with an
        // underscore or a digit.
        EXPECT_TRUE((id[0] >= 'a' && id[0] <= 'z') || (id[0] >= 'A' && id[0] <= 'Z')) << id;
      }
    // taken must hold exactly the own names plus every identifier handed out, nothing more.
    EXPECT_EQ(ids.taken(), seen);
  }
}

TEST(SyncIdentifiers, ModuleNames)
{
  // Module names follow the same rules per language: "module" is reserved only in Esterel and
  // "node" only in Lustre.
  EXPECT_EQ(sync_module_name(sync_language::lustre, "node"), "node_");
  EXPECT_EQ(sync_module_name(sync_language::lustre, "module"), "module");
  EXPECT_EQ(sync_module_name(sync_language::esterel, "module"), "module_");
  EXPECT_EQ(sync_module_name(sync_language::esterel, "node"), "node");
  EXPECT_EQ(sync_module_name(sync_language::esterel, "m@1"), "m_at_1");
  EXPECT_EQ(sync_module_name(sync_language::lustre, "_m"), "x_m");
  EXPECT_EQ(sync_module_name(sync_language::lustre, "counter"), "counter");
  EXPECT_EQ(sync_module_name(sync_language::lustre, "sig"), "sig_");
}

}  // namespace
