// The drawing sheet's clipping, seen in the pixels of an offscreen drawing.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it

#include "forms/formspp.h"
#include "forms/sheet.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <functional>

namespace {

const int kSize = 60;

// The dark pixels of a white 60 x 60 offscreen after `draw`, and the box
// that holds them.
struct dark_area {
  int count = 0;
  int x0 = kSize, y0 = kSize, x1 = -1, y1 = -1;  // inclusive bounds
};

dark_area draw_and_read(const std::function<void()>& draw)
{
  Fl_Window win(kSize, kSize);
  win.end();
  win.show();
  Fl::check();
  Fl_Offscreen off = fl_create_offscreen(kSize, kSize);
  fl_begin_offscreen(off);
  fl_color(FL_WHITE);
  fl_rectf(0, 0, kSize, kSize);
  draw();
  uchar* rgb = fl_read_image(nullptr, 0, 0, kSize, kSize);
  fl_end_offscreen();
  fl_delete_offscreen(off);
  win.hide();
  dark_area a;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const uchar* p = rgb + 3 * (y * kSize + x);
      if (p[0] >= 128 || p[1] >= 128 || p[2] >= 128) continue;
      ++a.count;
      a.x0 = std::min(a.x0, x), a.y0 = std::min(a.y0, y);
      a.x1 = std::max(a.x1, x), a.y1 = std::max(a.y1, y);
    }
  delete[] rgb;
  return a;
}

class SheetX : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(formspp_display_available()); }
};

TEST_F(SheetX, DrawingsAreCutAtTheRectangleInForce)
{
  struct clip_case {
    int x, y, w, h;
    int count, x0, y0, x1, y1;  // of a filled rectangle over the whole offscreen
  };
  const clip_case cases[] = {
      {10, 15, 20, 25, 500, 10, 15, 29, 39},
      {0, 0, 0, 0, 3600, 0, 0, 59, 59},       // not in force
      {10, 15, -20, 25, 3600, 0, 0, 59, 59},  // not in force
      {50, 50, 30, 30, 100, 50, 50, 59, 59},  // partly outside the offscreen
  };
  for (const clip_case& c : cases) {
    OFL_vision_sheet sheet;
    sheet.define(c.x, c.y, c.w, c.h, 0);
    const dark_area a = draw_and_read([&] { sheet.ofl_rectf(0, 0, kSize, kSize, FL_BLACK); });
    EXPECT_EQ(a.count, c.count) << c.x << "," << c.y << "," << c.w << "," << c.h;
    EXPECT_EQ(a.x0, c.x0);
    EXPECT_EQ(a.y0, c.y0);
    EXPECT_EQ(a.x1, c.x1);
    EXPECT_EQ(a.y1, c.y1);
  }
}

TEST_F(SheetX, LineAcrossTheRectangleKeepsItsInsidePart)
{
  OFL_vision_sheet sheet;
  sheet.define(10, 10, 20, 40, 0);
  const dark_area a = draw_and_read([&] { sheet.ofl_line(0, 30, 59, 30, FL_BLACK); });
  EXPECT_EQ(a.count, 20);
  EXPECT_EQ(a.x0, 10);
  EXPECT_EQ(a.x1, 29);
  EXPECT_EQ(a.y0, 30);
  EXPECT_EQ(a.y1, 30);
}

TEST_F(SheetX, ClipIsGoneAfterTheCall)
{
  OFL_vision_sheet sheet;
  sheet.define(10, 10, 5, 5, 0);
  const dark_area a = draw_and_read([&] {
    sheet.ofl_rectbound(0, 0, kSize, kSize, FL_BLACK);
    fl_color(FL_BLACK);
    fl_rectf(0, 0, kSize, kSize);
  });
  EXPECT_EQ(a.count, kSize * kSize);
}

TEST_F(SheetX, CircleFitsTheSquareAtItsCorner)
{
  OFL_vision_sheet sheet;
  for (auto draw : {&OFL_vision_sheet::ofl_circ, &OFL_vision_sheet::ofl_circf}) {
    const dark_area a = draw_and_read([&] { (sheet.*draw)(12, 20, 30, FL_BLACK); });
    EXPECT_EQ(a.x0, 12);
    EXPECT_EQ(a.y0, 20);
    EXPECT_GE(a.x1, 12 + 30 - 2);
    EXPECT_LE(a.x1, 12 + 30 - 1);
    EXPECT_GE(a.y1, 20 + 30 - 2);
    EXPECT_LE(a.y1, 20 + 30 - 1);
    // a circle, not its square: the corners stay white
    EXPECT_LT(a.count, 30 * 30 * 85 / 100);
  }
}

}  // namespace
