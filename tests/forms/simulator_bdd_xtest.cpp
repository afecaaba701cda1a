// The simulation panels on BDD variables, driven under Xvfb.
#include "tests/forms/simulator_support.h"

#include "forms/simulator_bdd.h"

#include <FL/Fl_Button.H>

#include <memory>

namespace {

using namespace simulator_support;

// Each test gets a fresh manager with the three variables a, b and c created in that order, plus
// AND and NOT as short spellings of the manager's operations.
class BddSimulatorX : public PanelX {
 protected:
  void SetUp() override
  {
    PanelX::SetUp();
    // The manager has to exist before any variable is made from it, and every panel below is
    // handed this same pointer.
    m.reset(new bddpp_manager());
    a = m->New_var_last("a");
    b = m->New_var_last("b");
    c = m->New_var_last("c");
  }
  void TearDown() override
  {
    // Releases the three variable handles while the manager they came from still exists.
    a = b = c = bdd();
    PanelX::TearDown();
  }
  bdd AND(const bdd& f, const bdd& g) { return m->Bdd_and(f, g); }
  bdd NOT(const bdd& f) { return m->Bdd_not(f); }

  std::unique_ptr<bddpp_manager> m;
  bdd a, b, c;
};

// A checked Signal box gives the positive literal and an unchecked one its negation. After GO, a
// signal stays checked only if its Sticky box is checked. In the last case, a is sticky but was
// never set, so it stays 0, while b is set but not sticky and is cleared: the Sticky column keeps
// a value but never sets one.
TEST_F(BddSimulatorX, GoGivesTheCubeOfTheInputsInOrder)
{
  struct go_case {
    std::vector<int> signals, sticky;
    std::function<bdd()> cube;
    std::vector<int> signals_after;
  };
  const go_case cases[] = {
      {{1, 0}, {1, 0}, [&] { return AND(a, NOT(b)); }, {1, 0}},
      {{0, 0}, {0, 0}, [&] { return AND(NOT(a), NOT(b)); }, {0, 0}},
      {{1, 1}, {0, 1}, [&] { return AND(a, b); }, {0, 1}},
      {{0, 1}, {1, 0}, [&] { return AND(NOT(a), b); }, {0, 0}},
  };
  for (const go_case& gc : cases) {
    std::unique_ptr<OFD_bdd_simulator_input> p(new OFD_bdd_simulator_input(m.get(), 300));
    p->add(a);
    p->add(b);
    // Check-browser rows count from 1, so input i is row i + 1.
    for (int i = 0; i < 2; ++i) {
      p->signal_list->checked(i + 1, gc.signals[i]);
      p->sticky_list->checked(i + 1, gc.sticky[i]);
    }
    // Seven is neither 0 nor 1, so the expectations prove that check writes both flags.
    int init = 7, quit = 7;
    // The press comes before the poll, so check finds it at once and no timed script is needed.
    press(p->go_button);
    const bdd r = p->check(&init, &quit);
    EXPECT_EQ(init, 0);
    EXPECT_EQ(quit, 0);
    EXPECT_TRUE(r == gc.cube()) << r;
    EXPECT_EQ(checked(p->signal_list), gc.signals_after);
    EXPECT_EQ(checked(p->sticky_list), gc.sticky);
  }
}

// Each call to check answers exactly one queued press. GO on a panel with no inputs gives the
// constant 1. INIT sets init and gives an empty bdd. QUIT sets quit and leaves init at 7. No
// press, or a click on a list, gives two zeros and an empty bdd.
TEST_F(BddSimulatorX, OnePollPerCall)
{
  std::unique_ptr<OFD_bdd_simulator_input> none(new OFD_bdd_simulator_input(m.get(), 300));
  std::unique_ptr<OFD_bdd_simulator_input> two(new OFD_bdd_simulator_input(m.get(), 300));
  two->add(a);
  two->add(b);
  struct poll_case {
    const char* name;
    OFD_bdd_simulator_input* panel;
    Fl_Widget* pressed;  // null: nothing
    int init, quit;
    std::function<bdd()> result;
  };
  const poll_case cases[] = {
      {"GO without inputs", none.get(), none->go_button, 0, 0, [&] { return m->Bdd_one(); }},
      {"INIT", two.get(), two->init_button, 1, 0, [] { return bdd(); }},
      {"QUIT", two.get(), two->quit_button, 7, 1, [] { return bdd(); }},
      {"nothing", two.get(), nullptr, 0, 0, [] { return bdd(); }},
      {"a list click", two.get(), two->signal_list, 0, 0, [] { return bdd(); }},
  };
  for (const poll_case& pc : cases) {
    // These are set again on every round because the INIT case clears the Signal column.
    two->signal_list->checked(1, 1);
    two->sticky_list->checked(2, 1);
    if (pc.pressed != nullptr) press(pc.pressed);
    int init = 7, quit = 7;
    const bdd r = pc.panel->check(&init, &quit);
    EXPECT_EQ(init, pc.init) << pc.name;
    EXPECT_EQ(quit, pc.quit) << pc.name;
    EXPECT_TRUE(r == pc.result()) << pc.name << ": " << r;
    // The manager field is compared too, so an empty result must match a default bdd there as well
    // as under ==.
    EXPECT_EQ(r.manager, pc.result().manager) << pc.name;
    // only INIT clears the Signal column; the Sticky column stays
    EXPECT_EQ(checked(two->signal_list), (std::vector<int>{pc.init == 1 ? 0 : 1, 0})) << pc.name;
    EXPECT_EQ(checked(two->sticky_list), (std::vector<int>{0, 1})) << pc.name;
  }
}

// New_var_before(0, ...) puts z ahead of a, b and c in the order even though it is created after
// them.
TEST_F(BddSimulatorX, InputsKeepTheirVariableWhateverItsPlaceInTheOrder)
{
  const bdd z = m->New_var_before(0, "z");  // created last, tested first
  std::unique_ptr<OFD_bdd_simulator_input> p(new OFD_bdd_simulator_input(m.get(), 300));
  p->add(z);
  p->add(b);
  EXPECT_STREQ(p->signal_list->text(1), "z");
  EXPECT_STREQ(p->sticky_list->text(1), "z");
  EXPECT_STREQ(p->signal_list->text(2), "b");
  // a variable inserted before them after they were added changes nothing
  const bdd y = m->New_var_before(0, "y");
  // Only row 1, the z row, is checked, so the expected cube is z and not b.
  p->signal_list->checked(1, 1);
  int init = 7, quit = 7;
  press(p->go_button);
  const bdd r = p->check(&init, &quit);
  // The second expectation shows that row 1 did not move to y when y took the first place in the
  // order.
  EXPECT_TRUE(r == AND(z, NOT(b))) << r;
  EXPECT_FALSE(r == AND(y, NOT(b))) << r;
}

// After the window's own callback has hidden it, every poll answers quit = 1, leaves init at 7 and
// returns a bdd with no node. Two polls show that this holds beyond the first one.
TEST_F(BddSimulatorX, ClosedWindowAnswersQuitFromTheNextPollOn)
{
  std::unique_ptr<OFD_bdd_simulator_input> p(new OFD_bdd_simulator_input(m.get(), 300));
  p->add(a);
  p->window->do_callback();  // what the window manager's close does
  EXPECT_FALSE(p->window->shown());
  for (int poll = 0; poll < 2; ++poll) {
    int init = 7, quit = 7;
    const bdd r = p->check(&init, &quit);
    EXPECT_EQ(quit, 1) << poll;
    EXPECT_EQ(init, 7) << poll;
    EXPECT_EQ(r.node_ptr, nullptr) << poll;
  }
}

// In these cases 216 marks a variable the valuation makes true, 95 one it makes false, and 88 one
// it leaves open. The constants 1 and 0 both leave every lamp at 88, and the valuation c gives
// only c a value.
TEST_F(BddSimulatorX, LampsReadTheValuation)
{
  std::unique_ptr<OFD_bdd_simulator_output> p(
      new OFD_bdd_simulator_output(m.get(), 300, "Outputs"));
  p->add(a);
  p->add(b);
  p->add(c);
  EXPECT_EQ(lines(p->browser), (std::vector<std::string>{"a", "b", "c"}));
  // the valuation starts as the constant 1: nothing known yet
  EXPECT_EQ(lamp_colours(p->lamps, p->rows), (std::vector<unsigned>{88, 88, 88}));
  struct eval_case {
    const char* name;
    std::function<bdd()> valuation;
    std::vector<unsigned> colours;
  };
  const eval_case cases[] = {
      {"a and not b", [&] { return AND(a, NOT(b)); }, {216, 95, 88}},
      {"constant 1", [&] { return m->Bdd_one(); }, {88, 88, 88}},
      {"not a and b and c", [&] { return AND(NOT(a), AND(b, c)); }, {95, 216, 216}},
      {"constant 0", [&] { return m->Bdd_zero(); }, {88, 88, 88}},
      {"c", [&] { return c; }, {88, 88, 216}},
  };
  for (const eval_case& ec : cases) {
    p->bdds_eval(ec.valuation());
    EXPECT_EQ(lamp_colours(p->lamps, p->rows), ec.colours) << ec.name;
  }
}

// Four outputs at two rows per page leave the panel on the last page, showing c and d. Both page
// turns colour the rows from the one valuation given, a and not b and not c and d.
TEST_F(BddSimulatorX, PagesShowTheirLampsUnderTheSameValuation)
{
  // height 117: two rows per page
  std::unique_ptr<OFD_bdd_simulator_output> p(
      new OFD_bdd_simulator_output(m.get(), 117, "Outputs"));
  const bdd d = m->New_var_last("d");
  for (const bdd& v : {a, b, c, d}) p->add(v);
  p->bdds_eval(AND(AND(a, NOT(b)), AND(NOT(c), d)));
  EXPECT_EQ(lines(p->browser), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(lamp_colours(p->lamps, p->rows), (std::vector<unsigned>{95, 216}));
  press(p->moins_button);
  EXPECT_EQ(lines(p->browser), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(lamp_colours(p->lamps, p->rows), (std::vector<unsigned>{216, 95}));
  press(p->plus_button);
  EXPECT_EQ(lines(p->browser), (std::vector<std::string>{"c", "d"}));
}

// bdd_true(f) answers 1 exactly where f holds under the current valuation. Under the starting
// valuation, the constant 1, only the tautologies 1 and c or not c pass. Under a and not b, the
// formulas a, not b and a or b also pass, but c does not, because the valuation leaves it open.
TEST_F(BddSimulatorX, TrueWhereverTheValuationHolds)
{
  std::unique_ptr<OFD_bdd_simulator_output> p(
      new OFD_bdd_simulator_output(m.get(), 300, "Outputs"));
  struct true_case {
    std::function<bdd()> f;
    int under_one, under_a_not_b;
  };
  const true_case cases[] = {
      {[&] { return m->Bdd_one(); }, 1, 1},
      {[&] { return m->Bdd_zero(); }, 0, 0},
      {[&] { return a; }, 0, 1},
      {[&] { return b; }, 0, 0},
      {[&] { return NOT(b); }, 0, 1},
      {[&] { return m->Bdd_or(a, b); }, 0, 1},
      {[&] { return c; }, 0, 0},
      {[&] { return m->Bdd_or(c, NOT(c)); }, 1, 1},
  };
  for (const true_case& tc : cases) EXPECT_EQ(p->bdd_true(tc.f()), tc.under_one) << tc.f();
  p->bdds_eval(AND(a, NOT(b)));
  for (const true_case& tc : cases) EXPECT_EQ(p->bdd_true(tc.f()), tc.under_a_not_b) << tc.f();
}

// Both panels reject the constants, an empty bdd and a variable of a different manager. Each
// rejection prints one line to stderr and adds no row.
TEST_F(BddSimulatorX, AddRefusesWhatIsNoVariableOfThePanel)
{
  bddpp_manager other;
  const bdd foreign = other.New_var_last("a");
  std::unique_ptr<OFD_bdd_simulator_input> in(new OFD_bdd_simulator_input(m.get(), 300));
  std::unique_ptr<OFD_bdd_simulator_output> out(
      new OFD_bdd_simulator_output(m.get(), 300, "Outputs"));
  struct refused {
    const char* name;
    bdd v;
  };
  const refused cases[] = {
      {"constant 1", m->Bdd_one()},
      {"constant 0", m->Bdd_zero()},
      {"empty", bdd()},
      {"other manager", foreign},
  };
  for (const refused& r : cases) {
    // Capturing around each add on its own ties every message to the panel that printed it.
    testing::internal::CaptureStderr();
    in->add(r.v);
    const std::string in_err = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    out->add(r.v);
    const std::string out_err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(in_err,
              "Error in OFD_bdd_simulator_input::add(): not a variable of the panel's manager, "
              "nothing added\n")
        << r.name;
    EXPECT_EQ(out_err,
              "Error in OFD_bdd_simulator_output::add(): not a variable of the panel's manager, "
              "nothing added\n")
        << r.name;
  }
  // After all four refusals, the counters and both lists are still empty.
  EXPECT_EQ(in->inputs_count, 0);
  EXPECT_EQ(in->signal_list->nitems(), 0);
  EXPECT_EQ(in->sticky_list->nitems(), 0);
  EXPECT_EQ(out->outputs_count, 0);
  EXPECT_EQ(out->browser->size(), 0);
  // GO still answers the constant 1
  int init = 7, quit = 7;
  press(in->go_button);
  // With no inputs added, GO still answers the constant 1, as in the poll test above.
  EXPECT_TRUE(in->check(&init, &quit) == m->Bdd_one());
}

// An output given a formula shows that formula's top variable. For not b and c the top is b, since
// b comes before c in the order. The valuation then makes b false (95) and c true (216).
TEST_F(BddSimulatorX, OutputsShowTheTopVariableOfWhatTheyAreGiven)
{
  std::unique_ptr<OFD_bdd_simulator_output> p(
      new OFD_bdd_simulator_output(m.get(), 300, "Outputs"));
  p->add(AND(NOT(b), c));  // top variable b
  p->add(NOT(c));
  EXPECT_EQ(lines(p->browser), (std::vector<std::string>{"b", "c"}));
  p->bdds_eval(AND(NOT(b), c));
  EXPECT_EQ(lamp_colours(p->lamps, p->rows), (std::vector<unsigned>{95, 216}));
}

// After the rename, the row reads a2, and its lamp stays at 88 even though the valuation a and b
// fixes that variable; b still lights 216.
TEST_F(BddSimulatorX, RenamedVariableShowsNoValue)
{
  std::unique_ptr<OFD_bdd_simulator_output> p(
      new OFD_bdd_simulator_output(m.get(), 300, "Outputs"));
  m->Rename_var("a2", "a");
  p->add(a);
  p->add(b);
  EXPECT_EQ(lines(p->browser), (std::vector<std::string>{"a2", "b"}));
  p->bdds_eval(AND(a, b));
  EXPECT_EQ(lamp_colours(p->lamps, p->rows), (std::vector<unsigned>{88, 216}));
}

// The other manager has 40 variables, so its last one lies well past the three variables of m. As
// a valuation it gives the panel's lamp no value.
TEST_F(BddSimulatorX, ValuationOfAnotherManagerShowsNoValue)
{
  bddpp_manager other;
  bdd last;
  for (int i = 0; i < 40; ++i) last = other.New_var_last("v" + std::to_string(i));
  std::unique_ptr<OFD_bdd_simulator_output> p(
      new OFD_bdd_simulator_output(m.get(), 300, "Outputs"));
  p->add(a);
  p->bdds_eval(a);
  EXPECT_EQ(lamp_colours(p->lamps, p->rows), (std::vector<unsigned>{216}));
  p->bdds_eval(last);
  EXPECT_EQ(lamp_colours(p->lamps, p->rows), (std::vector<unsigned>{88}));
  p->bdds_eval(m->Bdd_one());  // the panel holds no handle of the other manager
}

// Panels built into a host put their widgets there and take the host as their window, shifted by
// the x given: the browser at 0 + 20 and the signal list at 240 + 10.
TEST_F(BddSimulatorX, EmbeddedPanelsLeaveTheirWidgetsToTheHost)
{
  Fl_Window host(700, 300);
  auto* in = new OFD_bdd_simulator_input(&host, m.get(), 240, 300);
  auto* out = new OFD_bdd_simulator_output(&host, m.get(), 0, 300, "Out");
  host.end();
  EXPECT_EQ(in->window, &host);
  EXPECT_EQ(out->window, &host);
  EXPECT_EQ(out->browser->x(), 20);
  EXPECT_EQ(in->signal_list->x(), 240 + 10);
  host.show();
  settle(&host);
  // At height 300 a page holds 13 rows, so the fourteenth output, o13, sits alone on page 2 and
  // lights true under the valuation o13.
  for (int k = 0; k < 14; ++k) out->add(m->New_var_last("o" + std::to_string(k)));
  out->bdds_eval(m->Bdd_var_by_name("o13"));
  EXPECT_EQ(lamp_colours(out->lamps, out->rows), (std::vector<unsigned>{216}));
  // The button pointer is taken before the panel is deleted, because it cannot be reached through
  // out afterwards.
  Fl_Button* plus = out->plus_button;
  const int children = host.children();
  // Deleting both panels hides the host but takes none of its children. The plus button then stays
  // in the host, and pressing it must no longer reach the deleted panel.
  delete in;
  delete out;
  EXPECT_FALSE(host.shown());
  EXPECT_EQ(host.children(), children);
  press(plus);  // no longer reaches the panel that is gone
}

}  // namespace
