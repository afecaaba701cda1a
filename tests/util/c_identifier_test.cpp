// The spelling of circuit names in the C-like languages: which names stay,
// which are spelled apart, and that a spelling never meets another name.
#include "util/c_identifier.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// One spelling row. It holds the label used as the test name, the language, the prefix and suffix
// pairs each circuit name is used with, and the writer's own names. Then come the name and prefix
// looked up, with the suffix left to its default, and the expected identifier.
struct spelling_case {
  const char* label;
  c_language language;
  c_forms forms;
  std::set<std::string> own;
  const char* name;
  const char* prefix;
  const char* expected;  // identifier(name, prefix)
};

// Lets gtest print a failing parameter by its label rather than as raw bytes.
void PrintTo(const spelling_case& c, std::ostream* os)
{
  *os << c.label;
}

// The empty prefix and suffix, meaning the name is used bare.
const c_form kBare{"", ""};

// A name changes only when one of its forms would build a keyword, an environment name or an own
// name, so "int" used only as "m_int" stays. A clash appends "_", and if that is taken too, "_1"
// follows: "int" gives "int__1". Bare C# keywords take "@" instead, except its compiler words such
// as "__arglist". '@' becomes "_at_" and another character becomes "_x", its hex code and "_". A
// leading digit is preceded by "_" unless a prefix goes first, and the empty name becomes "_".
const spelling_case kCases[] = {
    {"untouched",
     c_language::c,
     {{"a", {{"m_", ""}}}, {"b_2", {{"m_", ""}}}},
     {},
     "b_2",
     "m_",
     "m_b_2"},
    {"case_kept_apart_by_the_language",
     c_language::cpp,
     {{"A", {kBare}}, {"a", {kBare}}},
     {},
     "A",
     "",
     "A"},
    {"cpp_keyword",
     c_language::cpp,
     {{"class", {kBare}}, {"x", {kBare}}},
     {},
     "class",
     "",
     "class_"},
    {"c_keyword_only_when_formed",
     c_language::c,
     {{"int", {{"m_", ""}}}},
     {},
     "int",
     "m_",
     "m_int"},
    {"c_keyword_of_c_not_cpp", c_language::c, {{"_Bool", {kBare}}}, {}, "_Bool", "", "_Bool_"},
    {"csharp_keyword_verbatim",
     c_language::csharp,
     {{"in", {kBare, {"P_", ""}}}},
     {},
     "in",
     "",
     "@in"},
    {"csharp_keyword_in_a_composite",
     c_language::csharp,
     {{"in", {kBare, {"P_", ""}}}},
     {},
     "in",
     "P_",
     "P_in"},
    {"own_port",
     c_language::cpp,
     {{"reset", {kBare}}, {"clk", {kBare}}},
     {"reset", "clk"},
     "reset",
     "",
     "reset_"},
    {"own_class_in_a_property",
     c_language::csharp,
     {{"m", {kBare, {"GS_", ""}}}},
     {"m"},
     "m",
     "GS_",
     "GS_m_"},
    {"own_name_formed_with_a_prefix",
     c_language::c,
     {{"def_node", {{"m_", ""}}}},
     {"m_def_node"},
     "def_node",
     "m_",
     "m_def_node_"},
    {"at_inside", c_language::c, {{"a@b", {{"m_", ""}}}}, {}, "a@b", "m_", "m_a_at_b"},
    {"at_first", c_language::cpp, {{"@c", {kBare}}}, {}, "@c", "", "_at_c"},
    {"at_last", c_language::csharp, {{"y@", {kBare}}}, {}, "y@", "", "y_at_"},
    {"at_spelling_taken_by_a_name",
     c_language::c,
     {{"a@b", {{"m_", ""}}}, {"a_at_b", {{"m_", ""}}}},
     {},
     "a@b",
     "m_",
     "m_a_at_b_1"},
    {"the_name_that_is_taken_stays",
     c_language::c,
     {{"a@b", {{"m_", ""}}}, {"a_at_b", {{"m_", ""}}}},
     {},
     "a_at_b",
     "m_",
     "m_a_at_b"},
    {"keyword_spelling_taken_by_a_name",
     c_language::cpp,
     {{"int", {kBare}}, {"int_", {kBare}}},
     {},
     "int",
     "",
     "int__1"},
    {"spelling_taken_by_an_own_name",
     c_language::cpp,
     {{"clk", {kBare}}},
     {"clk", "clk_"},
     "clk",
     "",
     "clk__1"},
    {"lookalike_of_a_property_yields",
     c_language::csharp,
     {{"a", {kBare, {"P_", ""}}}, {"P_a", {kBare, {"P_", ""}}}},
     {},
     "P_a",
     "",
     "P_a_"},
    {"the_property_stays",
     c_language::csharp,
     {{"a", {kBare, {"P_", ""}}}, {"P_a", {kBare, {"P_", ""}}}},
     {},
     "a",
     "P_",
     "P_a"},
    {"lookalike_of_a_suffixed_function_yields",
     c_language::cpp,
     {{"y", {{"", "_true"}, {"", "_false"}}}, {"y_true", {kBare}}},
     {},
     "y_true",
     "",
     "y_true_"},
    {"equal_affixes_the_first_name_stays",
     c_language::c,
     {{"b", {{"a", "c"}}}, {"c", {{"ab", ""}}}},
     {},
     "c",
     "ab",
     "abc_"},
    {"leading_digit_bare", c_language::cpp, {{"1x", {kBare}}}, {}, "1x", "", "_1x"},
    {"leading_digit_behind_a_prefix", c_language::c, {{"1x", {{"X", ""}}}}, {}, "1x", "X", "X1x"},
    {"other_character", c_language::c, {{"a.b", {kBare}}}, {}, "a.b", "", "a_x2e_b"},
    {"empty_bare", c_language::cpp, {{"", {kBare}}}, {}, "", "", "_"},
    {"name_without_forms", c_language::cpp, {{"a", {kBare}}}, {}, "int", "", "int"},
    // Names of the consumer's environment are spelled apart as keywords are.
    {"c_predefined_macro", c_language::c, {{"linux", {kBare}}}, {}, "linux", "", "linux_"},
    {"c_macro_only_when_formed",
     c_language::c,
     {{"NULL", {{"m_", ""}}}},
     {},
     "NULL",
     "m_",
     "m_NULL"},
    {"c_gnu_word", c_language::c, {{"__int128", {kBare}}}, {}, "__int128", "", "__int128_"},
    {"c_does_not_hold_the_sketch", c_language::c, {{"A0", {kBare}}}, {}, "A0", "", "A0"},
    {"arduino_pin", c_language::arduino, {{"A0", {kBare}}}, {}, "A0", "", "A0_"},
    {"arduino_binary_macro", c_language::arduino, {{"B1", {kBare}}}, {}, "B1", "", "B1_"},
    {"arduino_type_through_a_suffix",
     c_language::arduino,
     {{"boolean", {{"", "_true"}, {"", ""}}}},
     {},
     "boolean",
     "",
     "boolean_"},
    {"arduino_name_formed_with_a_prefix",
     c_language::arduino,
     {{"VERSION", {{"SYSTEMC_", ""}}}},
     {},
     "VERSION",
     "SYSTEMC_",
     "SYSTEMC_VERSION"},
    {"systemc_macro_formed_with_a_prefix",
     c_language::systemc,
     {{"VERSION", {{"SYSTEMC_", ""}}}},
     {},
     "VERSION",
     "SYSTEMC_",
     "SYSTEMC_VERSION_"},
    {"systemc_file_scope_name",
     c_language::systemc,
     {{"sc_time", {kBare}}},
     {},
     "sc_time",
     "",
     "sc_time_"},
    {"spelling_that_is_a_macro_too",
     c_language::c,
     {{"_SIZE_T", {kBare}}},
     {},
     "_SIZE_T",
     "",
     "_SIZE_T__1"},
    {"csharp_compiler_word",
     c_language::csharp,
     {{"__arglist", {kBare, {"P_", ""}}}},
     {},
     "__arglist",
     "",
     "__arglist_"},
    {"csharp_compiler_word_in_a_composite",
     c_language::csharp,
     {{"__arglist", {kBare, {"P_", ""}}}},
     {},
     "__arglist",
     "P_",
     "P___arglist_"},
};

