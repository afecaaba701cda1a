#include "forms/simulator_bdd.h"

#include "forms/simulator_layout.h"
#include "util/diagnostics.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Window.H>

namespace {

// A handle whose top variable a panel of manager m can show.
bool shows_a_variable(bddpp_manager* m, const bdd& v, const char* where)
{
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
  take(simulator_input_standalone(height, &closed));
}

OFD_bdd_simulator_input::OFD_bdd_simulator_input(Fl_Window* host, bddpp_manager* m, int x,
                                                 int height)
    : manager(m), inputs_count(0), own_window(false), closed(false)
{
  take(simulator_input_embedded(host, x, height));
}

OFD_bdd_simulator_input::~OFD_bdd_simulator_input()
{
  simulator_release_window(window, own_window);
}

void OFD_bdd_simulator_input::take(const simulator_input_widgets& w)
{
  window = w.window;
  quit_button = w.quit_button;
  go_button = w.go_button;
  init_button = w.init_button;
  signal_list = w.signal_list;
  sticky_list = w.sticky_list;
}

simulator_input_widgets OFD_bdd_simulator_input::widgets() const
{
  return {window, quit_button, go_button, init_button, signal_list, sticky_list};
}

void OFD_bdd_simulator_input::add(bdd v)
{
  if (!shows_a_variable(manager, v, "OFD_bdd_simulator_input::add()")) return;
  const std::string name = manager->Name_var_by_index(manager->Bdd_if_index(v));
  ids.push_back(manager->Bdd_if_id(v));
  ++inputs_count;
  signal_list->add(name.c_str(), 0);
  sticky_list->add(name.c_str(), 0);
}

bdd OFD_bdd_simulator_input::check(int* init, int* quit)
{
  const simulator_input_widgets w = widgets();
  bdd result;
  const simulator_press p = simulator_read(w);
  if (p == simulator_quit || (closed && (p == simulator_nothing || p == simulator_other))) {
    *quit = 1;
    return result;
  }
  *quit = 0;
  if (p == simulator_init) {
    signal_list->check_none();
    *init = 1;
    return result;
  }
  *init = 0;
  if (p != simulator_go) return result;
  result = manager->Bdd_one();
  int i = 1;
  for (long id : ids) {
    const bdd x = manager->Bdd_var_by_id(id);
    result = manager->Bdd_and(result, signal_list->checked(i) ? x : manager->Bdd_not(x));
    ++i;
  }
  simulator_release_unsticky(w);
  return result;
}

// ---------------------------------------------------------------------------
// Output panel

OFD_bdd_simulator_output::OFD_bdd_simulator_output(bddpp_manager* m, int height, const char* title)
    : window(nullptr),
      x_offset(0),
      manager(m),
      outputs_count(0),
      page(0),
      rows(simulator_rows(height)),
      valuation(m->Bdd_one()),
      lamps(new Fl_Box*[kSimulatorLamps]()),
      own_window(true)
{
  take(simulator_output_standalone(height, title, rows, lamps,
                                   OFD_bdd_simulator_output_callback_plus,
                                   OFD_bdd_simulator_output_callback_moins, this));
}

OFD_bdd_simulator_output::OFD_bdd_simulator_output(Fl_Window* host, bddpp_manager* m, int x,
                                                   int height, const char* title)
    : window(nullptr),
      x_offset(x),
      manager(m),
      outputs_count(0),
      page(0),
      rows(simulator_rows(height)),
      valuation(m->Bdd_one()),
      lamps(new Fl_Box*[kSimulatorLamps]()),
      own_window(false)
{
  take(simulator_output_embedded(x, height, title, rows, lamps,
                                 OFD_bdd_simulator_output_callback_plus,
                                 OFD_bdd_simulator_output_callback_moins, this));
  window = host;
}

OFD_bdd_simulator_output::~OFD_bdd_simulator_output()
{
  // Embedded buttons stay in the host window: they must not reach this panel.
  if (!own_window) simulator_output_disconnect({window, browser, plus_button, moins_button});
  simulator_release_window(window, own_window);
  delete[] lamps;
}

void OFD_bdd_simulator_output::take(const simulator_output_widgets& w)
{
  window = w.window;
  browser = w.browser;
  plus_button = w.plus_button;
  moins_button = w.moins_button;
}

std::vector<int> OFD_bdd_simulator_output::literal_table()
{
  std::vector<int> table(static_cast<std::size_t>(manager->var_number), 2);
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
  if (index < 0 || index >= static_cast<long>(table.size())) return 2;
  return table[index];
}

void OFD_bdd_simulator_output::refill()
{
  const std::vector<int> table = literal_table();
  simulator_hide_lamps(lamps, rows);
  browser->clear();
  for (int r = 0; r < rows; ++r) {
    const int o = page * rows + r;
    if (o >= outputs_count) break;
    browser->add(names[o].c_str());
    simulator_colour_lamp(lamps[r], value_of(o, table));
    lamps[r]->show();
  }
}

void OFD_bdd_simulator_output::add(bdd v)
{
  if (!shows_a_variable(manager, v, "OFD_bdd_simulator_output::add()")) return;
  names.push_back(manager->Name_var_by_index(manager->Bdd_if_index(v)));
  ++outputs_count;
  if (page < (outputs_count - 1) / rows) ++page;
  refill();
}

void OFD_bdd_simulator_output::bdds_eval(bdd v)
{
  valuation = v;
  const std::vector<int> table = literal_table();
  for (int r = 0; r < rows; ++r) {
    const int o = page * rows + r;
    if (o < outputs_count && o < manager->var_number && lamps[r]->visible_r())
      simulator_colour_lamp(lamps[r], value_of(o, table));
  }
}

int OFD_bdd_simulator_output::bdd_true(bdd f)
{
  const bdd g = manager->Bdd_and(valuation, manager->Bdd_not(f));
  return manager->Bdd_is_tautology(g, 0);
}

void OFD_bdd_simulator_output::next_page()
{
  if (page < (outputs_count - 1) / rows) ++page;
  refill();
}

void OFD_bdd_simulator_output::previous_page()
{
  if (page > 0) --page;
  refill();
}

void OFD_bdd_simulator_output_callback_plus(Fl_Widget*, void* data)
{
  static_cast<OFD_bdd_simulator_output*>(data)->next_page();
}

void OFD_bdd_simulator_output_callback_moins(Fl_Widget*, void* data)
{
  static_cast<OFD_bdd_simulator_output*>(data)->previous_page();
}
