// The real FLTK dialogs and the "Messages" window, driven from timeouts that
// read the dialog on screen and press its buttons.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it

#include "forms/formspp.h"
#include "forms/formspp_widgets.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <execinfo.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

// A dialog that nobody answers must fail the run, never hang it.
void watchdog_fired(int)
{
  // Only write and _exit are called, because this runs inside the SIGALRM handler; sizeof msg - 1
  // leaves the terminating null out of the output.
  const char msg[] = "formspp_xtest: a dialog was not answered in time\n";
  ssize_t ignored = write(2, msg, sizeof msg - 1);
  (void)ignored;
  // where it waits, for the report
  void* frames[64];
  // backtrace fills at most 64 frames and returns how many it filled; exactly that many are
  // written straight to descriptor 2.
  backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
  // _exit ends the process with status 1 without running destructors or atexit handlers, so a test
  // stuck in a modal loop fails instead of blocking the run.
  _exit(1);
}

// Steps run one after the other from a timeout; each is retried until it
// reports that it could act (the dialog may not be on screen yet).
class Script {
 public:
  // The first tick can only fire once the code under test waits in FLTK's event loop, which the
  // dialog calls below do while their window is up.
  explicit Script(std::deque<std::function<bool()>> steps) : steps_(std::move(steps))
  {
    Fl::add_timeout(0.05, tick, this);
  }
  // Removes the pending timeout so that no tick reaches a destroyed Script; each Script lives
  // until its test scope ends, after the dialog call has returned.
  ~Script() { Fl::remove_timeout(tick, this); }
  // True once every step has returned true; a test checks this to know the whole script ran before
  // the dialog call returned.
  bool done() const { return steps_.empty(); }

 private:
  static void tick(void* p)
  {
    Script* s = static_cast<Script*>(p);
    // A step that returns false stays at the front and is retried on the next tick 50 ms later; at
    // most one step runs per tick.
    if (!s->steps_.empty() && s->steps_.front()()) s->steps_.pop_front();
    // Keeps ticking after the last step: a step runs inside Fl::wait(), which
    // then blocks until the next event or timeout, so what the last step
    // queued would wait for an event that may never come.
    Fl::repeat_timeout(0.05, tick, p);
  }
  std::deque<std::function<bool()>> steps_;
};

class FormsX : public testing::Test {
 protected:
  void SetUp() override
  {
    // The 30-second alarm arms the watchdog for each test, and TearDown cancels it with alarm(0).
    std::signal(SIGALRM, watchdog_fired);
    alarm(30);
    ASSERT_TRUE(formspp_display_available());
  }
  void TearDown() override { alarm(0); }
};

// Looks only at the first window in FLTK's list; it returns null unless that window is shown and,
// when a label is given, titled exactly so, which makes the steps wait until the expected dialog
// is on top.
Fl_Window* top_window(const char* label = nullptr)
{
  Fl_Window* w = Fl::first_window();
  if (w == nullptr || !w->shown()) return nullptr;
  if (label != nullptr && (w->label() == nullptr || std::strcmp(w->label(), label) != 0))
    return nullptr;
  return w;
}

// Depth-first search of a window's widgets.
Fl_Widget* find(Fl_Group* g, const std::function<bool(Fl_Widget*)>& match)
{
  // Each child is tested before its own children are searched, and the first match ends the
  // search; null means no widget matched.
  for (int i = 0; i < g->children(); ++i) {
    Fl_Widget* c = g->child(i);
    if (match(c)) return c;
    if (Fl_Group* sub = c->as_group()) {
      if (Fl_Widget* found = find(sub, match)) return found;
    }
  }
  return nullptr;
}

Fl_Widget* labelled(Fl_Group* g, const char* label)
{
  return find(g, [label](Fl_Widget* w) {
    // Hidden widgets are skipped, so a button the dialog has made invisible is never pressed.
    return w->label() != nullptr && std::strcmp(w->label(), label) == 0 && w->visible();
  });
}

bool press(Fl_Group* g, const char* label)
{
  Fl_Widget* b = labelled(g, label);
  if (b == nullptr) return false;
  // do_callback runs the widget's callback directly, as a click would, without any event; false is
  // returned only when no visible widget has the label.
  b->do_callback();
  return true;
}

