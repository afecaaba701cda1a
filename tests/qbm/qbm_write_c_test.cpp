// The C source and header and the C# class of a QBM automaton: whole
// texts of small automata, then gcc and mono-mcs compile them into
// harnesses that run every state under every input point against the
// automaton's own forcing conditions and emissions.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "qbm/QBM.h"
#include "qbm/qbm_c_names.h"
#include "tests/qbm/qbm_consumer_support.h"
#include "util/csharp_class.h"

namespace {

using namespace qbm_writer_test;

std::unique_ptr<QBM> empty_qbm()
{
  // Zero registers, actions and inputs under the name e; its golden texts below keep only the two
  // empty functions and the blank lines where the missing blocks would be.
  return numbered_qbm(0, 0, 0, {}, "e");
}
// One register and two actions, no input: the first pointer parameter
// has no leading comma.
std::unique_ptr<QBM> no_inputs()
{
  // Its golden text resets the single register q_Xs0 to 0 and passes the two actions as pointers
  // q_o0 and q_o1.
  return numbered_qbm(1, 2, 0, {}, "q");
}

// One golden case: label names the test instance, make builds a fresh automaton for each run, and
// source and header hold the exact texts c_put must write.
struct c_case {
  const char* label;
  std::unique_ptr<QBM> (*make)();
  std::string source;
  std::string header;
};

// gtest prints a parameter with this overload, so a failure shows the short label and not the
// whole golden texts.
void PrintTo(const c_case& c, std::ostream* os)
{
  *os << c.label;
}

// Each step function follows the same order: every next value first, then the actions from the
// current registers, then the commit of next into current. In the example, *m_led= m_Xs reads the
// old m_Xs; committing first would give the led the next state. Initial values are written as 0 or
// !0.
const c_case kCGolden[] = {
    {"example", writers_example,
     "int m_Xs,\n"
     "    m_Xsnext;\n"
     "\n"
     "void m_reset_automaton(int m_go, int *m_led)\n"
     "{\n"
     "  m_Xs= !0;\n"
     "}\n"
     "\n"
     "void m_automaton(int m_go, int *m_led)\n"
     "{\n"
     "  m_Xsnext= ! m_Xs;\n"
     "\n"
     "  *m_led= m_Xs;\n"
     "\n"
     "  m_Xs= m_Xsnext;\n"
     "}\n"
     "\n",
     "extern void m_reset_automaton(int m_go, int *m_led);\n"
     "\n"
     "extern void m_automaton(int m_go, int *m_led);\n"},
    {"empty", empty_qbm,
     "void e_reset_automaton()\n"
     "{\n"
     "}\n"
     "\n"
     "void e_automaton()\n"
     "{\n"
     "\n"
     "\n"
     "}\n"
     "\n",
     "extern void e_reset_automaton();\n"
     "\n"
     "extern void e_automaton();\n"},
    {"no_inputs", no_inputs,
     "int q_Xs0,\n"
     "    q_Xs0next;\n"
     "\n"
     "void q_reset_automaton(int *q_o0, int *q_o1)\n"
     "{\n"
     "  q_Xs0= 0;\n"
     "}\n"
     "\n"
     "void q_automaton(int *q_o0, int *q_o1)\n"
     "{\n"
     "  q_Xs0next= 0;\n"
     "\n"
     "  *q_o0= 0;\n"
     "  *q_o1= 0;\n"
     "\n"
     "  q_Xs0= q_Xs0next;\n"
     "}\n"
     "\n",
     "extern void q_reset_automaton(int *q_o0, int *q_o1);\n"
     "\n"
     "extern void q_automaton(int *q_o0, int *q_o1);\n"},
    {"constants", constants_example,
     "int u_1_Xa_b_c,\n"
     "    u_1_Xr,\n"
     "    u_1_Xt,\n"
     "    u_1_Xa_b_cnext,\n"
     "    u_1_Xrnext,\n"
     "    u_1_Xtnext;\n"
     "\n"
     "void u_1_reset_automaton(int u_1_in_1, int u_1_k, int u_1_z, int u_1_n, int *u_1_out_x, "
     "int *u_1_c, int *u_1_d)\n"
     "{\n"
     "  u_1_Xa_b_c= 0;\n"
     "  u_1_Xr= !0;\n"
     "  u_1_Xt= 0;\n"
     "}\n"
     "\n"
     "void u_1_automaton(int u_1_in_1, int u_1_k, int u_1_z, int u_1_n, int *u_1_out_x, "
     "int *u_1_c, int *u_1_d)\n"
     "{\n"
     "  u_1_Xa_b_cnext= u_1_Xr;\n"
     "  u_1_Xrnext= 1;\n"
     "  u_1_Xtnext= 0;\n"
     "\n"
     "  *u_1_out_x= u_1_Xa_b_c || ! u_1_in_1;\n"
     "  *u_1_c= 1;\n"
     "  *u_1_d= 0;\n"
     "\n"
     "  u_1_Xa_b_c= u_1_Xa_b_cnext;\n"
     "  u_1_Xr= u_1_Xrnext;\n"
     "  u_1_Xt= u_1_Xtnext;\n"
     "}\n"
     "\n",
     "extern void u_1_reset_automaton(int u_1_in_1, int u_1_k, int u_1_z, int u_1_n, "
     "int *u_1_out_x, int *u_1_c, int *u_1_d);\n"
     "\n"
     "extern void u_1_automaton(int u_1_in_1, int u_1_k, int u_1_z, int u_1_n, int *u_1_out_x, "
     "int *u_1_c, int *u_1_d);\n"},
};

// Parameterised over kCGolden, so each golden case becomes its own test.
class QbmCWriter : public ::testing::TestWithParam<c_case> {};

TEST_P(QbmCWriter, WritesTheSourceAndTheHeader)
{
  // The automaton is built inside the test, so no test shares one with another.
  std::unique_ptr<QBM> q = GetParam().make();
  std::ostringstream source, header;
  // The golden texts are written with 1 as the third argument; the compiler tests below pass
  // kMethod instead.
  q->c_put(source, header, 1);
  EXPECT_EQ(source.str(), GetParam().source);
  EXPECT_EQ(header.str(), GetParam().header);
}

// Test names come from the labels, which are all letters and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Golden, QbmCWriter, ::testing::ValuesIn(kCGolden),
                         [](const ::testing::TestParamInfo<c_case>& i) {
                           return std::string(i.param.label);
                         });