class CIdentifiers : public ::testing::TestWithParam<spelling_case> {};

// When two names' forms build the same text, one keeps it and the other appends "_". Thus "a"
// behind "P_" keeps "P_a" while the bare "P_a" becomes "P_a_". Likewise "b" between "a" and "c"
// keeps "abc" while "c" behind "ab" becomes "abc_".
TEST_P(CIdentifiers, SpellsTheName)
{
  const spelling_case& c = GetParam();
  // A new c_identifiers is built for each row, so the spelling depends only on that row's
  // language, forms and own names.
  const c_identifiers ids(c.language, c.forms, c.own);
  EXPECT_EQ(ids.identifier(c.name, c.prefix), c.expected);
}

// The labels become test names, so each must be unique and made only of letters, digits and '_'.
INSTANTIATE_TEST_SUITE_P(Names, CIdentifiers, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<spelling_case>& i) {
                           return std::string(i.param.label);
                         });

// Every identifier of a crowded name set is distinct from every other and
// from the writer's own names, and taken() holds them all.
TEST(CIdentifiers, NoTwoIdentifiersMeet)
{
  c_forms forms;
  // Every name shares the same three forms. Bare "P_a" then meets the "P_" form of "a", and "m_m"
  // meets the "m_" form of "m", among other clashes.
  const std::set<c_form> fields = {{"", ""}, {"P_", ""}, {"m_", ""}};
  for (const char* n : {"a", "P_a", "a@", "a_at_", "a_at__1", "m_a", "int", "int_", "m", "value",
                        "@", "_at_", "P_", "m_m"})
    forms[n] = fields;
  const std::set<std::string> own = {"m", "value", "m_def_node"};
  const c_identifiers ids(c_language::cpp, forms, own);
  // seen starts with the own names, so an identifier equal to one of them also fails the insert
  // below.
  std::set<std::string> seen = own;
  for (auto const& [name, fs] : forms)
    for (c_form const& f : fs) {
      const std::string id = ids.identifier(name, f.prefix, f.suffix);
      EXPECT_TRUE(seen.insert(id).second) << name << " gives " << id << " twice";
      EXPECT_FALSE(c_keyword(c_language::cpp, id)) << id;
      EXPECT_EQ(id.find('@'), std::string::npos) << id;
      // taken() must hold every identifier handed out, and the closing check shows it holds
      // nothing more than these and the own names.
      EXPECT_EQ(ids.taken().count(id), 1u) << id;
    }
  EXPECT_EQ(ids.taken(), seen);
  // spelling() gives the name without any form. "m_a" becomes "m_a_" because the "m_" form of "a"
  // builds "m_a".
  EXPECT_EQ(ids.spelling("a"), "a");
  EXPECT_EQ(ids.spelling("m_a"), "m_a_");
}

