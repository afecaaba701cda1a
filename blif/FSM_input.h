// Typed, named signal of an explicit automaton (shared with the QBM model).
#ifndef TRELLEX_BLIF_FSM_INPUT_H
#define TRELLEX_BLIF_FSM_INPUT_H

#include <cstdint>
#include <ostream>
#include <string>

// Fixed 32-bit width: codes outside 0..3 are legal values and print no word.
enum FSM_type_input : std::int32_t {
  FSM_type_undefined = 0,
  FSM_type_pure = 1,
  FSM_type_bool = 2,
  FSM_type_integer = 3
};

class FSM_input {
 public:
  FSM_input(FSM_type_input type = FSM_type_undefined, const std::string& name = "");
  FSM_input(const FSM_input& other);
  FSM_input& operator=(const FSM_input& other);

  FSM_type_input my_type() const;
  std::string my_name() const;

  // Read directly by the QBM writers.
  FSM_type_input type;
  std::string name;
};

bool operator==(const FSM_input& lhs, const FSM_input& rhs);
bool operator!=(const FSM_input& lhs, const FSM_input& rhs);

// The word printed for a type code; empty for a code outside 0..3.
const char* FSM_type_input_word(FSM_type_input type);

// "(" type word "," name ")", no line end, no flush.
std::ostream& operator<<(std::ostream& os, const FSM_input& input);

#endif