Fl_Input* entry_of(Fl_Group* g)
{
  // The static_cast is sound because the predicate matches only Fl_Input widgets, and a null
  // result stays null.
  return static_cast<Fl_Input*>(
      find(g, [](Fl_Widget* w) { return dynamic_cast<Fl_Input*>(w) != nullptr; }));
}

// Texts holding printf directives and a lone percent sign: a dialog that formatted its text would
// show something other than these exact labels.
const char* const kLiteralTexts[] = {"%d %s", "100% done %n", "plain text"};

TEST_F(FormsX, MessageAndAlertShowTheTextLiterally)
{
  using Show = void (*)(const std::string&);
  const Show shows[] = {fl_show_Smessages, fl_show_Salert};
  for (Show show : shows) {
    for (const char* text : kLiteralTexts) {
      bool shown = false;
      Script script({[&] {
        Fl_Window* w = top_window();
        if (w == nullptr) return false;
        shown = labelled(w, text) != nullptr;
        // fl_close is FLTK's own label for the Close button, so the lookup follows whatever text
        // FLTK uses.
        return press(w, fl_close);
      }});
      // The call blocks in the dialog's event loop; the script runs during that wait, and pressing
      // Close ends the call.
      show(text);
      EXPECT_TRUE(script.done());
      EXPECT_TRUE(shown) << text;
    }
  }
}

TEST_F(FormsX, QuestionAnswersOneForYesAndZeroForNo)
{
  struct Case {
    const char* button;
    int answer;
  };
  const Case cases[] = {{"Yes", 1}, {"No", 0}};
  for (const Case& c : cases) {
    for (const char* text : kLiteralTexts) {
      bool shown = false;
      Script script({[&] {
        Fl_Window* w = top_window();
        if (w == nullptr) return false;
        shown = labelled(w, text) != nullptr;
        return press(w, c.button);
      }});
      EXPECT_EQ(fl_show_Squestion(text, 5), c.answer) << c.button;
      EXPECT_TRUE(shown) << text;
    }
  }
}

// Sets the entry (unless null) and presses the button; records what was shown.
struct InputDriver {
  // Null entry: the default text is left as shown and only the button is pressed.
  const char* entry;
  const char* button;
  std::string default_seen;
  std::vector<std::string> labels;
  bool shows(const char* text) const
  {
    for (const std::string& l : labels)
      if (l == text) return true;
    return false;
  }
  std::deque<std::function<bool()>> steps()
  {
    return {[this] {
      Fl_Window* w = top_window();
      if (w == nullptr) return false;
      Fl_Input* in = entry_of(w);
      if (in == nullptr) return false;
      // Reads the default before the entry is overwritten, so the test can check what the dialog
      // first offered.
      default_seen = in->value();
      labels.clear();
      // The visitor always returns false, so find walks every widget and collects every non-null
      // label.
      find(w, [this](Fl_Widget* x) {
        if (x->label() != nullptr) labels.push_back(x->label());
        return false;
      });
      if (entry != nullptr) in->value(entry);
      return press(w, button);
    }};
  }
};

TEST_F(FormsX, TextInputAnswersTheEntryOrEmptyWhenCancelled)
{
  struct Case {
    const char* entry;
    const char* button;
    const char* answer;
  };
  const Case cases[] = {
      {"hello", "OK", "hello"},
      {"", "OK", ""},
      {nullptr, "OK", "abc %d"},
      {"typed", "Cancel", ""},
  };
  for (const Case& c : cases) {
    InputDriver d{c.entry, c.button, "", {}};
    Script script(d.steps());
    // Cancel answers the empty string even when text was typed, and accepting the untouched entry
    // hands back the default unchanged, directives included.
    EXPECT_EQ(fl_show_Sinput("Name %s:", "abc %d"), c.answer);
    EXPECT_EQ(d.default_seen, "abc %d");
    EXPECT_TRUE(d.shows("Name %s:"));
  }
}

TEST_F(FormsX, IntegerInput)
{
  struct Case {
    const char* entry;
    const char* button;
    int answer;
  };
  // Cancel and text with no number give back the default 7; leading space and trailing text are
  // ignored, so " -3 apples" gives -3, and a value past int's range comes back as 2147483647.
  const Case cases[] = {
      {nullptr, "Cancel", 7},
      {"12", "OK", 12},
      {nullptr, "OK", 7},
      {" -3 apples", "OK", -3},
      {"apples", "OK", 7},
      {"", "OK", 7},
      {"99999999999", "OK", 2147483647},
  };
  for (const Case& c : cases) {
    InputDriver d{c.entry, c.button, "", {}};
    Script script(d.steps());
    EXPECT_EQ(fl_show_int("Count %d", 7), c.answer) << (c.entry ? c.entry : "(default)");
    EXPECT_EQ(d.default_seen, "7");
    EXPECT_TRUE(d.shows("Count %d"));
  }
}