TEST(CIdentifiers, ModuleNames)
{
  // c_module_prefix only rewrites characters and leaves "case" as it is. c_module_name also spells
  // keywords and environment names apart: with "_" in C, C++ and SystemC, and with "@" in C#
  // except for "__arglist". "_SIZE_T" gains two underscores.
  EXPECT_EQ(c_module_prefix("case"), "case");
  EXPECT_EQ(c_module_prefix("m@1"), "m_at_1");
  EXPECT_EQ(c_module_name(c_language::c, "case"), "case_");
  EXPECT_EQ(c_module_name(c_language::cpp, "case"), "case_");
  EXPECT_EQ(c_module_name(c_language::csharp, "case"), "@case");
  EXPECT_EQ(c_module_name(c_language::cpp, "model_name"), "model_name");
  EXPECT_EQ(c_module_name(c_language::csharp, "@m"), "_at_m");
  EXPECT_EQ(c_module_name(c_language::systemc, "linux"), "linux_");
  EXPECT_EQ(c_module_name(c_language::systemc, "sc_module"), "sc_module_");
  EXPECT_EQ(c_module_name(c_language::csharp, "__arglist"), "__arglist_");
  EXPECT_EQ(c_module_name(c_language::c, "_SIZE_T"), "_SIZE_T__");
  EXPECT_EQ(c_module_name(c_language::arduino, "s344"), "s344");
}

// A module name that is one of the text's own names takes "_", then the
// first free "_1", "_2", ...; a keyword or a name of the environment that
// this makes is passed over as well.
TEST(CIdentifiers, ModuleNamesApartFromOwnNames)
{
  struct row {
    c_language language;
    const char* module;
    std::set<std::string> own;
    const char* name;
  };
  // Each row shows a step of that search. "a" passes over "a_" and "a__1" to "a__2". "a@b" is
  // first spelled "a_at_b" and then takes "_". In C#, "case" takes "_" rather than "@" when it is
  // an own name.
  for (const row& r : std::vector<row>{
           {c_language::csharp, "Next", {"Next", "React"}, "Next_"},
           {c_language::csharp, "React", {"Next"}, "React"},
           {c_language::systemc, "clk", {"clk", "reset"}, "clk_"},
           {c_language::systemc, "a", {"a", "a_", "a__1"}, "a__2"},
           {c_language::systemc, "a@b", {"a_at_b"}, "a_at_b_"},
           {c_language::systemc, "case", {"case_"}, "case__"},
           {c_language::csharp, "case", {"case"}, "case_"},
           {c_language::csharp, "case", {"Next"}, "@case"},
           {c_language::systemc, "linux", {"linux_"}, "linux__"},
       }) {
    EXPECT_EQ(c_module_name(r.language, r.module, r.own), r.name) << r.module;
    // The identifier is the module name without a leading "@", so the C# verbatim "@case" gives
    // "case".
    EXPECT_EQ(c_module_identifier(r.language, r.module, r.own),
              std::string(r.name).substr(r.name[0] == '@' ? 1 : 0))
        << r.module;
  }
}

}  // namespace