// One stream as both: each prototype piece goes to the source, then to the
// header.
TEST(QbmCWriter, OneStreamAsBothGetsThePrototypePiecesInterleaved)
{
  // Passing one stream as both outputs shows the order in which the writer alternates its writes
  // between source and header.
  std::unique_ptr<QBM> q = writers_example();
  std::ostringstream os;
  q->c_put(os, os, 1);
  // The expected text shows the prototype going out piece by piece: "m_reset_automaton(" to the
  // source, the whole "extern void m_reset_automaton(" to the header, then each parameter to the
  // source and then to the header, and the closing parenthesis to each.
  EXPECT_EQ(os.str(),
            "int m_Xs,\n"
            "    m_Xsnext;\n"
            "\n"
            "void m_reset_automaton(extern void m_reset_automaton(int m_goint m_go, int *m_led, "
            "int *m_led)\n"
            ");\n"
            "\n"
            "{\n"
            "  m_Xs= !0;\n"
            "}\n"
            "\n"
            "void m_automaton(extern void m_automaton(int m_goint m_go, int *m_led, int *m_led)\n"
            ");\n"
            "{\n"
            "  m_Xsnext= ! m_Xs;\n"
            "\n"
            "  *m_led= m_Xs;\n"
            "\n"
            "  m_Xs= m_Xsnext;\n"
            "}\n"
            "\n");
}

// ---- C# ---------------------------------------------------------------------------------

std::string csharp(const QBM& q)
{
  // Writes the C# class with 1 as the second argument, as the golden C text does for C.
  std::ostringstream os;
  q.CSHARP_put(os, 1);
  return os.str();
}