TEST_F(FormsX, DoubleInput)
{
  struct Case {
    const char* entry;
    const char* button;
    double answer;
  };
  // Trailing text after a number is ignored, so "1e3x" gives 1000, while "x" alone falls back to
  // the default 0.5.
  const Case cases[] = {
      {nullptr, "Cancel", 0.5}, {"2.25", "OK", 2.25}, {nullptr, "OK", 0.5},
      {"1e3x", "OK", 1000.0},   {"x", "OK", 0.5},
  };
  for (const Case& c : cases) {
    InputDriver d{c.entry, c.button, "", {}};
    Script script(d.steps());
    EXPECT_DOUBLE_EQ(fl_show_double("Ratio", 0.5), c.answer);
    // The default is shown with six decimals, so 0.5 appears as 0.500000.
    EXPECT_EQ(d.default_seen, "0.500000");
  }
  // The String prompt and a value whose text is longer than any small buffer.
  InputDriver d{nullptr, "OK", "", {}};
  Script script(d.steps());
  EXPECT_DOUBLE_EQ(fl_show_double(std::string("Big %f"), 1e300), 1e300);
  EXPECT_TRUE(d.shows("Big %f"));
  char expected[400];
  // With "%lf", 1e300 is printed as 301 integer digits plus ".000000", 308 characters in all, so
  // the 400-byte buffer holds it and the size check passes.
  std::snprintf(expected, sizeof expected, "%lf", 1e300);
  EXPECT_EQ(d.default_seen, expected);
  EXPECT_GT(d.default_seen.size(), 300u);
}

// What the "Messages" window showed before it was closed.
struct MessagesSeen {
  std::vector<std::string> lines;
  // -1 marks a value that was never read from the window.
  int window_w = -1, window_h = -1;
  bool modal = false;
  int quit_x = -1, quit_y = -1, save_x = -1, save_y = -1;
  int browser_x = -1, browser_y = -1, browser_w = -1, browser_h = -1;
};

std::function<bool()> read_messages(MessagesSeen& seen)
{
  return [&seen] {
    Fl_Window* w = top_window("Messages");
    if (w == nullptr) return false;
    seen.window_w = w->w();
    seen.window_h = w->h();
    seen.modal = w->modal() != 0;
    Fl_Widget* q = labelled(w, "Quit");
    Fl_Widget* s = labelled(w, "save");
    auto* b = static_cast<Fl_Multi_Browser*>(
        find(w, [](Fl_Widget* x) { return dynamic_cast<Fl_Multi_Browser*>(x) != nullptr; }));
    // If a widget is missing, the step still reports success so the script goes on to Quit; the
    // fields stay at -1 and the checks fail instead of the run hanging.
    if (q == nullptr || s == nullptr || b == nullptr) return true;
    seen.quit_x = q->x(), seen.quit_y = q->y(), seen.save_x = s->x(), seen.save_y = s->y();
    seen.browser_x = b->x(), seen.browser_y = b->y(), seen.browser_w = b->w(),
    seen.browser_h = b->h();
    // Fl_Browser numbers its lines from 1 to size().
    for (int i = 1; i <= b->size(); ++i) seen.lines.push_back(b->text(i));
    return true;
  };
}

std::function<bool()> press_in(const char* window, const char* button)
{
  // The lambda keeps only the two pointers, so the strings they point to must outlive the script;
  // every caller passes string literals.
  return [window, button] {
    Fl_Window* w = top_window(window);
    return w != nullptr && press(w, button);
  };
}

TEST_F(FormsX, MessagesWindowShowsOneLinePerRecord)
{
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // A trailing newline adds no empty line, an inner empty record stays as an empty line, and both
  // the empty text and a lone newline give one empty line.
  const Case cases[] = {
      {"first\nsecond\n", {"first", "second"}},
      {"first\n\nsecond", {"first", "", "second"}},
      {"", {""}},
      {"\n", {""}},
      {"only %d", {"only %d"}},
  };
  for (const Case& c : cases) {
    MessagesSeen seen;
    Script script({read_messages(seen), press_in("Messages", "Quit")});
    fl_show_Sbigmessages(c.text, 60);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(seen.lines, c.lines) << c.text;
  }
}

