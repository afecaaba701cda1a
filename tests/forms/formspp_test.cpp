// The dialog layer without a display: texts go to standard error unchanged,
// questions and inputs answer their defaults, FLTK is never reached.
#include "forms/formspp.h"
#include "forms/formspp_widgets.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Whatever the caller's environment, these tests are about the missing display.
const bool display_removed = (setenv("DISPLAY", "", 1), true);

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Texts with format directives, an empty string and embedded line ends; each must come through
// byte for byte, for example "%d %s %n %%" exactly as written.
const char* const kTexts[] = {
    "Usage : trellex <filename> [-vormel] [-oc] [-doc]",
    "%d %s %n %%",  // never read as a format
    "",
    "two\nlines\n",
    "ERROR IN SORTING EQUATIONS ... ",
};

TEST(FormsNoDisplay, NoDisplayIsDetected)
{
  // Reading display_removed keeps it used; its initialiser emptied DISPLAY during static
  // initialisation.
  ASSERT_TRUE(display_removed);
  EXPECT_FALSE(formspp_display_available());
}

TEST(FormsNoDisplay, MessagesGoToStandardErrorUnchanged)
{
  using Show = void (*)(const std::string&);
  struct Case {
    const char* name;
    Show show;
  };
  // fl_show_Sbigmessages takes an extra width, so a captureless lambda adapts it to the
  // one-argument pointer type.
  const Case cases[] = {
      {"fl_show_Smessages", fl_show_Smessages},
      {"fl_show_Salert", fl_show_Salert},
      {"fl_show_Sbigmessages", [](const std::string& t) { fl_show_Sbigmessages(t, 60); }},
  };
  for (const Case& c : cases) {
    for (const char* text : kTexts) {
      std::vector<std::string> seen;
      // A fresh recorder for each call, so seen holds only that call's text.
      formspp_record_messages(&seen);
      CaptureStdout();
      CaptureStderr();
      c.show(text);
      std::string err = GetCapturedStderr();
      std::string out = GetCapturedStdout();
      // The recorder is cleared before any ASSERT can return and destroy seen while it is still
      // registered.
      formspp_record_messages(nullptr);
      // Exactly one line end is added, even to the empty text and to one that already ends in a
      // line end.
      EXPECT_EQ(err, std::string(text) + "\n") << c.name;
      EXPECT_EQ(out, "") << c.name;
      ASSERT_EQ(seen.size(), 1u) << c.name;
      EXPECT_EQ(seen[0], text) << c.name;
    }
  }
}

TEST(FormsNoDisplay, QuestionAndInputsAnswerTheirDefaults)
{
  std::vector<std::string> seen;
  formspp_record_messages(&seen);
  CaptureStderr();
  // Without a display the question answers 0 even though it is given 1, the input answers ""
  // rather than its default, and the numeric inputs return the value passed; only the question is
  // recorded, and nothing reaches standard error.
  EXPECT_EQ(fl_show_Squestion("Overwrite %s?", 1), 0);
  EXPECT_EQ(fl_show_Sinput("name %d", "default"), "");
  EXPECT_EQ(fl_show_int("count %s", 7), 7);
  // The smallest int, written as an expression because 2147483648 does not fit in an int literal.
  EXPECT_EQ(fl_show_int("count", -2147483647 - 1), -2147483647 - 1);
  EXPECT_DOUBLE_EQ(fl_show_double("ratio", 0.25), 0.25);
  EXPECT_DOUBLE_EQ(fl_show_double(std::string("ratio %f"), 1e300), 1e300);
  std::string err = GetCapturedStderr();
  formspp_record_messages(nullptr);
  EXPECT_EQ(err, "");
  EXPECT_EQ(seen, std::vector<std::string>{"Overwrite %s?"});
}

// Once cleared, messages still reach standard error but are no longer appended to the old vector.
TEST(FormsNoDisplay, RecorderStopsWhenCleared)
{
  std::vector<std::string> seen;
  formspp_record_messages(&seen);
  formspp_record_messages(nullptr);
  CaptureStderr();
  fl_show_Smessages("after");
  EXPECT_EQ(GetCapturedStderr(), "after\n");
  EXPECT_TRUE(seen.empty());
}

// Widgets can be built and filled without a display.
TEST(FormsWidgets, LabelIsCutOnlyWithinTheText)
{
  struct Case {
    int length;
    const char* label;
  };
  // The text has 10 characters: a length of −1 or of 10 or more keeps it whole, 0 gives "", and 3
  // keeps "pag".
  const Case cases[] = {
      {-1, "page 1 / 3"}, {10, "page 1 / 3"}, {11, "page 1 / 3"}, {1000, "page 1 / 3"}, {0, ""},
      {3, "pag"},         {9, "page 1 / "},
  };
  Fl_Box box(0, 0, 10, 10);
  for (const Case& c : cases) {
    std::string text = "page 1 / 3";
    fl_set_object_Slabel(&box, text, c.length);
    // Changing the source after the call proves the label was copied.
    text[0] = 'X';  // the widget keeps its own copy
    EXPECT_STREQ(box.label(), c.label) << "length " << c.length;
  }
}

TEST(FormsWidgets, InputKeepsItsOwnCopy)
{
  Fl_Input input(0, 0, 100, 20);
  std::string text = "12";
  fl_set_Sinput(&input, text);
  text = "99";
  EXPECT_STREQ(input.value(), "12");
  fl_set_Sinput(&input, "");
  EXPECT_STREQ(input.value(), "");
}

TEST(FormsWidgets, TextJoinsTheCurrentGroup)
{
  Fl_Group group(0, 0, 200, 100);
  std::string text = "Inputs";
  // Created while the group is current, so the group adopts it; the label is copied from text.
  Fl_Widget* w = fl_add_Stext(FL_DOWN_BOX, 10, 20, 80, 15, text);
  group.end();
  text = "changed";
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parent(), &group);
  EXPECT_STREQ(w->label(), "Inputs");
  EXPECT_EQ(w->box(), FL_DOWN_BOX);
  // The text wrapper sets left alignment on the widget.
  EXPECT_EQ(w->align(), FL_ALIGN_LEFT);
  EXPECT_EQ(w->x(), 10);
  EXPECT_EQ(w->y(), 20);
  EXPECT_EQ(w->w(), 80);
  EXPECT_EQ(w->h(), 15);
  // Outside a group the widget has no parent and is the caller's.
  std::unique_ptr<Fl_Widget> alone(fl_add_Stext(FL_NO_BOX, 0, 0, 5, 5, "x"));
  EXPECT_EQ(alone->parent(), nullptr);
}

}  // namespace