TEST(QbmCsharpWriter, WritesTheWholeClass)
{
  std::unique_ptr<QBM> q = writers_example();
  // In the expected class, an input setter assigns only when the value changes. Automaton() runs
  // React, then Next, then Reset_Inputs, so every input reads false again after a step unless it
  // is set before the next one. React computes the next values and the outputs from the current
  // registers before Next commits them.
  EXPECT_EQ(
      csharp(*q),
      R"cs(//....................................................................................
// Libraries :
//....................................................................................

 using System; 
//....................................................................................
// Class :
//....................................................................................

 public class m
 {
//....................................................................................
// private attributs:
//....................................................................................

// private input variables :

private bool go;



// get & set methods for inputs from the FSM inputs :

 public bool P_go
 {

   get {
   return go;

      }

   set {
     if (value != go){
        go = value;

      }
    }
  }



// private output variables :
private bool led;



// private registers variables :

private bool Xs,
   Xsnext;



//....................................................................................
//The constructor :
//....................................................................................

public m()
{

  Reset_Automaton();

}

//....................................................................................
//The methods :
//....................................................................................

// get & set methods for outputs from the FSM inputs :

 public bool GS_led
 {

   get {
   return led;

      }

   set {
     if (value !=  led){
       led = value;

      }
    }
  }



// Initialisation of the automaton:

 private void Reset_Automaton()
 {

  Reset_Inputs();
  Reset_Outputs();
  Reset_Registers();

 }

// Initialisation methods of the automaton boolean inputs:

 private void Reset_Inputs()
 {

   go = false;

 }

// Initialisation methods of the automaton boolean outputs:

 private void Reset_Outputs()
 {

   led = false;

 }

// Initialisation methods of the automaton boolean registers:

 private void Reset_Registers()
 {

  Xs = !false;

 }

// FSM Transition methods:

public void Automaton()
 {

  React();
  Next();
  Reset_Inputs();

 }

// Next state method computing:

private void  React()
 {

  Xsnext = !  Xs;


   led =  Xs;

 }

// Changing method X=Xnext

private void Next()
 {

  Xs = Xsnext;

   }

}
)cs");
}

// Without inputs, actions and registers the blocks keep their comments and
// empty lines only.
TEST(QbmCsharpWriter, EmptyAutomatonKeepsTheEmptyBlocks)
{
  // Only fragments are searched for, so the test fixes each empty block and the text around it,
  // not the whole class.
  std::unique_ptr<QBM> q = empty_qbm();
  const std::string text = csharp(*q);
  // The first fragment runs from the input block to the divider line, so it also proves that the
  // empty register block is followed directly by the constructor's divider.
  for (const char* block : {
           "// private input variables :\n\n// No inputs ...\n\n\n"
           "// get & set methods for inputs from the FSM inputs :\n\n\n\n"
           "// private output variables :\n// No output ...\n\n\n"
           "// private registers variables :\n\n\n\n//....",
           "// get & set methods for outputs from the FSM inputs :\n\n\n\n// Initialisation",
           " private void Reset_Registers()\n {\n\n }\n",
           "private void  React()\n {\n\n\n\n }\n",
           "private void Next()\n {\n\n   }\n\n}\n",
       })
    EXPECT_NE(text.find(block), std::string::npos) << block;
}