TEST_F(FormsX, MessagesWindowLayoutFollowsTheWidth)
{
  for (int width : {49, 100}) {
    MessagesSeen seen;
    Script script({read_messages(seen), press_in("Messages", "Quit")});
    fl_show_Sbigmessages("text", width);
    // Width grows by 6 pixels per unit: 49 gives a 294-pixel browser in a 304-pixel window, and
    // 100 gives 600 in 610; the height and the button places do not change.
    EXPECT_EQ(seen.window_w, 6 * width + 10);
    EXPECT_EQ(seen.window_h, 570);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.browser_x, 5);
    EXPECT_EQ(seen.browser_y, 10);
    EXPECT_EQ(seen.browser_w, 6 * width);
    EXPECT_EQ(seen.browser_h, 500);
    EXPECT_EQ(seen.quit_x, 250);
    EXPECT_EQ(seen.quit_y, 530);
    EXPECT_EQ(seen.save_x, 80);
    EXPECT_EQ(seen.save_y, 530);
  }
}

TEST_F(FormsX, ClosingTheMessagesWindowEndsTheCall)
{
  Script script({[] {
    Fl_Window* w = top_window("Messages");
    if (w == nullptr) return false;
    w->do_callback();  // what the window frame's close button does
    return true;
  }});
  fl_show_Sbigmessages("close me", 60);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(top_window("Messages"), nullptr);
}

TEST_F(FormsX, QuitLeavesNoDeletedWidgetInTheQueue)
{
  Script script({[] {
    Fl_Window* w = top_window("Messages");
    if (w == nullptr) return false;
    // Both presses happen within one step, so the second one comes before FLTK has handled
    // anything the first press set in motion.
    press(w, "Quit");
    press(w, "Quit");
    return true;
  }});
  fl_show_Sbigmessages("twice", 60);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(Fl::readqueue(), nullptr);
}

std::string temp_path(const char* name)
{
  const char* dir = std::getenv("TMPDIR");
  std::ostringstream p;
  // The process id keeps concurrent runs apart, and an empty TMPDIR is treated as unset.
  p << (dir != nullptr && dir[0] != '\0' ? dir : "/tmp") << "/formspp_xtest_" << getpid() << "_"
    << name;
  return p.str();
}

