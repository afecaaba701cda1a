// The paging viewer window under a real X server: its buttons pressed from
// FLTK timeouts while activation runs its own loop, in a scratch working
// directory where it writes tmp.pdf and tmp.txt.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it

#include "forms/formspp.h"
#include "forms/viewer_filters.h"
#include "forms/viewer_window.h"
#include "tests/forms/viewer_support.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/forms.H>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <deque>
#include <functional>
#include <list>
#include <sstream>
#include <string>
#include <vector>

namespace {

// SIGALRM handler for the 60-second alarm armed in SetUp. It uses only write and _exit, so it can
// run while the viewer's loop is blocked, and it ends the whole test binary with status 1 instead
// of letting it hang.
void watchdog_fired(int)
{
  // sizeof counts the terminating null, hence the minus one.
  const char msg[] = "viewer_window_xtest: the viewer did not return in time\n";
  ssize_t ignored = write(2, msg, sizeof msg - 1);
  (void)ignored;
  _exit(1);
}

// True when the viewer has read every widget queued so far: the queue is
// read and put back as it was.
bool queue_drained()
{
  // Fl::readqueue pops the widgets one by one. The default callback pushes each back in the same
  // order, so the viewer still reads them as queued.
  std::vector<Fl_Widget*> pending;
  while (Fl_Widget* o = Fl::readqueue()) pending.push_back(o);
  for (Fl_Widget* o : pending) Fl_Widget::default_callback(o, nullptr);
  return pending.empty();
}

// Steps run one after the other from a timeout, each once the viewer has read
// what the previous one queued; a step is retried until it reports that it
// could act.
class Script {
 public:
  // The first tick is 50 ms later. tick keeps this pointer, so the Script must outlive the
  // activation call that runs its steps; the destructor removes the timeout.
  explicit Script(std::deque<std::function<bool()>> steps) : steps_(std::move(steps))
  {
    Fl::add_timeout(0.05, tick, this);
  }
  ~Script() { Fl::remove_timeout(tick, this); }
  bool done() const { return steps_.empty(); }

 private:
  static void tick(void* p)
  {
    Script* s = static_cast<Script*>(p);
    // A step runs only once the viewer has read everything queued before it. A step that returns
    // false stays in front and is tried again on the next tick. Emptiness is checked first, so a
    // finished Script leaves the queue untouched.
    if (!s->steps_.empty() && queue_drained() && s->steps_.front()()) s->steps_.pop_front();
    // Keeps ticking after the last step: a step runs inside Fl::wait(), which
    // then blocks until the next event or timeout, so what the last step
    // queued would wait for an event that may never come.
    Fl::repeat_timeout(0.05, tick, p);
  }
  std::deque<std::function<bool()>> steps_;
};
using Steps = std::deque<std::function<bool()>>;

// The widgets of a viewer, found in its window.
struct Widgets {
  // Only direct children of the form are classified, in child order. Texts and buttons therefore
  // keep creation order, and buttons.back() is the last button made. If there were several
  // browsers or inputs, the last one would be kept.
  explicit Widgets(const OFD_afficheur& v) : window(v.form())
  {
    for (int i = 0; i < window->children(); ++i) {
      Fl_Widget* w = window->child(i);
      if (auto* b = dynamic_cast<Fl_Browser*>(w))
        browser = b;
      else if (auto* in = dynamic_cast<Fl_Input*>(w))
        input = in;
      else if (dynamic_cast<Fl_FormsText*>(w) != nullptr)
        texts.push_back(w);
      else if (auto* b = dynamic_cast<Fl_Button*>(w))
        buttons.push_back(b);
    }
  }
  // The first button with exactly this label. A null label compares as "", so button("") finds the
  // unlabelled go button; nullptr when none matches.
  Fl_Button* button(const char* label) const
  {
    for (Fl_Button* b : buttons)
      if (std::strcmp(b->label() != nullptr ? b->label() : "", label) == 0) return b;
    return nullptr;
  }
  std::string title() const
  {
    // "?" rather than a crash when the text or its label is missing, so comparisons fail visibly.
    return texts.size() > 0 && texts[0]->label() ? texts[0]->label() : "?";
  }
  std::string page() const
  {
    return texts.size() > 1 && texts[1]->label() ? texts[1]->label() : "?";
  }
  std::string line(int i) const
  {
    // FLTK browser lines count from 1, so line(1) is the first shown line. An index past the end
    // gives "?".
    return browser != nullptr && i <= browser->size() ? browser->text(i) : "?";
  }