// Constants are Boolean literals in the class (an int does not convert to
// bool); every name of an expression has a blank before it; an output
// property compares with two blanks after "!=".
TEST(QbmCsharpWriter, ConstantsAreBooleanLiterals)
{
  // The same automaton as the "constants" C case, whose text uses 0 and 1 where this class must
  // use false and true.
  std::unique_ptr<QBM> q = constants_example();
  const std::string text = csharp(*q);
  for (const char* line : {
           "\n  Xa_b_cnext =  Xr;\n  Xrnext = true;\n  Xtnext = false;\n\n\n",
           "\n   out_x =  Xa_b_c || !  in_1;\n\n   c = true;\n\n   d = false;\n\n }\n",
           "\n  Xa_b_c = false;\n\n  Xr = !false;\n\n  Xt = false;\n\n }\n",
           "\nprivate bool Xa_b_c,\n   Xr,\n   Xt,\n   Xa_b_cnext,\n   Xrnext,\n   Xtnext;\n\n",
           "\n public bool GS_out_x\n {\n\n   get {\n   return out_x;\n\n      }\n\n   set {\n"
           "     if (value !=  out_x){\n       out_x = value;\n\n      }\n    }\n  }\n\n",
           "\n public bool P_in_1\n {\n\n   get {\n   return in_1;\n\n      }\n\n   set {\n"
           "     if (value != in_1){\n        in_1 = value;\n\n      }\n    }\n  }\n\n",
       })
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // No assignment from an int literal may remain anywhere in the class, including the reset of
  // registers.
  EXPECT_EQ(text.find("= 0;"), std::string::npos);
  EXPECT_EQ(text.find("= 1;"), std::string::npos);
}

// ---- real consumers ---------------------------------------------------------------------

// The automata of the writers' tests, random ones, and the names that
// clash with the languages or with the writers' own names.
std::vector<qbm_case> consumer_cases()
{
  // Every case is compiled and run by both the C and the C# tests below; the labels also become
  // the test names.
  std::vector<qbm_case> cases = {
      {"example", writers_example},
      {"constants", constants_example},
      {"no_inputs", no_inputs},
      {"random_1", [] { return random_qbm(1, 2, 2, 2); }},
      {"random_2", [] { return random_qbm(2, 3, 2, 2); }},
      {"random_3", [] { return random_qbm(4, 4, 2, 3); }},
      {"random_4", [] { return random_qbm(5, 1, 1, 1); }},
  };
  // The name cases are appended after the fixed ones, in their own order.
  for (qbm_case const& c : name_cases()) cases.push_back(c);
  return cases;
}

// Uses the label as the gtest instance name for both consumer suites.
std::string case_name(const ::testing::TestParamInfo<qbm_case>& i)
{
  return i.param.label;
}

// A C driver: the registers after reset, then one step from every state
// code under every input point; functions and registers under the text's
// names.
std::string c_driver(const QBM& q)
{
  // The same module prefix the writer puts before every global name, for instance u_1_ in the
  // constants case.
  const std::string p = c_module_prefix(q.name) + "_";
  const c_identifiers ids = qbm_c_identifiers(q);
  // Register names come from the same identifier table the writer uses, under the prefix plus X,
  // so the driver names the globals exactly as auto.c declares them.
  auto reg = [&](int v) { return ids.identifier(q.state_variables[v], p + "X"); };
  const int S = q.state_variables_number, I = q.inputs_number, A = q.actions_number;
  // Builds an argument list: each input by value, then a pointer to each action variable a0, a1
  // and so on. An empty input string passes 0 for every input, as the reset call does. Otherwise
  // input i is bit i of that variable. With I=2 and A=1, arguments("p") gives "(int)((p >> 0) &
  // 1u), (int)((p >> 1) & 1u), &a0".
  auto arguments = [&](const std::string& input) {
    std::string list;
    for (int i = 0; i < I; i++)
      list += (i ? ", " : "") +
              (input.empty() ? "0" : "(int)((" + input + " >> " + std::to_string(i) + ") & 1u)");
    // I + a is zero only for the first action of an automaton with no input, which is the one
    // place the comma must be left out.
    for (int a = 0; a < A; a++) list += (I + a ? ", &a" : "&a") + std::to_string(a);
    return list;
  };
  std::ostringstream os;
  os << "#include <stdio.h>\n#include \"auto.h\"\n\n";
  // The registers are globals defined in auto.c, so the driver declares them extern to read and
  // set them directly.
  for (int v = 0; v < S; v++) os << "extern int " << reg(v) << ";\n";
  os << "\nint main(void)\n{\n  unsigned s, p;\n";
  // 2 is neither a Boolean 0 nor 1, so any action the call leaves unwritten prints as 2.
  for (int a = 0; a < A; a++) os << "  int a" << a << " = 2;\n";
  os << "  " << p << "reset_automaton(" << arguments("") << ");\n";
  os << "  printf(\"reset:\");\n";
  for (int v = 0; v < S; v++) os << "  printf(\" %d\", " << reg(v) << ");\n";
  os << "  printf(\"\\n\");\n";
  // Every state code and input point: bit v of s is register v and bit i of p is input i. With
  // S=2, s=2 sets register 0 to 0 and register 1 to 1.
  os << "  for (s = 0; s < " << (1u << S) << "u; s++)\n";
  os << "    for (p = 0; p < " << (1u << I) << "u; p++) {\n";
  // The registers are forced before each call, so each step starts from the chosen state and not
  // from where the previous step left off.
  for (int v = 0; v < S; v++) os << "      " << reg(v) << " = (int)((s >> " << v << ") & 1u);\n";
  for (int a = 0; a < A; a++) os << "      a" << a << " = 2;\n";
  // After the call the registers hold the next state, which the line below prints together with
  // the actions.
  os << "      " << p << "automaton(" << arguments("p") << ");\n";
  os << "      printf(\"%u %u:\", s, p);\n";
  for (int v = 0; v < S; v++) os << "      printf(\" %d\", " << reg(v) << ");\n";
  for (int a = 0; a < A; a++) os << "      printf(\" %d\", a" << a << ");\n";
  os << "      printf(\"\\n\");\n    }\n  return 0;\n}\n";
  return os.str();
}

