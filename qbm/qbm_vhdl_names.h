// How the two VHDL entities of a QBM spell their names
// (util/vhdl_identifier.h), for the writers and for those who instantiate
// or probe the entities.
//
// The automaton entity (QBM::VHDL_put) has the ports N_<input>, N_<action>,
// N_reset and N_clk, and the signals <input> (sampled), X<v> and X<v>next,
// and <input>next, which nothing reads; the ports give way to the names that
// the writer declares itself (the entity N, its architecture N_a, N_reset
// and N_clk), the signals to those and to the ports, and the <input>next to
// every other name. The grafcet entity (QBM::VHDL_grafcet_put) has the ports
// <input>, <action>, reset and clk, and the signals X<v> and X<v>next, all
// giving way to reset, clk, N and N_a.
#ifndef TRELLEX_QBM_QBM_VHDL_NAMES_H
#define TRELLEX_QBM_QBM_VHDL_NAMES_H

#include <string>
#include <vector>

#include "qbm/QBM.h"
#include "util/vhdl_identifier.h"

class qbm_vhdl_names {
 public:
  qbm_vhdl_names(const QBM& q, bool grafcet);

  const std::string entity, architecture, reset, clk;

  // The port of an input or an action, given its name.
  std::string port(const std::string& name) const { return ports_(prefix_ + name); }
  // The signal of a variable of the automaton's manager: X<v>, X<v>next, or
  // an input (its sampled signal, or in the grafcet entity its port).
  std::string signal(const std::string& variable) const { return signals_(variable); }
  // The signal <input>next of input i of the automaton entity.
  std::string input_next(int i) const { return input_next_[static_cast<size_t>(i)]; }

 private:
  const std::string prefix_;
  const vhdl_spelling ports_;
  vhdl_spelling signals_;
  std::vector<std::string> input_next_;
};

#endif
