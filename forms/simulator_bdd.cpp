/*
 * Panels on the variables of a BDD manager, built from the same helpers as the named-signal
 * panels. Inputs keep variable ids and build a cube when GO is read; outputs keep variable names
 * and a valuation. On each refill or evaluation the valuation is turned once into a table of
 * literals indexed by variable. Every shown output then looks up its name's current index in that
 * table.
 */
#include "forms/simulator_bdd.h"

#include "forms/simulator_panel.h"
#include "util/diagnostics.h"

#include <algorithm>

namespace {

// A handle whose top variable a panel of manager m can show.
bool shows_a_variable(bddpp_manager* m, const bdd& v, const char* where)
{
  // There are three refusals: another manager, an empty handle, or the constant-one node.
  if (v.manager == m && v.node_ptr != nullptr && v.node_ptr != m->node_one) return true;
  diag_stream() << "Error in " << where << ": not a variable of the panel's manager, nothing added"
                << std::endl;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Input panel

OFD_bdd_simulator_input::OFD_bdd_simulator_input(bddpp_manager* m, int height)
    : manager(m), inputs_count(0), own_window(true), closed(false)
{
  simulator_take_inputs(*this, simulator_input_standalone(height, &closed));
}

OFD_bdd_simulator_input::OFD_bdd_simulator_input(Fl_Window* host, bddpp_manager* m, int x,
                                                 int height)
    : manager(m), inputs_count(0), own_window(false), closed(false)
{
  simulator_take_inputs(*this, simulator_input_embedded(host, x, height));
}

OFD_bdd_simulator_input::~OFD_bdd_simulator_input()
{
  simulator_release_window(window, own_window);
}

void OFD_bdd_simulator_input::add(bdd v)
{
  if (!shows_a_variable(manager, v, "OFD_bdd_simulator_input::add()")) return;
  ids.push_back(manager->Bdd_if_id(v));
  // The shown name is that of v's top variable, found through its current index.
  simulator_add_input(*this, manager->Name_var_by_index(manager->Bdd_if_index(v)));
}

bdd OFD_bdd_simulator_input::check(int* init, int* quit)
{
  bdd result;
  // This is one poll only, with no waiting; result stays the empty bdd unless the lambda runs.
  simulator_poll(simulator_inputs_of(*this), &closed, init, quit, [&] {
    // The cube is the conjunction over all inputs: input a checked and b unchecked give a and not
    // b.
    result = manager->Bdd_one();
    int i = 1;
    for (long id : ids) {
      const bdd x = manager->Bdd_var_by_id(id);
      // Row i of the Signal column belongs to the i-th id, both in order of addition.
      result = manager->Bdd_and(result, signal_list->checked(i) ? x : manager->Bdd_not(x));
      ++i;
    }
  });
  return result;
}

// ---------------------------------------------------------------------------
// Output panel

OFD_bdd_simulator_output::OFD_bdd_simulator_output(bddpp_manager* m, int height, const char* title)
    : manager(m), valuation(m->Bdd_one()), own_window(true)
{
  simulator_open_outputs(*this, own_window, nullptr, 0, height, title,
                         OFD_bdd_simulator_output_callback_plus,
                         OFD_bdd_simulator_output_callback_moins);
}

OFD_bdd_simulator_output::OFD_bdd_simulator_output(Fl_Window* host, bddpp_manager* m, int x,
                                                   int height, const char* title)
    : manager(m), valuation(m->Bdd_one()), own_window(false)
{
  simulator_open_outputs(*this, own_window, host, x, height, title,
                         OFD_bdd_simulator_output_callback_plus,
                         OFD_bdd_simulator_output_callback_moins);
}

OFD_bdd_simulator_output::~OFD_bdd_simulator_output()
{
  simulator_close_outputs(*this, own_window);
}

std::vector<int> OFD_bdd_simulator_output::literal_table()
{
  std::vector<int> table(static_cast<std::size_t>(manager->var_number), 2);
  // When Bdd_is_tautology(valuation, 1) holds, every entry stays 2 and every lamp stays red.
  if (manager->Bdd_is_tautology(valuation, 1)) return table;
  // A handle of another manager has its own indices: nothing to read here.
  if (valuation.manager != nullptr && valuation.manager != manager) return table;
  manager->Bdd_to_literals(valuation, table.data());
  return table;
}

int OFD_bdd_simulator_output::value_of(int output, const std::vector<int>& table)
{
  // A renamed variable is no longer found under the name it was added with.
  const long index = manager->Index_var_by_name(names[output]);
  // A negative index, or one beyond the table, gives 2, which is a red lamp.
  if (index < 0 || index >= static_cast<long>(table.size())) return 2;
  return table[index];
}

void OFD_bdd_simulator_output::refill()
{
  const std::vector<int> table = literal_table();
  // The table is built once, then read for every row.
  simulator_refill(*this, [&](int o) { return value_of(o, table); });
}

// A new output shows on the next page when it lies beyond the current one.
void OFD_bdd_simulator_output::add(bdd v)
{
  if (!shows_a_variable(manager, v, "OFD_bdd_simulator_output::add()")) return;
  names.push_back(manager->Name_var_by_index(manager->Bdd_if_index(v)));
  ++outputs_count;
  next_page();
}

void OFD_bdd_simulator_output::bdds_eval(bdd v)
{
  valuation = v;
  const std::vector<int> table = literal_table();
  // At most var_number outputs are recoloured: five outputs on three variables recolour three.
  const long shown = std::min<long>(outputs_count, manager->var_number);
  simulator_recolour(*this, shown, [&](int o) { return value_of(o, table); });
}

int OFD_bdd_simulator_output::bdd_true(bdd f)
{
  // g is the valuation and not f, and Bdd_is_tautology(g, 0) gives the answer. For example, a
  // valuation of a and b with f = a makes g the constant 0, so the result is 1.
  const bdd g = manager->Bdd_and(valuation, manager->Bdd_not(f));
  return manager->Bdd_is_tautology(g, 0);
}

void OFD_bdd_simulator_output::next_page()
{
  simulator_turn_page(*this, 1);
}

void OFD_bdd_simulator_output::previous_page()
{
  simulator_turn_page(*this, -1);
}

void OFD_bdd_simulator_output_callback_plus(Fl_Widget*, void* data)
{
  // data is the panel given to the button with this callback.
  simulator_page_button<OFD_bdd_simulator_output>(data, 1);
}

void OFD_bdd_simulator_output_callback_moins(Fl_Widget*, void* data)
{
  simulator_page_button<OFD_bdd_simulator_output>(data, -1);
}
