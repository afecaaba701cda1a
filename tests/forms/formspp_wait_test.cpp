// The wait window without a display: nothing is made, nothing is written,
// and the work around it goes on.
#include <gtest/gtest.h>

#include "forms/formspp.h"
#include "forms/formspp_wait.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdlib>

namespace {

const bool display_removed = (setenv("DISPLAY", "", 1), true);

TEST(WaitWindowNoDisplay, MakesNothingAndWritesNothing)
{
  ASSERT_TRUE(display_removed);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  for (const char* text : {"Computing", "", "100% %s"}) {
    OFD_wait_form wait(text);
    EXPECT_EQ(wait.window, nullptr);
    EXPECT_EQ(wait.message, nullptr);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(fl_display, nullptr);  // FLTK never opened a display
  EXPECT_EQ(Fl::first_window(), nullptr);
}

}  // namespace