class QbmCConsumer : public ::testing::TestWithParam<qbm_case> {};

TEST_P(QbmCConsumer, GccRunsEveryStepAsTheAutomatonDoes)
{
  std::unique_ptr<QBM> q = GetParam().make();
  std::ostringstream source, header;
  // kMethod is passed here, where the golden texts above use 1.
  q->c_put(source, header, kMethod);
  // Each case gets its own directory under its label.
  const std::string dir = scratch_path(std::string("c_") + GetParam().label);
  int status = 0;
  run_command("mkdir -p '" + dir + "'", status);
  write_file(dir + "/auto.c", source.str());
  write_file(dir + "/auto.h", header.str());
  write_file(dir + "/driver.c", c_driver(*q));
  // The header is forced into the source too: its prototypes must match.
  // Products are not parenthesised: "&&" binds tighter than "||". gcc's
  // default mode as well: it predefines linux and unix.
  const std::string log =
      run_command("cd '" + dir +
                      "' && gcc -fsyntax-only -Wall -Wno-parentheses -Werror -include auto.h "
                      "auto.c driver.c 2>&1 && gcc -std=c99 -Wall -Wno-parentheses -Werror "
                      "-include auto.h auto.c driver.c -o run 2>&1",
                  status);
  // A failed build stops the test here and leaves the directory behind; the message carries the
  // compiler log and both generated texts.
  ASSERT_EQ(status, 0) << log << source.str() << header.str();
  // The output has the same layout as the driver writes: a reset line, then one "s p:" line per
  // step.
  const std::string out = run_command("'" + dir + "/run'", status);
  EXPECT_EQ(status, 0);
  // Removed before the comparison, so a wrong output still cleans up.
  run_command("rm -rf '" + dir + "'", status);
  // expected_runs gives the automaton's own registers and actions in the driver's layout, so any
  // difference is a step the compiled C gets wrong.
  EXPECT_EQ(out, expected_runs(*q)) << source.str();
}

INSTANTIATE_TEST_SUITE_P(Automata, QbmCConsumer, ::testing::ValuesIn(consumer_cases()), case_name);

