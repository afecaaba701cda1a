/*
 * Stores a signal's type code and name, compares both, and prints them as "(word,name)".
 */
#include "blif/FSM_input.h"

FSM_input::FSM_input(FSM_type_input type_code, const std::string& signal_name)
    : type(type_code), name(signal_name)
{
}

FSM_input::FSM_input(const FSM_input& other) : type(other.type), name(other.name) {}

FSM_input& FSM_input::operator=(const FSM_input& other)
{
  type = other.type;
  name = other.name;
  return *this;
}

FSM_type_input FSM_input::my_type() const
{
  return type;
}

std::string FSM_input::my_name() const
{
  return name;
}

bool operator==(const FSM_input& lhs, const FSM_input& rhs)
{
  return lhs.type == rhs.type && lhs.name == rhs.name;
}

bool operator!=(const FSM_input& lhs, const FSM_input& rhs)
{
  return !(lhs == rhs);
}

const char* FSM_type_input_word(FSM_type_input type)
{
  // Switching on the raw int32 lets codes outside the enumerators reach the default and print "".
  switch (static_cast<std::int32_t>(type)) {
    case FSM_type_undefined:
      return "undefined";
    case FSM_type_pure:
      return "pure";
    case FSM_type_bool:
      return "bool";
    case FSM_type_integer:
      return "integer";
    default:
      return "";
  }
}

std::ostream& operator<<(std::ostream& os, const FSM_input& input)
{
  // For example, type 2 named clk prints (bool,clk).
  os << "(" << FSM_type_input_word(input.type) << "," << input.name << ")";
  return os;
}
