// The frame that the C# automaton classes of both automaton models share:
// the ruled banners, the class head, the input and output properties, the
// constructor, the reset methods and Automaton(). Only the ruler's width
// differs between the two writers.
#ifndef TRELLEX_UTIL_CSHARP_CLASS_H
#define TRELLEX_UTIL_CSHARP_CLASS_H

#include <iosfwd>
#include <set>
#include <string>
#include <vector>

// The methods that the frame declares in the class.
std::set<std::string> const& csharp_frame_methods();

// The class of module name `module`: c_module_name kept apart from the
// frame's methods (a member named like its class is refused) and from the
// namespace System that the text uses; csharp_class_identifier without
// the verbatim "@" of a keyword.
std::string csharp_class_name(std::string const& module);
std::string csharp_class_identifier(std::string const& module);

// The ruler ("//" and `dots` dots), the title, the ruler and an empty line.
void csharp_banner(std::ostream& os, int dots, std::string const& title);

// The libraries, " public class " and the name, its opening brace and the
// banner of the private attributes.
void csharp_class_head(std::ostream& os, int dots, std::string const& class_name);

// The get and set property of one field. An output property compares with
// two blanks after "!=" and assigns one blank further left.
void csharp_property(std::ostream& os, std::string const& property, std::string const& field,
                     bool output);

// The constructor, which resets the automaton, then the banner of the
// methods and the title of the output properties.
void csharp_constructor(std::ostream& os, int dots, std::string const& class_name);

// A register field and whether it is 1 after reset.
struct csharp_register {
  std::string field;
  bool initially_true;
};

// Reset_Automaton() and the three reset methods of the inputs, the outputs
// and the registers, Automaton() (React(), Next(), then the inputs reset),
// and the head of React() up to its empty line.
void csharp_methods(std::ostream& os, std::vector<std::string> const& inputs,
                    std::vector<std::string> const& outputs,
                    std::vector<csharp_register> const& registers);

#endif
