// Simulation panels on the variables of a BDD manager: the panels of
// forms/simulator.h (same windows, same two forms) with inputs and outputs
// given as variables and shown under their names.
//
// OFD_bdd_simulator_input::check polls once per call and answers, after
// "GO", the cube of all inputs (each positive when checked); the caller
// repeats it. OFD_bdd_simulator_output colours each output's lamp by the
// literal that the last valuation gives the output's variable.
//
// The manager is not owned; a panel must be deleted before its manager.
#ifndef FORMS_SIMULATOR_BDD_H
#define FORMS_SIMULATOR_BDD_H

#include "bdd/bddpp.h"

#include <list>
#include <string>
#include <vector>

class Fl_Box;
class Fl_Browser;
class Fl_Button;
class Fl_Check_Browser;
class Fl_Widget;
class Fl_Window;

class OFD_bdd_simulator_input {
 public:
  OFD_bdd_simulator_input(bddpp_manager* manager, int height);
  OFD_bdd_simulator_input(Fl_Window* window, bddpp_manager* manager, int x, int height);
  ~OFD_bdd_simulator_input();
  OFD_bdd_simulator_input(const OFD_bdd_simulator_input&) = delete;
  OFD_bdd_simulator_input& operator=(const OFD_bdd_simulator_input&) = delete;

  // The top variable of v becomes one more input, shown under its name. A
  // constant, an empty handle or a handle of another manager is refused with
  // one line on standard error.
  void add(bdd v);
  // One poll. QUIT (or the panel's own window closed through its frame, now
  // or earlier): *quit = 1 and the empty bdd. INIT: *quit = 0, *init = 1,
  // the Signal column cleared, the empty bdd. GO: both flags 0, the input
  // cube (the constant 1 without inputs), then the inputs that are not
  // sticky are cleared. Nothing pressed: both flags 0 and the empty bdd.
  bdd check(int* init, int* quit);

  Fl_Window* window;
  Fl_Button* quit_button;
  Fl_Button* go_button;
  Fl_Button* init_button;
  Fl_Check_Browser* signal_list;
  Fl_Check_Browser* sticky_list;
  bddpp_manager* manager;
  int inputs_count;
  // The variable id of each input, in order of addition: the cube stays on
  // the same variables when others are inserted into the order later.
  std::list<long> ids;

 private:
  bool own_window;
  bool closed;
};

class OFD_bdd_simulator_output {
 public:
  // The valuation starts as the constant 1: every lamp red.
  OFD_bdd_simulator_output(bddpp_manager* manager, int height, const char* title);
  OFD_bdd_simulator_output(Fl_Window* window, bddpp_manager* manager, int x, int height,
                           const char* title);
  ~OFD_bdd_simulator_output();
  OFD_bdd_simulator_output(const OFD_bdd_simulator_output&) = delete;
  OFD_bdd_simulator_output& operator=(const OFD_bdd_simulator_output&) = delete;

  // The top variable of v becomes one more output (refused as in the input
  // panel); the panel moves at most one page forward.
  void add(bdd v);
  // v becomes the valuation; the lamps on screen are recoloured: blue where
  // it gives the variable 1, yellow for 0, red where it leaves it free (also
  // for the constants, and for a name that no longer names a variable).
  void bdds_eval(bdd v);
  // 1 when f holds wherever the valuation holds, else 0.
  int bdd_true(bdd f);
  void check() {}
  void next_page();
  void previous_page();
  Fl_Button* my_plus_button() { return plus_button; }
  Fl_Button* my_moins_button() { return moins_button; }

  Fl_Window* window;
  int x_offset;
  std::vector<std::string> names;
  bddpp_manager* manager;
  int outputs_count;
  int page;
  int rows;
  bdd valuation;
  Fl_Box** lamps;  // 32768 entries, the first `rows` created
  Fl_Browser* browser;
  Fl_Button* plus_button;
  Fl_Button* moins_button;

 private:
  // One entry per variable index: 1, 0, or 2 where the valuation is silent.
  std::vector<int> literal_table();
  int value_of(int output, const std::vector<int>& table);
  void refill();
  template <class Panel>
  friend void simulator_turn_page(Panel& p, int step);

  bool own_window;
};

void OFD_bdd_simulator_output_callback_plus(Fl_Widget*, void* data);
void OFD_bdd_simulator_output_callback_moins(Fl_Widget*, void* data);

#endif
