// A display that is named but cannot be opened: FLTK would end the process,
// so the dialogs must fall back to standard error as with no display at all.
#include "forms/formspp.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const bool display_named = (setenv("DISPLAY", ":9876", 1), true);

TEST(FormsUnreachableDisplay, FallsBackToStandardError)
{
  ASSERT_TRUE(display_named);
  testing::internal::CaptureStderr();
  fl_show_Smessages("no %s here");
  fl_show_Sbigmessages("two\nlines", 60);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "no %s here\ntwo\nlines\n");
  EXPECT_FALSE(formspp_display_available());
  EXPECT_EQ(fl_show_Squestion("sure?"), 0);
  EXPECT_EQ(fl_show_int("n", 3), 3);
}

}  // namespace
