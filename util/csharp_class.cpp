// The frame of the C# automaton classes (see csharp_class.h).
#include "util/csharp_class.h"

#include <ostream>

#include "util/c_identifier.h"

namespace {

// " private void name()", its braces, and each line followed by an empty
// line.
void reset_method(std::ostream& os, const char* title, const char* method,
                  std::vector<std::string> const& lines)
{
  // The title line comes first, then an empty line; every body line, and the closing brace, is
  // followed by its own empty line.
  os << title << std::endl << std::endl;
  os << " private void " << method << "()" << std::endl;
  os << " {" << std::endl << std::endl;
  for (std::string const& line : lines) os << line << std::endl << std::endl;
  os << " }" << std::endl << std::endl;
}

// Each field becomes an indented "   field = false;" assignment, in the order given; an empty list
// gives an empty method body.
std::vector<std::string> cleared(std::vector<std::string> const& fields)
{
  std::vector<std::string> lines;
  for (std::string const& f : fields) lines.push_back("   " + f + " = false;");
  return lines;
}

}  // namespace

std::set<std::string> const& csharp_frame_methods()
{
  // Built once, on the first call, and shared through the returned reference; these are the method
  // names that csharp_methods and csharp_constructor write or call in the class.
  static const std::set<std::string> methods = {
      "Reset_Automaton", "Reset_Inputs", "Reset_Outputs", "Reset_Registers",
      "Automaton",       "React",        "Next"};
  return methods;
}

namespace {

std::set<std::string> class_own_names()
{
  // A new copy of the frame's names is built on every call, with System added because the class
  // text begins with "using System;".
  std::set<std::string> own = csharp_frame_methods();
  own.insert("System");
  return own;
}

}  // namespace

std::string csharp_class_name(std::string const& module)
{
  // The same reserved set goes to c_module_name here and to c_module_identifier below, so the
  // class name and its identifier are settled against the same names.
  return c_module_name(c_language::csharp, module, class_own_names());
}

std::string csharp_class_identifier(std::string const& module)
{
  return c_module_identifier(c_language::csharp, module, class_own_names());
}

void csharp_banner(std::ostream& os, int dots, std::string const& title)
{
  // The ruler is "//" followed by `dots` dots; with dots = 3 it reads "//...".
  const std::string ruler = "//" + std::string(static_cast<size_t>(dots), '.');
  os << ruler << std::endl << title << std::endl << ruler << std::endl << std::endl;
}

void csharp_class_head(std::ostream& os, int dots, std::string const& class_name)
{
  // The class's opening brace is written but never closed here; the caller closes it after all
  // members.
  csharp_banner(os, dots, "// Libraries :");
  os << " using System; " << std::endl;
  csharp_banner(os, dots, "// Class :");
  os << " public class " << class_name << std::endl;
  os << " {" << std::endl;
  csharp_banner(os, dots, "// private attributs:");
}

void csharp_property(std::ostream& os, std::string const& property, std::string const& field,
                     bool output)
{
  os << " public bool " << property << std::endl;
  os << " {" << std::endl << std::endl;
  os << "   get {" << std::endl;
  os << "   return " << field << ";" << std::endl << std::endl;
  os << "      }" << std::endl << std::endl;
  os << "   set {" << std::endl;
  // Input and output properties differ only in blanks; either setter assigns only when the new
  // value differs from the field.
  os << (output ? "     if (value !=  " : "     if (value != ") << field << "){" << std::endl;
  os << (output ? "       " : "        ") << field << " = value;" << std::endl << std::endl;
  os << "      }" << std::endl;
  os << "    }" << std::endl;
  os << "  }" << std::endl << std::endl;
}

void csharp_constructor(std::ostream& os, int dots, std::string const& class_name)
{
  csharp_banner(os, dots, "//The constructor :");
  // The constructor calls Reset_Automaton, which csharp_methods defines, so both must be written
  // into the same class.
  os << "public " << class_name << "()" << std::endl;
  os << "{" << std::endl << std::endl;
  os << "  Reset_Automaton();" << std::endl << std::endl;
  os << "}" << std::endl << std::endl;
  csharp_banner(os, dots, "//The methods :");
  os << "// get & set methods for outputs from the FSM inputs :" << std::endl << std::endl;
}

void csharp_methods(std::ostream& os, std::vector<std::string> const& inputs,
                    std::vector<std::string> const& outputs,
                    std::vector<csharp_register> const& registers)
{
  os << "// Initialisation of the automaton:" << std::endl << std::endl;
  os << " private void Reset_Automaton()" << std::endl;
  os << " {" << std::endl << std::endl;
  // Reset_Automaton calls the three reset methods in this order; each of them is written just
  // below it.
  os << "  Reset_Inputs();" << std::endl;
  os << "  Reset_Outputs();" << std::endl;
  os << "  Reset_Registers();" << std::endl << std::endl;
  os << " }" << std::endl << std::endl;

  reset_method(os, "// Initialisation methods of the automaton boolean inputs:", "Reset_Inputs",
               cleared(inputs));
  reset_method(os, "// Initialisation methods of the automaton boolean outputs:", "Reset_Outputs",
               cleared(outputs));
  std::vector<std::string> reset_registers;
  // A register reset to true is written "!false", never "true"; field r1 with initially_true gives
  // "  r1 = !false;", with a two-blank indent where inputs and outputs get three.
  for (csharp_register const& r : registers)
    reset_registers.push_back("  " + r.field + " = " + (r.initially_true ? "!false" : "false") +
                              ";");
  reset_method(os,
               "// Initialisation methods of the automaton boolean registers:", "Reset_Registers",
               reset_registers);

  os << "// FSM Transition methods:" << std::endl << std::endl;
  os << "public void Automaton()" << std::endl;
  os << " {" << std::endl << std::endl;
  // Each step runs React, then Next, then clears every input, so an input set through its property
  // holds for one step only.
  os << "  React();" << std::endl;
  os << "  Next();" << std::endl;
  os << "  Reset_Inputs();" << std::endl << std::endl;
  os << " }" << std::endl << std::endl;

  os << "// Next state method computing:" << std::endl << std::endl;
  // React's head, brace and empty line are written and its body left open; the caller writes the
  // body, then closes React and the class.
  os << "private void  React()" << std::endl;
  os << " {" << std::endl << std::endl;
}