std::string read_file(const std::string& path, bool& exists)
{
  std::ifstream in(path, std::ios::binary);
  // exists reports whether the file could be opened; when it could not, the text returned is
  // empty.
  exists = static_cast<bool>(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Types the path into the file selector and confirms it (null: cancels it).
std::function<bool()> choose_file(const char* path, std::string* title)
{
  return [path, title] {
    Fl_Window* w = top_window();
    // Any labelled window other than Messages is taken to be the file chooser; its title is stored
    // so the test can check it.
    if (w == nullptr || w->label() == nullptr || std::strcmp(w->label(), "Messages") == 0)
      return false;
    *title = w->label();
    // The selector's window carries its Fl_File_Chooser as user data, which lets the step set the
    // path through value().
    auto* chooser = static_cast<Fl_File_Chooser*>(w->user_data());
    if (path == nullptr) return press(w, fl_cancel);
    chooser->value(path);
    Fl_Widget* ok =
        find(w, [](Fl_Widget* x) { return dynamic_cast<Fl_Return_Button*>(x) != nullptr; });
    if (ok == nullptr) return false;
    ok->do_callback();
    return true;
  };
}

TEST_F(FormsX, SaveWritesExactlyTheText)
{
  const std::string path = temp_path("save.txt");
  {
    // The old content is longer than the new text, so any leftover bytes would show that the save
    // did not truncate the file.
    std::ofstream old(path);
    old << "an older and much longer content that must disappear\n";
  }
  const std::string text = "first\nsecond %d\n";
  std::string title;
  MessagesSeen seen;
  Script script({press_in("Messages", "save"), choose_file(path.c_str(), &title),
                 read_messages(seen), press_in("Messages", "Quit")});
  fl_show_Sbigmessages(text, 60);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(title, "save message");
  EXPECT_EQ(seen.lines.size(), 2u);  // the window stayed open after the save
  bool exists = false;
  EXPECT_EQ(read_file(path, exists), text);
  EXPECT_TRUE(exists);
  std::remove(path.c_str());
}

TEST_F(FormsX, CancelledSelectorWritesNothing)
{
  const std::string path = temp_path("never.txt");
  std::remove(path.c_str());
  std::string title;
  Script script(
      {press_in("Messages", "save"), choose_file(nullptr, &title), press_in("Messages", "Quit")});
  fl_show_Sbigmessages("text\n", 60);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(title, "save message");
  bool exists = true;
  read_file(path, exists);
  EXPECT_FALSE(exists);
}

TEST_F(FormsX, SaveThatCannotOpenItsFileShowsAnAlert)
{
  // The directory is never created, so opening the file must fail.
  const std::string path = temp_path("no_such_dir") + "/out.txt";
  const std::string expected = "ERROR: cannot open " + path;
  std::string title;
  bool alert_shown = false;
  std::vector<std::string> recorded;
  // Messages are recorded while the pointer is set: the Messages text and then the alert's text
  // are expected, in that order, and recording is switched off before the checks.
  formspp_record_messages(&recorded);
  Script script({press_in("Messages", "save"), choose_file(path.c_str(), &title),
                 [&] {
                   Fl_Window* w = top_window();
                   if (w == nullptr || labelled(w, expected.c_str()) == nullptr) return false;
                   alert_shown = true;
                   return press(w, fl_close);
                 },
                 press_in("Messages", "Quit")});
  fl_show_Sbigmessages("text", 60);
  formspp_record_messages(nullptr);
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(alert_shown);
  EXPECT_EQ(recorded, (std::vector<std::string>{"text", expected}));
}

TEST_F(FormsX, BrowserLines)
{
  // The browser belongs to no window; only its stored lines are checked, and nothing is drawn.
  Fl_Browser browser(0, 0, 100, 100);
  fl_add_browser_Sline(&browser, "first");
  fl_add_browser_Sline(&browser, "");
  fl_add_browser_Sline(&browser, "third 100%");
  ASSERT_EQ(browser.size(), 3);
  EXPECT_STREQ(browser.text(1), "first");
  EXPECT_STREQ(browser.text(2), "");
  EXPECT_STREQ(browser.text(3), "third 100%");
  EXPECT_EQ(browser.data(1), nullptr);
  fl_replace_browser_Sline(&browser, 2, "second");
  fl_replace_browser_Sline(&browser, 9, "nowhere");  // no such line: nothing changes
  ASSERT_EQ(browser.size(), 3);
  EXPECT_STREQ(browser.text(2), "second");
  EXPECT_STREQ(browser.text(3), "third 100%");
}

// Count of dark pixels after drawing the text in black on white.
int dark_pixels(const std::string& text, unsigned align)
{
  const int W = 120, H = 40;
  Fl_Window win(W, H);
  win.end();
  win.show();
  Fl::check();
  // The window is shown and checked first so that a display drawable exists; the drawing then goes
  // into an offscreen buffer, independent of what is on screen.
  Fl_Offscreen off = fl_create_offscreen(W, H);
  fl_begin_offscreen(off);
  fl_color(FL_WHITE);
  fl_rectf(0, 0, W, H);
  fl_drw_String(align, 0, 0, W, H, FL_BLACK, 14, FL_HELVETICA, text);
  // With a null buffer, fl_read_image allocates W * H * 3 bytes of RGB, which the code frees below
  // with delete[].
  uchar* rgb = fl_read_image(nullptr, 0, 0, W, H);
  fl_end_offscreen();
  fl_delete_offscreen(off);
  int dark = 0;
  for (int i = 0; i < W * H; ++i)
    if (rgb[3 * i] < 128 && rgb[3 * i + 1] < 128 && rgb[3 * i + 2] < 128) ++dark;
  delete[] rgb;
  win.hide();
  return dark;
}

TEST_F(FormsX, DrawnStringUsesTheGivenColour)
{
  // The empty string must draw nothing, while real text must darken more than 10 pixels whether
  // centred or aligned left inside.
  EXPECT_EQ(dark_pixels("", FL_ALIGN_CENTER), 0);
  EXPECT_GT(dark_pixels("Wait", FL_ALIGN_CENTER), 10);
  EXPECT_GT(dark_pixels("Wait 100%", FL_ALIGN_LEFT | FL_ALIGN_INSIDE), 10);
}

}  // namespace