// A C# driver: registers read and set through reflection (they are
// private), inputs through their P_ properties, actions through GS_, all
// under the text's names.
std::string csharp_driver(const QBM& q)
{
  // The class and its members use the C# identifier table, which may spell a name differently from
  // the C one.
  const int S = q.state_variables_number, I = q.inputs_number, A = q.actions_number;
  const c_identifiers ids = qbm_csharp_identifiers(q);
  const std::string type = csharp_class_name(q.name);
  // Registers are class fields named with X and no module prefix, for instance Xs in the example.
  auto reg = [&](int v) { return ids.identifier(q.state_variables[v], "X"); };
  std::ostringstream os;
  // F looks up a private instance field by name. B turns a bool into 1 or 0, so the printout has
  // the same layout as the C driver and the same expected_runs applies.
  os << "using System;\nusing System.Reflection;\n\npublic class Driver\n{\n"
     << "  static FieldInfo F(string n)\n  {\n    return typeof(" << type
     << ").GetField(n, BindingFlags.NonPublic | BindingFlags.Instance);\n  }\n"
     << "  static int B(bool b) { return b ? 1 : 0; }\n\n"
     << "  public static void Main()\n  {\n"
     << "    " << type << " q = new " << type << "();\n"
     << "    Console.Write(\"reset:\");\n";
  // No reset call is written: the constructor runs Reset_Automaton, so the fields read just after
  // new already hold the initial values.
  for (int v = 0; v < S; v++)
    os << "    Console.Write(\" \" + B((bool)F(\"" << reg(v) << "\").GetValue(q)));\n";
  os << "    Console.Write(\"\\n\");\n";
  os << "    for (int s = 0; s < " << (1 << S) << "; s++)\n";
  os << "      for (int p = 0; p < " << (1 << I) << "; p++) {\n";
  // Registers are forced through reflection, since the class offers no setter for them.
  for (int v = 0; v < S; v++)
    os << "        F(\"" << reg(v) << "\").SetValue(q, ((s >> " << v << ") & 1) == 1);\n";
  // Every input is set before every step, because Automaton() clears the inputs when it ends.
  for (int i = 0; i < I; i++)
    os << "        q." << ids.identifier(q.inputs[i].name, "P_") << " = ((p >> " << i
       << ") & 1) == 1;\n";
  os << "        q.Automaton();\n";
  os << "        Console.Write(s + \" \" + p + \":\");\n";
  for (int v = 0; v < S; v++)
    os << "        Console.Write(\" \" + B((bool)F(\"" << reg(v) << "\").GetValue(q)));\n";
  // Actions are read through their GS_ properties after the step.
  for (int a = 0; a < A; a++)
    os << "        Console.Write(\" \" + B(q." << ids.identifier(q.actions[a], "GS_") << "));\n";
  os << "        Console.Write(\"\\n\");\n      }\n  }\n}\n";
  return os.str();
}

class QbmCsharpConsumer : public ::testing::TestWithParam<qbm_case> {};

TEST_P(QbmCsharpConsumer, MonoMcsRunsEveryStepAsTheAutomatonDoes)
{
  // A missing mcs or mono fails the test with this message; it does not skip it.
  ASSERT_TRUE(have_tool("mcs") && have_tool("mono"))
      << "mono-mcs is missing (scripts/install-deps.sh installs it)";
  std::unique_ptr<QBM> q = GetParam().make();
  std::ostringstream os;
  q->CSHARP_put(os, kMethod);
  const std::string dir = scratch_path(std::string("cs_") + GetParam().label);
  int status = 0;
  run_command("mkdir -p '" + dir + "'", status);
  write_file(dir + "/Automaton.cs", os.str());
  write_file(dir + "/Driver.cs", csharp_driver(*q));
  // Both files are compiled into one executable, so the driver sees the class only through its
  // public and reflected members.
  const std::string log =
      run_command("cd '" + dir + "' && mcs -out:run.exe Automaton.cs Driver.cs 2>&1", status);
  ASSERT_EQ(status, 0) << log << os.str();
  // Standard error is merged into the captured output, so an exception text makes the comparison
  // fail.
  const std::string out = run_command("mono '" + dir + "/run.exe' 2>&1", status);
  EXPECT_EQ(status, 0);
  run_command("rm -rf '" + dir + "'", status);
  // The same expected runs as the C test, since both drivers print the same layout.
  EXPECT_EQ(out, expected_runs(*q)) << os.str();
}

INSTANTIATE_TEST_SUITE_P(Automata, QbmCsharpConsumer, ::testing::ValuesIn(consumer_cases()),
                         case_name);

}  // namespace