  Fl_Window* window;
  Fl_Browser* browser = nullptr;
  Fl_Input* input = nullptr;
  std::vector<Fl_Widget*> texts;  // the title, then the page position
  std::vector<Fl_Button*> buttons;
};

std::vector<std::string> document(int rows, const char* columns = "#C 20 ")
{
  std::vector<std::string> lines = {columns};
  for (int i = 1; i <= rows; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

class ViewerWindow : public testing::Test {
 protected:
  void SetUp() override
  {
    // The alarm is armed before anything can block and cancelled in TearDown. The working
    // directory becomes a fresh scratch folder because the viewer writes tmp.pdf and tmp.txt
    // there.
    std::signal(SIGALRM, watchdog_fired);
    alarm(60);
    ASSERT_TRUE(formspp_display_available());
    dir = viewer_scratch_dir("window");
    ASSERT_FALSE(dir.empty());
    // getcwd returns its buffer on success, so comparing with previous checks that the call
    // worked.
    ASSERT_EQ(getcwd(previous, sizeof previous), previous);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    parent = new Fl_Window(300, 200, "parent");
    parent->end();
    parent->show();
    formspp_record_messages(&messages);
  }
  void TearDown() override
  {
    // Recording stops before anything is torn down. The previous directory is restored before the
    // scratch folder is removed, and rm gets the path as one argument with no shell.
    formspp_record_messages(nullptr);
    delete parent;
    alarm(0);
    ASSERT_EQ(chdir(previous), 0);
    viewer_run_tool({"rm", "-rf", dir});
  }

  // Waits for the viewer on screen, then acts on it.
  std::function<bool()> on_viewer(const OFD_afficheur& v, std::function<void(Widgets&)> act)
  {
    // v is captured by reference, so the viewer must outlive the script. The step reports false
    // until the form is shown. Widgets is rebuilt on each run, so it sees the current labels.
    return [&v, act] {
      if (!v.form()->shown()) return false;
      Widgets w(v);
      act(w);
      return true;
    };
  }
  std::function<bool()> press(const OFD_afficheur& v, const char* label)
  {
    // The label is kept as a pointer. The tests pass literals or fields of case arrays that
    // outlive the activation.
    return on_viewer(v, [label](Widgets& w) {
      Fl_Button* b = w.button(label);
      ASSERT_NE(b, nullptr) << label;
      b->do_callback();  // FLTK's default callback queues the button
    });
  }
  // Closes the message or alert showing exactly this text.
  std::function<bool()> close_message(const OFD_afficheur& v, const std::string& text, bool* seen)
  {
    // Waits until FLTK's first window is neither the viewer nor the parent, taken as the message
    // box. seen is set when any child carries exactly this text. The step ends only when it can
    // press the child labelled fl_close; otherwise it is retried.
    return [this, &v, text, seen] {
      Fl_Window* w = Fl::first_window();
      if (w == nullptr || w == v.form() || w == parent) return false;
      for (int i = 0; i < w->children(); ++i)
        if (w->child(i)->label() != nullptr && text == w->child(i)->label()) *seen = true;
      for (int i = 0; i < w->children(); ++i)
        if (w->child(i)->label() != nullptr && std::strcmp(w->child(i)->label(), fl_close) == 0) {
          w->child(i)->do_callback();
          return true;
        }
      return false;
    };
  }

  std::string dir;
  // The directory restored in TearDown. getcwd fails for paths longer than 4096 bytes, and SetUp
  // asserts on that.
  char previous[4096];
  Fl_Window* parent = nullptr;
  std::vector<std::string> messages;
};

TEST_F(ViewerWindow, CaptionsInBothLanguagesAndTheMirroredForm)
{
  struct Case {
    int english;
    const char* next;
    const char* previous;
    const char* cancel;
    const char* pdf;
    const char* text;
  };
  // english 7 checks that any non-zero value, not only 1, selects the English captions.
  const Case cases[] = {
      {0, "page suivante", "page precedente", "ANNULER", "fichier pdf", "fichier texte"},
      {1, "next page", "previous page", "CANCEL", "pdf file", "text file"},
      {7, "next page", "previous page", "CANCEL", "pdf file", "text file"},
  };
  for (const Case& c : cases) {
    OFD_afficheur v(parent, c.english);
    Widgets w(v);
    EXPECT_EQ(w.window->w(), 820);
    EXPECT_EQ(w.window->h(), 500);
    // Six buttons: the five captions, plus the go button found through button("").
    ASSERT_EQ(w.buttons.size(), 6u);  // five captions and the go button
    struct Placed {
      const char* label;
      int x, y, wd, ht;
    };
    // The forms layer mirrors the form vertically: y becomes 500 - y - h.
    const Placed placed[] = {
        {c.next, 270, 50, 120, 20}, {c.previous, 270, 20, 120, 20}, {c.cancel, 40, 20, 90, 50},
        {c.pdf, 460, 20, 100, 50},  {c.text, 660, 20, 100, 50},     {"", 190, 35, 20, 20},
    };
    for (const Placed& p : placed) {
      Fl_Button* b = w.button(p.label);
      ASSERT_NE(b, nullptr) << p.label;
      EXPECT_EQ(b->x(), p.x) << p.label;
      EXPECT_EQ(b->y(), p.y) << p.label;
      EXPECT_EQ(b->w(), p.wd) << p.label;
      EXPECT_EQ(b->h(), p.ht) << p.label;
    }
    ASSERT_NE(w.browser, nullptr);
    EXPECT_EQ(w.browser->y(), 80);
    EXPECT_EQ(w.browser->h(), 370);
    // FL_HOLD_BROWSER keeps one selected line highlighted after the click.
    EXPECT_EQ(w.browser->type(), FL_HOLD_BROWSER);
    ASSERT_NE(w.input, nullptr);
    EXPECT_EQ(w.input->y(), 35);
    ASSERT_EQ(w.texts.size(), 2u);
    EXPECT_EQ(w.texts[0]->y(), 460);
    EXPECT_EQ(w.texts[1]->x(), 80);
  }
}

// Built while the caller's window is the open group, the viewer is still a
// window of its own and the caller's group stays open and unchanged.
TEST_F(ViewerWindow, BuiltInsideAnOpenGroupStaysATopLevelWindow)
{
  Fl_Window outer(200, 200);  // the constructor opens it as the current group
  ASSERT_EQ(Fl_Group::current(), &outer);
  OFD_afficheur v(&outer, 1);
  EXPECT_EQ(v.form()->parent(), nullptr);
  EXPECT_EQ(Fl_Group::current(), &outer);
  // The viewer was not added to outer as a child even though outer was the open group.
  EXPECT_EQ(outer.children(), 0);
  // Closes outer's group before it is destroyed, so later windows are not added to it.
  outer.end();
}

TEST_F(ViewerWindow, PagesThroughATwoHundredLineDocument)
{
  const std::vector<std::string> lines = document(200);
  OFD_afficheur v(parent, 1);
  std::vector<std::string> labels;
  // Starts true, so a false value afterwards shows the viewer deactivated the parent while it was
  // on screen.
  bool parent_was_active = true, modal = false;
  int first_page_lines = 0;
  std::string first_line, second_line;
  auto record = [&](Widgets& w) { labels.push_back(w.page() + "|" + w.input->value()); };
  Script script(Steps{on_viewer(v,
                                [&](Widgets& w) {
                                  parent_was_active = parent->active() != 0;
                                  modal = w.window->modal() != 0;
                                  first_page_lines = w.browser->size();
                                  first_line = w.line(1);
                                  second_line = w.line(2);
                                  record(w);
                                }),
                      press(v, "previous page"),
                      on_viewer(v, record),  // nothing before the first page
                      press(v, "next page"),
                      on_viewer(v,
                                [&](Widgets& w) {
                                  record(w);
                                  EXPECT_EQ(w.browser->size(), 77);
                                  EXPECT_EQ(w.line(1), "@f@S12 line 78");
                                }),
                      press(v, "next page"),
                      on_viewer(v,
                                [&](Widgets& w) {
                                  record(w);
                                  EXPECT_EQ(w.browser->size(), 46);
                                  EXPECT_EQ(w.line(46), "@f@S12 line 200");
                                }),
                      press(v, "next page"), on_viewer(v, record),  // stops at the last page
                      press(v, "previous page"), on_viewer(v, record), press(v, "CANCEL")});
  // activation runs its own event loop and returns only when the viewer closes; every scripted
  // step runs inside this call.
  v.activation(lines.data(), static_cast<int>(lines.size()), "Two hundred lines", "");
  EXPECT_TRUE(script.done());
  EXPECT_FALSE(parent_was_active);
  EXPECT_TRUE(parent->active());
  EXPECT_TRUE(modal);
  EXPECT_FALSE(v.form()->shown());
  EXPECT_EQ(first_page_lines, 78);  // the definition shows as an empty line
  EXPECT_EQ(first_line, "");
  EXPECT_EQ(second_line, "@f@S12 line 1");
  // "previous page" on page 1 and "next page" on page 3 leave both the label and the page field
  // unchanged.
  const std::vector<std::string> expected = {"page 1 / 3    |1", "page 1 / 3    |1",
                                             "page 2 / 3    |2", "page 3 / 3    |3",
                                             "page 3 / 3    |3", "page 2 / 3    |2"};
  EXPECT_EQ(labels, expected);
  EXPECT_TRUE(messages.empty());
}

// Typed pages count from 1; anything outside the document changes nothing.
TEST_F(ViewerWindow, TypedPageNumbers)
{
  struct Case {
    const char* typed;
    const char* label;
  };
  // Each case starts from the page the previous one left. For example, "0" after "2" keeps page 2,
  // and the empty field and the overflowing number keep page 3.
  const Case cases[] = {
      {"2", "page 2 / 3    "},           {"0", "page 2 / 3    "}, {"-1", "page 2 / 3    "},
      {"4", "page 2 / 3    "},           {"3", "page 3 / 3    "}, {"", "page 3 / 3    "},
      {"99999999999", "page 3 / 3    "}, {"1", "page 1 / 3    "},
  };
  const std::vector<std::string> lines = document(200);
  OFD_afficheur v(parent, 0);
  Steps steps;
  std::vector<std::string> seen;
  for (const Case& c : cases) {
    // c refers into cases, which lives until the activation returns.
    steps.push_back(on_viewer(v, [&c](Widgets& w) {
      w.input->value(c.typed);
      w.buttons.back()->do_callback();  // the unlabelled go button, created last
    }));
    steps.push_back(on_viewer(v, [&seen](Widgets& w) { seen.push_back(w.page()); }));
  }
  steps.push_back(press(v, "ANNULER"));
  Script script(steps);
  v.activation(lines.data(), static_cast<int>(lines.size()), "pages", "");
  EXPECT_TRUE(script.done());
  ASSERT_EQ(seen.size(), sizeof cases / sizeof cases[0]);
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], cases[i].label) << "typed " << cases[i].typed;
}

TEST_F(ViewerWindow, TitleShowsItsFirst81CharactersAndLongLinesAreCut)
{
  // 100 characters, of which the first 81 must show.
  std::string title;
  for (int i = 0; i < 10; ++i) title += "0123456789";
  // The definition asks for 300 columns, yet the 300-character line is still cut to 154
  // characters.
  const std::vector<std::string> lines = {"#C 300 ", std::string(300, 'x'), "short"};
  OFD_afficheur v(parent, 1);
  std::string shown_title;
  std::string long_line, short_line;
  Script script(Steps{on_viewer(v,
                                [&](Widgets& w) {
                                  shown_title = w.title();
                                  long_line = w.line(2);
                                  short_line = w.line(3);
                                }),
                      press(v, "CANCEL")});
  v.activation(lines.data(), 3, title, "");
  EXPECT_TRUE(script.done());
  EXPECT_EQ(shown_title, title.substr(0, 81));
  // Every data line gets the "@f@S12 " prefix, FLTK's browser codes for the fixed font at size 12.
  // The cut applies after it.
  EXPECT_EQ(long_line, "@f@S12 " + std::string(154, 'x'));
  EXPECT_EQ(short_line, "@f@S12 short");
}

// With an empty viewer path, tmp.pdf is kept and a message names it. tmp.txt holds a line of 55
// dashes, then each data row, without the definition.
TEST_F(ViewerWindow, WithoutViewerPathThePdfStaysAndTheTextIsWritten)
{
  const std::vector<std::string> lines = document(200);
  OFD_afficheur v(parent, 0);
  bool pdf_message = false, text_message = false;
  Script script(Steps{
      press(v, "fichier pdf"), close_message(v, "generation du fichier tmp.pdf", &pdf_message),
      press(v, "fichier texte"), close_message(v, "generation du fichier tmp.txt", &text_message),
      press(v, "ANNULER")});
  v.activation(lines.data(), static_cast<int>(lines.size()), "export", "");
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(pdf_message);
  EXPECT_TRUE(text_message);
  EXPECT_EQ(messages, (std::vector<std::string>{"generation du fichier tmp.pdf",
                                                "generation du fichier tmp.txt"}));
  std::string out;
  // qpdf and pdfinfo are found on PATH and must be installed. "Pages: 3" matches the three screen
  // pages.
  EXPECT_EQ(viewer_run_tool({"qpdf", "--check", "tmp.pdf"}, &out), 0) << out;
  EXPECT_EQ(viewer_run_tool({"pdfinfo", "tmp.pdf"}, &out), 0);
  EXPECT_NE(out.find("Pages:           3\n"), std::string::npos) << out;
  std::string expected_text = std::string(55, '-') + "\n";
  for (int i = 1; i <= 200; ++i) expected_text += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(viewer_read_file("tmp.txt"), expected_text);
}

class ViewerWindowWithStub : public ViewerWindow {
 protected:
  void SetUp() override
  {
    ViewerWindow::SetUp();
    // Quotes, $HOME and spaces in the folder name, plus "$1" and spaces in the script name, keep
    // the stub from running as named unless its path reaches it as one literal argument.
    const std::string odd = dir + "/my \"pdf\" $HOME 'viewer'";
    ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
    stub = odd + "/show $1 now.sh";
    // The stub writes its argument count, each argument in brackets, and "present" when tmp.pdf
    // exists during the call. It copies tmp.pdf to seen.pdf because the viewer deletes it
    // afterwards. Both files land in the scratch folder, the working directory it inherits.
    ASSERT_TRUE(viewer_write_file(
        stub,
        "#!/bin/sh\n"
        "{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; [ -f tmp.pdf ] && echo present; } > viewer_args.txt\n"
        "cp tmp.pdf seen.pdf\n"));
    ASSERT_EQ(chmod(stub.c_str(), 0755), 0);
  }
  std::string stub;
};

TEST_F(ViewerWindowWithStub, ViewerShowsTmpPdfWhichIsThenDeleted)
{
  const std::vector<std::string> lines = document(100);
  OFD_afficheur v(parent, 1);
  Script script(Steps{press(v, "pdf file"),
                      on_viewer(v, [](Widgets&) {}),  // the viewer has returned
                      press(v, "CANCEL")});
  v.activation(lines.data(), static_cast<int>(lines.size()), "shown", stub);
  EXPECT_TRUE(script.done());
  // Exactly one argument, tmp.pdf, and the file existed while the stub ran.
  EXPECT_EQ(viewer_read_file("viewer_args.txt"), "1\n[tmp.pdf]\npresent\n");
  EXPECT_FALSE(viewer_exists("tmp.pdf"));
  EXPECT_TRUE(messages.empty());  // no generation message
  std::string out;
  EXPECT_EQ(viewer_run_tool({"qpdf", "--check", "seen.pdf"}, &out), 0) << out;
}

// A file that cannot be written is reported; the viewer is not started and
// nothing is deleted.
TEST_F(ViewerWindowWithStub, FilesThatCannotBeWrittenAreReported)
{
  struct Case {
    int english;
    const char* button;
    const char* file;
    bool directory;
    const char* report;
  };
  // A folder named like the output file makes opening fail. A link to /dev/full opens, but writing
  // fails. The English cases use the folder and the French ones the link.
  const Case cases[] = {
      {1, "pdf file", "tmp.pdf", true, "ERROR: cannot open file tmp.pdf"},
      {0, "fichier pdf", "tmp.pdf", false, "ERREUR : impossible d'ecrire le fichier tmp.pdf"},
      {1, "text file", "tmp.txt", true, "ERROR: cannot open file tmp.txt"},
      {0, "fichier texte", "tmp.txt", false, "ERREUR : impossible d'ecrire le fichier tmp.txt"},
  };
  for (const Case& c : cases) {
    if (c.directory) {
      ASSERT_EQ(mkdir(c.file, 0755), 0);
    } else {
      ASSERT_EQ(symlink("/dev/full", c.file), 0);  // opens, then every write fails
    }
    // Cleared per case, so each comparison sees only that case's report.
    messages.clear();
    const std::vector<std::string> lines = document(10);
    OFD_afficheur v(parent, c.english);
    bool reported = false;
    Script script(Steps{press(v, c.button), close_message(v, c.report, &reported),
                        press(v, c.english ? "CANCEL" : "ANNULER")});
    v.activation(lines.data(), static_cast<int>(lines.size()), "failing", stub);
    EXPECT_TRUE(script.done()) << c.report;
    EXPECT_TRUE(reported) << c.report;
    EXPECT_EQ(messages, std::vector<std::string>{c.report});
    // No viewer_args.txt means the stub never ran.
    EXPECT_FALSE(viewer_exists("viewer_args.txt")) << c.report;
    struct stat st;
    ASSERT_EQ(lstat(c.file, &st), 0) << c.report;  // still there
    EXPECT_TRUE(c.directory ? S_ISDIR(st.st_mode) : S_ISLNK(st.st_mode)) << c.report;
    // Removes the folder or link so the next case starts without the file.
    viewer_run_tool({"rm", "-rf", c.file});
  }
}

TEST_F(ViewerWindowWithStub, ViewerThatCannotStartIsReportedAndTheFileStays)
{
  const std::vector<std::string> lines = document(10);
  OFD_afficheur v(parent, 1);
  // The path contains spaces and does not exist; the report must quote it whole.
  const std::string missing = dir + "/no such viewer";
  bool reported = false;
  Script script(Steps{press(v, "pdf file"),
                      close_message(v, "ERROR: cannot start " + missing, &reported),
                      press(v, "CANCEL")});
  v.activation(lines.data(), static_cast<int>(lines.size()), "missing viewer", missing);
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(reported);
  std::string out;
  // The pdf was written before the start failed and is left in place, still valid.
  EXPECT_EQ(viewer_run_tool({"qpdf", "--check", "tmp.pdf"}, &out), 0) << out;
}

TEST_F(ViewerWindow, ClosingThroughTheFrameEndsTheActivation)
{
  const std::vector<std::string> lines = document(10);
  OFD_afficheur v(parent, 1);
  Script script(Steps{
      on_viewer(v, [](Widgets& w) { w.window->do_callback(); })});  // as the window manager does
  v.activation(lines.data(), static_cast<int>(lines.size()), "closed", "");
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(parent->active());
  EXPECT_FALSE(v.form()->shown());
  // The viewer can be activated again afterwards.
  Script again(Steps{press(v, "CANCEL")});
  // The first Script is finished and keeps ticking without touching the queue, so only this one
  // acts.
  v.activation(lines.data(), static_cast<int>(lines.size()), "again", "");
  EXPECT_TRUE(again.done());
}

TEST_F(ViewerWindow, ListActivation)
{
  OFD_afficheur v(parent, 1);
  // An empty list shows nothing: the call returns at once.
  std::list<std::string> empty;
  // An empty list returns without showing the form or disabling the parent.
  v.activation(empty, "nothing", "");
  EXPECT_TRUE(parent->active());
  EXPECT_FALSE(v.form()->shown());
  // A list is shown like an array.
  std::list<std::string> lines = {"#C 9 "};
  // 100 items give 2 pages under the same page size: page 2 starts at item 78.
  for (int i = 1; i <= 100; ++i) lines.push_back("item " + std::to_string(i));
  std::string label, first;
  Script script(Steps{on_viewer(v, [&](Widgets& w) { label = w.page(); }), press(v, "next page"),
                      on_viewer(v, [&](Widgets& w) { first = w.line(1); }), press(v, "CANCEL")});
  v.activation(lines, "list", "");
  EXPECT_TRUE(script.done());
  EXPECT_EQ(label, "page 1 / 2    ");
  EXPECT_EQ(first, "@f@S12 item 78");
  EXPECT_TRUE(parent->active());
  // The copy of the list is gone, and nothing reads it any more.
  v.page_precedente();
  v.visu_page();
  EXPECT_EQ(Widgets(v).line(1), "@f@S12 item 78");
}

}  // namespace
