// The wait window on a real display.
#include <gtest/gtest.h>

#include "forms/formspp.h"
#include "forms/formspp_wait.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>

#include <cstring>
#include <string>

namespace {

// The title the wait window is expected to carry; wait_window_on_screen finds the window only by
// comparing labels with it, so any other title makes every lookup return null.
const char* const kTitle = "travail en cours ...";

// The shown window with the wait window's title, or null.
Fl_Window* wait_window_on_screen()
{
  // Walks the windows FLTK lists as shown, in FLTK's own order; a window with no label is skipped
  // rather than handed to strcmp.
  for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w))
    if (w->label() != nullptr && std::strcmp(w->label(), kTitle) == 0) return w;
  return nullptr;
}

// Every test needs a working display, and TearDown checks that no widget was left in FLTK's
// callback read queue, which the test that closes the window through its frame depends on.
class WaitWindowX : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(formspp_display_available()); }
  void TearDown() override { EXPECT_EQ(Fl::readqueue(), nullptr); }
};

TEST_F(WaitWindowX, ShownModalUnderTheMouseWithTheText)
{
  // Longer than any short-string buffer: the label must be a copy of its own.
  const char* const texts[] = {"Computing the reachable states, please wait", "100% %d done", ""};
  // The inner braces end each form's life before the outer check, so that check sees whether
  // destroying the form took its window off screen; the empty text is included to show an empty
  // label is still copied and shown.
  for (const char* text : texts) {
    {
      OFD_wait_form wait{std::string(text)};
      Fl_Window* w = wait_window_on_screen();
      ASSERT_NE(w, nullptr) << text;
      EXPECT_EQ(w, wait.window);
      EXPECT_TRUE(w->shown());
      EXPECT_EQ(w->parent(), nullptr);
      EXPECT_EQ(w->w(), 600);
      EXPECT_EQ(w->h(), 60);
      EXPECT_NE(w->modal(), 0);
      EXPECT_EQ(w->box(), FL_NO_BOX);
      int mx = -1, my = -1;
      Fl::get_mouse(mx, my);
      // The window must be placed so that the pointer lies inside its 600 by 60 area; the bounds
      // are half-open, so x + 600 is the first column outside.
      EXPECT_TRUE(mx >= w->x() && mx < w->x() + 600 && my >= w->y() && my < w->y() + 60)
          << "mouse " << mx << "," << my << " window " << w->x() << "," << w->y();

      ASSERT_EQ(w->children(), 2);
      Fl_Widget* background = w->child(0);
      EXPECT_EQ(background->box(), FL_UP_BOX);
      EXPECT_EQ(background->x(), 0);
      EXPECT_EQ(background->y(), 0);
      EXPECT_EQ(background->w(), 600);
      EXPECT_EQ(background->h(), 60);
      EXPECT_TRUE(background->label() == nullptr || background->label()[0] == '\0');

      // dynamic_cast yields null if the second child is not a forms text widget, and the ASSERT
      // then stops the test before that pointer is used.
      auto* message = dynamic_cast<Fl_FormsText*>(w->child(1));
      ASSERT_NE(message, nullptr);
      EXPECT_EQ(message, wait.message);
      EXPECT_EQ(message->x(), 10);
      EXPECT_EQ(message->y(), 10);
      EXPECT_EQ(message->w(), 580);
      EXPECT_EQ(message->h(), 40);
      EXPECT_EQ(message->box(), FL_NO_BOX);
      EXPECT_EQ(message->align(), FL_ALIGN_INSIDE);
      EXPECT_EQ(message->labelsize(), FL_NORMAL_SIZE);
      ASSERT_NE(message->label(), nullptr);
      EXPECT_STREQ(message->label(), text);
    }
    EXPECT_EQ(wait_window_on_screen(), nullptr) << text;
  }
}

// Building the wait window must not adopt the caller's open group: the wait window stays without a
// parent, the outer window stays current and childless, and a box made afterwards still lands in
// the outer window.
TEST_F(WaitWindowX, CallersOpenGroupIsLeftAlone)
{
  Fl_Window outer(200, 100);  // open: new widgets join it
  {
    OFD_wait_form wait("working");
    ASSERT_NE(wait.window, nullptr);
    EXPECT_EQ(wait.window->parent(), nullptr);
    EXPECT_EQ(Fl_Group::current(), &outer);
    EXPECT_EQ(outer.children(), 0);
    new Fl_Box(0, 0, 10, 10);
  }
  outer.end();
  EXPECT_EQ(outer.children(), 1);
  EXPECT_EQ(Fl_Group::current(), nullptr);
}

TEST_F(WaitWindowX, ClosedThroughItsFrameThenDestroyed)
{
  {
    OFD_wait_form wait("closing early");
    Fl_Window* w = wait_window_on_screen();
    ASSERT_NE(w, nullptr);
    w->do_callback();  // what the window manager's close button does
    EXPECT_FALSE(w->shown());
    // Closing through the frame must not leave the window sitting in the read queue.
    EXPECT_EQ(Fl::readqueue(), nullptr);
    // Lets FLTK handle pending work before the list of shown windows is searched again.
    Fl::check();
    EXPECT_EQ(wait_window_on_screen(), nullptr);
  }
  EXPECT_EQ(wait_window_on_screen(), nullptr);
  // The dialogs still work afterwards.
  OFD_wait_form again("again");
  EXPECT_NE(wait_window_on_screen(), nullptr);
}

}  // namespace
