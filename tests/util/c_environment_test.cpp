// The names of the consumers' environments: each table made again by the
// command its comment gives, where the tools are installed, must hold every
// name the tools give now; the C# compilers' own words are refused as field
// names; and a circuit name that meets one is spelled apart.
#include "util/c_environment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "util/c_identifier.h"

namespace {

// The standard output of a shell command, and its exit status.
std::string output_of(const std::string& command, int& status)
{
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) {
    status = -1;
    return out;
  }
  std::array<char, 4096> buffer;
  for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0;)
    out.append(buffer.data(), n);
  status = pclose(p);
  return out;
}

bool have(const std::string& command)
{
  int status = 0;
  output_of(command + " >/dev/null 2>&1", status);
  return status == 0;
}

// What each table needs to be made again: a command that succeeds where
// the tools are, and what to install where they are not.
struct table_tools {
  const char* prefix;  // the tables whose label begins so
  const char* check;
  const char* missing;
};

const table_tools kTools[] = {
    {"c-", "command -v gcc", "gcc is missing"},
    {"cpp-", "command -v g++", "g++ is missing"},
    {"systemc-", "command -v g++ && echo '#include <systemc.h>' | g++ -E -x c++ -",
     "g++ or <systemc.h> (libsystemc-dev) is missing"},
    {"arduino-",
     "command -v avr-g++ && dpkg -L arduino-core-avr | grep -q '/cores/arduino$' && "
     "echo '#include <avr/io.h>' | avr-g++ -mmcu=atmega328p -E -x c++ -",
     "avr-g++ (gcc-avr), avr-libc or arduino-core-avr is missing"},
};

}  // namespace

void PrintTo(const c_name_table& t, std::ostream* os)
{
  *os << t.label;
}

