/*
 * Panel classes on named signals, built from the shared helpers of simulator_panel.h. The
 * constructors obtain the widgets stand-alone or embedded. The input panel's check loops over
 * event polls. The output panel keeps one int per output, which refill and recolouring read
 * through lambdas.
 */
#include "forms/simulator.h"

#include "forms/simulator_panel.h"

#include <FL/Fl.H>

// ---------------------------------------------------------------------------
// Input panel

OFD_simulator_input::OFD_simulator_input(int height)
    : inputs_count(0), own_window(true), closed(false)
{
  // Only the stand-alone form gets &closed, for its frame's close callback to set.
  simulator_take_inputs(*this, simulator_input_standalone(height, &closed));
}

OFD_simulator_input::OFD_simulator_input(Fl_Window* host, int x, int height)
    : inputs_count(0), own_window(false), closed(false)
{
  simulator_take_inputs(*this, simulator_input_embedded(host, x, height));
}

OFD_simulator_input::~OFD_simulator_input()
{
  simulator_release_window(window, own_window);
}

void OFD_simulator_input::add(const std::string& name)
{
  names.push_back(name);
  simulator_add_input(*this, name);
}

void OFD_simulator_input::check(int* init, int* quit, int* values)
{
  const simulator_input_widgets w = simulator_inputs_of(*this);
  auto take_values = [&] {
    // Browser items are 1-based and values are 0-based, so item 1 fills values[0].
    for (int i = 1; i <= inputs_count; ++i) values[i - 1] = signal_list->checked(i) ? 1 : 0;
  };
  for (;;) {
    const simulator_press p = simulator_poll(w, &closed, init, quit, take_values);
    // When nothing is read, this blocks until FLTK has an event; another widget means read again;
    // a panel button ends the loop.
    if (p == simulator_nothing)
      Fl::wait();
    else if (p != simulator_other)
      return;
  }
}

// ---------------------------------------------------------------------------
// Output panel

OFD_simulator_output::OFD_simulator_output(int height, const char* title) : own_window(true)
{
  simulator_open_outputs(*this, own_window, nullptr, 0, height, title,
                         OFD_simulator_output_callback_plus, OFD_simulator_output_callback_moins);
}

OFD_simulator_output::OFD_simulator_output(Fl_Window* host, int x, int height, const char* title)
    : own_window(false)
{
  simulator_open_outputs(*this, own_window, host, x, height, title,
                         OFD_simulator_output_callback_plus, OFD_simulator_output_callback_moins);
}

OFD_simulator_output::~OFD_simulator_output()
{
  simulator_close_outputs(*this, own_window);
}

void OFD_simulator_output::refill()
{
  // Each lamp k takes the value stored by the last eval, or 2 for an output never evaluated.
  simulator_refill(*this, [this](int k) { return values[k]; });
}

// A new output shows on the next page when it lies beyond the current one.
void OFD_simulator_output::add(const std::string& name)
{
  names.push_back(name);
  // The value 2 keeps the new output's lamp red until eval.
  values.push_back(2);
  ++outputs_count;
  next_page();
}

void OFD_simulator_output::eval(int* v)
{
  // v must hold at least outputs_count entries.
  for (int k = 0; k < outputs_count; ++k) values[k] = v[k];
  simulator_recolour(*this, outputs_count, [this](int k) { return values[k]; });
}

void OFD_simulator_output::next_page()
{
  simulator_turn_page(*this, 1);
}

void OFD_simulator_output::previous_page()
{
  simulator_turn_page(*this, -1);
}

void OFD_simulator_output_callback_plus(Fl_Widget*, void* data)
{
  // data is the panel registered with the button's callback.
  simulator_page_button<OFD_simulator_output>(data, 1);
}

void OFD_simulator_output_callback_moins(Fl_Widget*, void* data)
{
  simulator_page_button<OFD_simulator_output>(data, -1);
}
