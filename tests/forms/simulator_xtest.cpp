// The simulation panels on named signals, driven under Xvfb.
#include "tests/forms/simulator_support.h"

#include "forms/simulator.h"

#include <FL/Fl_Button.H>

#include <memory>

namespace {

using namespace simulator_support;
using SimulatorX = PanelX;

// Builds a stand-alone input panel 300 pixels high with the names added in order; the unique_ptr
// deletes the panel when the test ends.
std::unique_ptr<OFD_simulator_input> input_panel(const std::vector<std::string>& names)
{
  std::unique_ptr<OFD_simulator_input> p(new OFD_simulator_input(300));
  for (const std::string& n : names) p->add(n);
  return p;
}

TEST_F(SimulatorX, InputPanelWindowAndColumns)
{
  auto p = input_panel({"a", "b"});
  ASSERT_NE(p->window, nullptr);
  EXPECT_TRUE(p->window->shown());
  EXPECT_TRUE(p->window->modal());
  EXPECT_STREQ(p->window->label(), "Inputs Pannel");
  EXPECT_EQ(p->window->w(), 400);
  EXPECT_EQ(p->window->h(), 300);
  EXPECT_STREQ(p->go_button->label(), "GO");
  EXPECT_STREQ(p->init_button->label(), "INIT");
  EXPECT_STREQ(p->quit_button->label(), "QUIT");
  EXPECT_EQ(p->inputs_count, 2);
  for (Fl_Check_Browser* list : {p->signal_list, p->sticky_list}) {
    ASSERT_EQ(list->nitems(), 2);
    EXPECT_STREQ(list->text(1), "a");
    EXPECT_STREQ(list->text(2), "b");
    EXPECT_EQ(checked(list), (std::vector<int>{0, 0}));
  }
  // the forms layer mirrors a stand-alone panel: the buttons end up on top
  EXPECT_EQ(p->go_button->y(), 300 - (300 - 30) - 20);
  EXPECT_EQ(p->go_button->x(), 180);
}

// GO writes one value per input, taken from the Signal column, and then clears every signal whose
// Sticky box is off. Only a is sticky here, so both rounds leave the column as {1, 0}, and the
// second round reads {1, 0}.
TEST_F(SimulatorX, GoGivesTheSignalsAndKeepsOnlyTheStickyOnes)
{
  auto p = input_panel({"a", "b"});
  p->signal_list->checked(1, 1);
  p->signal_list->checked(2, 1);
  p->sticky_list->checked(1, 1);
  struct step {
    std::vector<int> values;
    std::vector<int> signals_after;
  };
  const step steps[] = {{{1, 1}, {1, 0}}, {{1, 0}, {1, 0}}};
  for (const step& s : steps) {
    int init = 7, quit = 7;
    int values[3] = {-1, -1, -1};
    // The script presses GO from a timeout while check is waiting, and check returns only after
    // reading that press.
    Script script({[&] { press(p->go_button); }});
    p->check(&init, &quit, values);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(init, 0);
    EXPECT_EQ(std::vector<int>(values, values + 2), s.values);
    // A third slot is given but only two inputs exist, so the last slot must keep its -1.
    EXPECT_EQ(values[2], -1);  // one value per input, no more
    EXPECT_EQ(checked(p->signal_list), s.signals_after);
    EXPECT_EQ(checked(p->sticky_list), (std::vector<int>{1, 0}));
  }
}

// With no inputs, GO has nothing to write, and value keeps its -1.
TEST_F(SimulatorX, GoWithoutInputsWritesNothing)
{
  auto p = input_panel({});
  int init = 7, quit = 7, value = -1;
  press(p->go_button);
  p->check(&init, &quit, &value);
  EXPECT_EQ(quit, 0);
  EXPECT_EQ(init, 0);
  EXPECT_EQ(value, -1);
}

// INIT sets init, unchecks every Signal box, leaves the Sticky column as it was and writes no
// values.
TEST_F(SimulatorX, InitClearsTheSignalColumnOnly)
{
  auto p = input_panel({"a", "b", "c"});
  for (int i = 1; i <= 3; ++i) p->signal_list->checked(i, 1);
  p->sticky_list->checked(2, 1);
  int init = 7, quit = 7, values[3] = {-1, -1, -1};
  Script script({[&] { press(p->init_button); }});
  p->check(&init, &quit, values);
  EXPECT_EQ(init, 1);
  EXPECT_EQ(quit, 0);
  EXPECT_EQ(checked(p->signal_list), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(checked(p->sticky_list), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(std::vector<int>(values, values + 3), (std::vector<int>{-1, -1, -1}));
}

// A QUIT read on the first poll leaves init at its 5. Otherwise, list clicks and idle ticks are
// polls that find nothing: they write init = 0, and check keeps waiting until QUIT is pressed on
// the third tick.
TEST_F(SimulatorX, OnlyTheThreeButtonsEndTheWait)
{
  struct before_quit {
    const char* name;
    std::function<void(OFD_simulator_input&)> act;  // null: QUIT is the first thing read
    int init_after;
  };
  const before_quit cases[] = {
      {"quit at once", nullptr, 5},
      {"signal list click", [](OFD_simulator_input& p) { press(p.signal_list); }, 0},
      {"sticky list click", [](OFD_simulator_input& p) { press(p.sticky_list); }, 0},
      {"nothing for a while", [](OFD_simulator_input&) {}, 0},
  };
  for (const before_quit& c : cases) {
    auto p = input_panel({"a"});
    int init = 5, quit = 7, value = -1;
    bool still_polling = false;
    std::unique_ptr<Script> script;
    if (c.act == nullptr) {
      press(p->quit_button);
    } else {
      // The steps run on three ticks in a row: the action, an empty tick, then QUIT.
      script.reset(new Script({[&] { c.act(*p); }, [&] {},
                               [&] {
                                 still_polling = true;
                                 press(p->quit_button);
                               }}));
    }
    p->check(&init, &quit, &value);
    EXPECT_EQ(quit, 1) << c.name;
    EXPECT_EQ(init, c.init_after) << c.name;
    EXPECT_EQ(value, -1) << c.name;
    if (script) {
      // still_polling proves that check was still waiting when the third step ran, so nothing
      // before QUIT ended the wait.
      EXPECT_TRUE(still_polling) << c.name;
    }
    // Fl::readqueue returning null shows that no press was left behind in FLTK's widget queue.
    EXPECT_EQ(Fl::readqueue(), nullptr) << c.name;
  }
}

TEST_F(SimulatorX, ClosingTheWindowThroughItsFrameEndsTheWaitAsQuit)
{
  auto p = input_panel({"a"});
  int init = 5, quit = 7, value = -1;
  Script script({[&] { p->window->do_callback(); }});  // what the window manager's close does
  p->check(&init, &quit, &value);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(quit, 1);
  EXPECT_EQ(init, 0);  // written by the passes that found nothing
  EXPECT_FALSE(p->window->shown());
  // and every later wait answers at once
  quit = 7;
  // No script is running here, so check can only return because the hidden window answers quit at
  // once.
  p->check(&init, &quit, &value);
  EXPECT_EQ(quit, 1);
}

// The stand-alone output panel is 240 wide and fits 13 rows at height 300. The accessors return
// the same buttons as the fields, and with no outputs no lamp is shown.
TEST_F(SimulatorX, OutputPanelWindowAndPagingButtons)
{
  std::unique_ptr<OFD_simulator_output> p(new OFD_simulator_output(300, "Outputs"));
  ASSERT_NE(p->window, nullptr);
  EXPECT_TRUE(p->window->shown());
  EXPECT_STREQ(p->window->label(), "Outputs");
  EXPECT_EQ(p->window->w(), 240);
  EXPECT_EQ(p->window->h(), 300);
  EXPECT_EQ(p->my_plus_button(), p->plus_button);
  EXPECT_EQ(p->my_moins_button(), p->moins_button);
  EXPECT_STREQ(p->plus_button->label(), "+");
  EXPECT_EQ(p->plus_button->x(), 70);
  EXPECT_STREQ(p->moins_button->label(), "-");
  EXPECT_EQ(p->moins_button->x(), 30);
  EXPECT_EQ(p->rows, 13);
  EXPECT_EQ(p->browser->size(), 0);
  EXPECT_TRUE(lamp_colours(p->lamps, p->rows).empty());
}

std::string out(int k)
{
  return "o" + std::to_string(k);
}

// Gives the names o<from> up to but not including o<to>.
std::vector<std::string> outs(int from, int to)
{
  std::vector<std::string> v;
  for (int k = from; k < to; ++k) v.push_back(out(k));
  return v;
}

// At 13 rows per page, the fourteenth add turns to page 2, which shows one line. Plus on the last
// page and minus on the first leave the page as it is.
TEST_F(SimulatorX, FourteenOutputsTurnToTheSecondPage)
{
  std::unique_ptr<OFD_simulator_output> p(new OFD_simulator_output(300, "Outputs"));
  for (int k = 0; k < 13; ++k) p->add(out(k));
  EXPECT_EQ(lines(p->browser), outs(0, 13));
  EXPECT_EQ(lamp_colours(p->lamps, p->rows), std::vector<unsigned>(13, 88));
  p->add(out(13));
  EXPECT_EQ(lines(p->browser), outs(13, 14));
  EXPECT_EQ(lamp_colours(p->lamps, p->rows), std::vector<unsigned>(1, 88));
  press(p->plus_button);  // already on the last page
  EXPECT_EQ(lines(p->browser), outs(13, 14));
  EXPECT_EQ(lamp_colours(p->lamps, p->rows).size(), 1u);
  press(p->moins_button);
  EXPECT_EQ(lines(p->browser), outs(0, 13));
  EXPECT_EQ(lamp_colours(p->lamps, p->rows).size(), 13u);
  press(p->moins_button);  // already on the first page
  EXPECT_EQ(lines(p->browser), outs(0, 13));
  press(p->plus_button);
  EXPECT_EQ(lines(p->browser), outs(13, 14));
}

// Thirty outputs fill the pages 0..12, 13..25 and 26..29. Adding o30 from page 1 moves only to
// page 2, even though o30 lands on page 3.
TEST_F(SimulatorX, AddingMovesAtMostOnePageForward)
{
  std::unique_ptr<OFD_simulator_output> p(new OFD_simulator_output(300, "Outputs"));
  for (int k = 0; k < 30; ++k) p->add(out(k));
  EXPECT_EQ(lines(p->browser), outs(26, 30));
  p->previous_page();
  p->previous_page();
  EXPECT_EQ(lines(p->browser), outs(0, 13));
  p->add(out(30));  // its place is on page 2
  EXPECT_EQ(lines(p->browser), outs(13, 26));
  p->next_page();
  EXPECT_EQ(lines(p->browser), outs(26, 31));
}

// A value of 1 lights 216 and 0 lights 95. Any other value, such as 5, 2 or -1, gives 88. The
// selection colour stays 56 throughout.
TEST_F(SimulatorX, LampColoursFollowTheValues)
{
  std::unique_ptr<OFD_simulator_output> p(new OFD_simulator_output(300, "Outputs"));
  for (int k = 0; k < 4; ++k) p->add(out(k));
  struct eval_case {
    std::vector<int> values;
    std::vector<unsigned> colours;
  };
  const eval_case cases[] = {
      {{1, 0, 5, 2}, {216, 95, 88, 88}},
      {{0, 1, -1, 1}, {95, 216, 88, 216}},
  };
  for (const eval_case& c : cases) {
    std::vector<int> v = c.values;
    p->eval(v.data());
    EXPECT_EQ(lamp_colours(p->lamps, p->rows), c.colours);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(p->lamps[r]->selection_color(), 56u);
  }
  // a page turn shows the values given before it
  p->next_page();
  EXPECT_EQ(lamp_colours(p->lamps, p->rows), (std::vector<unsigned>{95, 216, 88, 216}));
}

TEST_F(SimulatorX, AnUnchangedLampIsNotRedrawn)
{
  std::unique_ptr<OFD_simulator_output> p(new OFD_simulator_output(300, "Outputs"));
  for (int k = 0; k < 3; ++k) p->add(out(k));
  int first[] = {1, 0, 5};
  p->eval(first);
  // The window must first be mapped and drawn so that no damage is left from building it before
  // the baseline is taken.
  settle(p->window);
  for (int r = 0; r < 3; ++r) ASSERT_EQ(p->lamps[r]->damage(), 0) << r;
  p->eval(first);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(p->lamps[r]->damage(), 0) << r;
  // Only lamp 0 changes, from 1 to 0; lamp 2 keeps the same 5, so only lamp 0 may be damaged.
  int second[] = {0, 0, 5};
  p->eval(second);
  EXPECT_NE(p->lamps[0]->damage(), 0);
  EXPECT_EQ(p->lamps[1]->damage(), 0);
  EXPECT_EQ(p->lamps[2]->damage(), 0);
}

// While the window is hidden, eval leaves the lamp at 88. The next add refills the page from the
// stored values, so a turns true, and b, which has no value, shows 88.
TEST_F(SimulatorX, HiddenPanelKeepsItsLampsUntilTheNextRefill)
{
  std::unique_ptr<OFD_simulator_output> p(new OFD_simulator_output(300, "Outputs"));
  p->add("a");
  p->window->do_callback();  // closed through the frame: only hidden
  EXPECT_FALSE(p->window->shown());
  EXPECT_EQ(Fl::readqueue(), nullptr);
  int one = 1;
  p->eval(&one);
  EXPECT_EQ(p->lamps[0]->color(), 88u);
  p->add("b");  // the refill colours from the values given
  EXPECT_EQ(p->lamps[0]->color(), 216u);
  EXPECT_EQ(p->lamps[1]->color(), 88u);
}

// The rows match (height - 85) / 16 kept between 1 and 32768. For example, 117 gives 2, 300 gives
// 13 as above, and 100, 0 or -500 are raised to 1. With one or two rows, three outputs leave the
// last page showing o2 alone.
TEST_F(SimulatorX, HeightsOutsideTheLampTableAreKeptWithinIt)
{
  struct height_case {
    int height;
    int rows;
    std::vector<std::string> shown;
  };
  const height_case cases[] = {{100, 1, {"o2"}},  {0, 1, {"o2"}},
                               {-500, 1, {"o2"}}, {101, 1, {"o2"}},
                               {117, 2, {"o2"}},  {85 + 16 * 40000, 32768, {"o0", "o1", "o2"}}};
  for (const height_case& c : cases) {
    // embedded, so that no window taller than the X server allows is made
    Fl_Window host(500, 400);
    std::unique_ptr<OFD_simulator_output> p(new OFD_simulator_output(&host, 0, c.height, "Out"));
    host.end();
    EXPECT_EQ(p->rows, c.rows) << c.height;
    for (int k = 0; k < 3; ++k) p->add(out(k));
    EXPECT_EQ(lines(p->browser), c.shown) << c.height;
    // Paging and eval must work at every row count, including the clamped ones.
    press(p->moins_button);
    press(p->plus_button);
    int v[] = {1, 0, 1};
    p->eval(v);
  }
}

// Embedded widgets keep their given coordinates and are not mirrored: the GO button sits at 240 +
// 180, 270. The page buttons sit at 20 + 150 and 20 + 70, against 70 and 30 stand-alone.
TEST_F(SimulatorX, EmbeddedPanelsJoinTheHostWindowUnmirrored)
{
  Fl_Window host(700, 300);
  OFD_simulator_input* in = new OFD_simulator_input(&host, 240, 300);
  OFD_simulator_output* outp = new OFD_simulator_output(&host, 20, 300, "Out");
  host.end();
  EXPECT_EQ(in->window, &host);
  EXPECT_EQ(outp->window, &host);
  EXPECT_EQ(in->go_button->parent(), &host);
  EXPECT_EQ(in->go_button->x(), 240 + 180);
  EXPECT_EQ(in->go_button->y(), 300 - 30);
  EXPECT_EQ(outp->browser->x(), 20 + 20);
  EXPECT_EQ(outp->browser->y(), 30);
  EXPECT_EQ(outp->plus_button->x(), 20 + 150);
  EXPECT_EQ(outp->moins_button->x(), 20 + 70);
  host.show();
  in->add("a");
  in->signal_list->checked(1, 1);
  for (int k = 0; k < 14; ++k) outp->add(out(k));

  // the output's page buttons work while the input panel waits
  int init = 7, quit = 7, value = -1;
  // While the input panel waits in check, the first step turns the output back to page 1, and the
  // second presses GO, which returns value 1 for the checked a.
  Script script({[&] { press(outp->moins_button); }, [&] { press(in->go_button); }});
  in->check(&init, &quit, &value);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(lines(outp->browser), outs(0, 13));

  const int children = host.children();
  delete in;
  delete outp;
  EXPECT_FALSE(host.shown());
  EXPECT_EQ(host.children(), children);
  // the buttons left in the host no longer reach the panel that is gone
  Fl_Widget* plus = nullptr;
  // The plus button is found among the host's children by its label, because outp has been
  // deleted.
  for (int i = 0; i < host.children(); ++i)
    if (host.child(i)->label() != nullptr && std::string(host.child(i)->label()) == "+")
      plus = host.child(i);
  ASSERT_NE(plus, nullptr);
  press(plus);
}

}  // namespace
