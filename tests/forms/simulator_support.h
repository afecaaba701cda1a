// Driving the simulation panels under Xvfb: presses queued from FLTK
// timeouts while a panel polls, a watchdog, and a few readers of widgets.
#ifndef TESTS_FORMS_SIMULATOR_SUPPORT_H
#define TESTS_FORMS_SIMULATOR_SUPPORT_H

#include <gtest/gtest.h>  // before Xlib, whose macros clash with it

#include "forms/formspp.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Window.H>

#include <csignal>
#include <deque>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace simulator_support {

// A panel that never returns must fail the run, never hang it.
inline void watchdog_fired(int)
{
  const char msg[] = "simulator test: a panel did not return in time\n";
  ssize_t ignored = write(2, msg, sizeof msg - 1);
  (void)ignored;
  _exit(1);
}

// Steps run one after the other from a timeout, one per tick, while the
// program waits inside a panel's polling. The timeout keeps ticking while
// the script lives: FLTK runs timeouts before it waits for the next event,
// so a press queued by the last step is seen at the tick after it.
class Script {
 public:
  explicit Script(std::deque<std::function<void()>> steps) : steps_(std::move(steps))
  {
    Fl::add_timeout(0.02, tick, this);
  }
  ~Script() { Fl::remove_timeout(tick, this); }
  bool done() const { return steps_.empty(); }

 private:
  static void tick(void* p)
  {
    Script* s = static_cast<Script*>(p);
    Fl::repeat_timeout(0.02, tick, p);
    if (s->steps_.empty()) return;
    std::function<void()> step = std::move(s->steps_.front());
    s->steps_.pop_front();
    step();
  }
  std::deque<std::function<void()>> steps_;
};

class PanelX : public testing::Test {
 protected:
  void SetUp() override
  {
    std::signal(SIGALRM, watchdog_fired);
    alarm(60);
    ASSERT_TRUE(formspp_display_available());
  }
  void TearDown() override { alarm(0); }
};

// What a press of the button does: its callback (the forms queue for the
// input panels' buttons, the page change for "+" and "-").
inline void press(Fl_Widget* w)
{
  w->do_callback();
}

inline std::vector<int> checked(Fl_Check_Browser* b)
{
  std::vector<int> out;
  for (int i = 1; i <= b->nitems(); ++i) out.push_back(b->checked(i) ? 1 : 0);
  return out;
}

inline std::vector<std::string> lines(Fl_Browser* b)
{
  std::vector<std::string> out;
  for (int i = 1; i <= b->size(); ++i) out.push_back(b->text(i));
  return out;
}

// The colours of the lamps shown, row by row; stops at the first hidden one
// and checks that every later one is hidden too.
inline std::vector<unsigned> lamp_colours(Fl_Box** lamps, int rows)
{
  std::vector<unsigned> out;
  int r = 0;
  for (; r < rows && lamps[r]->visible(); ++r) out.push_back(lamps[r]->color());
  for (; r < rows; ++r) EXPECT_FALSE(lamps[r]->visible()) << "lamp " << r;
  return out;
}

// Lets the server map the window and FLTK draw everything pending (bounded,
// for a loaded machine).
inline void settle(Fl_Window* w)
{
  for (int i = 0; i < 2000 && !(w->shown() && w->visible_r()); ++i) Fl::wait(0.01);
  for (int i = 0; i < 2000; ++i) {
    Fl::wait(0.01);
    Fl::flush();
    if (w->damage() == 0) break;
  }
}

}  // namespace simulator_support

#endif