namespace {

class CEnvironmentTable : public ::testing::TestWithParam<c_name_table> {};

TEST_P(CEnvironmentTable, HoldsEveryNameTheToolsGive)
{
  const c_name_table& t = GetParam();
  const std::string label = t.label;
  for (const table_tools& tools : kTools) {
    if (label.compare(0, std::string(tools.prefix).size(), tools.prefix) != 0) continue;
    if (!have(tools.check)) GTEST_SKIP() << label << " not made again: " << tools.missing;
  }
  int status = 0;
  const std::string made = output_of(
      "bash '" TRELLEX_SOURCE_DIR "/scripts/c_reserved_names.sh' " + label + " 2>&1", status);
  ASSERT_EQ(status, 0) << made;
  const std::set<std::string> table(t.names, t.names + t.size);
  std::istringstream lines(made);
  std::string missing;
  size_t count = 0;
  for (std::string name; std::getline(lines, name);) {
    count++;
    if (table.count(name) == 0) missing += " " + name;
  }
  // A probe that broke gives nothing or next to nothing.
  EXPECT_GT(count, t.size / 2) << label << ": the command gave " << count << " names";
  EXPECT_TRUE(missing.empty()) << label << " lacks what the tools give now:" << missing;
}

INSTANTIATE_TEST_SUITE_P(Tables, CEnvironmentTable, ::testing::ValuesIn(c_environment_tables()),
                         [](const ::testing::TestParamInfo<c_name_table>& i) {
                           std::string name = i.param.label;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

TEST(CEnvironmentTables, SortedAndNamesOfTheirKind)
{
  const std::vector<c_name_table> tables = c_environment_tables();
  ASSERT_EQ(tables.size(), 9u);
  for (const c_name_table& t : tables) {
    ASSERT_GT(t.size, 0u) << t.label;
    for (size_t k = 1; k < t.size; k++)
      EXPECT_LT(std::string(t.names[k - 1]), std::string(t.names[k])) << t.label;
  }
}

// The names each language holds apart, and some it does not.
struct environment_case {
  c_language language;
  const char* word;
  bool declared;
};

const environment_case kEnvironment[] = {
    {c_language::c, "linux", true},
    {c_language::c, "unix", true},
    {c_language::c, "NULL", true},
    {c_language::c, "EOF", true},
    {c_language::c, "stdin", true},
    {c_language::c, "__int128", true},
    {c_language::c, "__attribute__", true},
    {c_language::c, "__typeof__", true},
    {c_language::c, "__asm__", true},
    {c_language::c, "__extension__", true},
    {c_language::c, "__restrict", true},
    {c_language::c, "__label__", true},
    {c_language::c, "__builtin_va_list", true},
    {c_language::c, "A0", false},
    {c_language::c, "SYSTEMC_VERSION", false},
    {c_language::c, "printf", false},
    {c_language::cpp, "linux", true},
    {c_language::cpp, "__int128", true},
    {c_language::cpp, "__is_trivial", true},
    {c_language::cpp, "SYSTEMC_VERSION", false},
    {c_language::systemc, "SYSTEMC_VERSION", true},
    {c_language::systemc, "sc_module", true},
    {c_language::systemc, "wait", true},
    {c_language::systemc, "NULL", true},
    {c_language::systemc, "__attribute__", true},
    {c_language::systemc, "A0", false},
    {c_language::arduino, "A0", true},
    {c_language::arduino, "A7", true},
    {c_language::arduino, "B0", true},
    {c_language::arduino, "B11111111", true},
    {c_language::arduino, "HIGH", true},
    {c_language::arduino, "LOW", true},
    {c_language::arduino, "bit", true},
    {c_language::arduino, "byte", true},
    {c_language::arduino, "word", true},
    {c_language::arduino, "boolean", true},
    {c_language::arduino, "Serial", true},
    {c_language::arduino, "millis", true},
    {c_language::arduino, "min", true},
    {c_language::arduino, "max", true},
    {c_language::arduino, "linux", true},
    {c_language::arduino, "__int128", true},
    {c_language::arduino, "SYSTEMC_VERSION", false},
    {c_language::csharp, "__arglist", true},
    {c_language::csharp, "__makeref", true},
    {c_language::csharp, "__reftype", true},
    {c_language::csharp, "__refvalue", true},
    {c_language::csharp, "linux", false},
    {c_language::csharp, "A0", false},
};

TEST(CEnvironmentName, EachLanguageHoldsItsOwn)
{
  for (const environment_case& c : kEnvironment)
    EXPECT_EQ(c_environment_name(c.language, c.word), c.declared)
        << c.word << " in language " << static_cast<int>(c.language);
  // Circuit names that meet nothing.
  for (c_language l : {c_language::c, c_language::cpp, c_language::systemc, c_language::arduino,
                       c_language::csharp})
    for (const char* w : {"a", "q1", "clk_en", "n_12", "A0_", "linux_", "__arglist_"})
      EXPECT_FALSE(c_environment_name(l, w)) << w;
}

// The C# compilers refuse each of their own words as a field name, and take
// it spelled apart.
TEST(CEnvironmentName, CsharpWordsAreRefusedByMcs)
{
  if (!have("command -v mcs")) GTEST_SKIP() << "mcs is missing (mono-mcs)";
  char dir[] = "/tmp/trellex_csharp_words_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  for (const char* w : {"__arglist", "__makeref", "__reftype", "__refvalue"}) {
    for (const std::string& field : {std::string(w), std::string(w) + "_"}) {
      {
        std::ofstream cs(std::string(dir) + "/F.cs");
        cs << "class F\n{\n  public bool " << field << ";\n}\n";
      }
      int status = 0;
      const std::string log = output_of(
          "cd '" + std::string(dir) + "' && mcs -nologo -target:library -out:F.dll F.cs 2>&1",
          status);
      if (field.back() == '_')
        EXPECT_EQ(status, 0) << field << ": " << log;
      else
        EXPECT_NE(status, 0) << field << " compiled";
    }
  }
  int status = 0;
  output_of("rm -rf '" + std::string(dir) + "'", status);
}

}  // namespace
