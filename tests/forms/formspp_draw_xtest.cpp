// The colour drawing wrappers, drawn into an offscreen surface and read back.
#include <gtest/gtest.h>  // before Xlib, whose macros clash with it

#include "forms/formspp.h"
#include "forms/formspp_draw.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The window and the offscreen surface share this size, and has() indexes rgb with W, so a change
// here must keep both in step.
const int W = 40, H = 40;

// The pixels read back from one drawing, plus the current colour that the drawing call left
// behind.
struct drawing {
  std::vector<unsigned char> rgb;  // W x H, three bytes a pixel
  Fl_Color colour_after = 0;       // FLTK's current colour after the call

  // Compares pixel (x, y) with colour c as FLTK maps it to RGB; each channel may be off by up to
  // 47 and still match.
  bool has(int x, int y, Fl_Color c) const
  {
    uchar r, g, b;
    Fl::get_color(c, r, g, b);
    // Rows of W pixels, three bytes each: (2, 1) starts at byte 3 · (1 · 40 + 2) = 126, so x and y
    // must stay inside W × H.
    const unsigned char* p = &rgb[3 * (y * W + x)];
    return std::abs(p[0] - r) < 48 && std::abs(p[1] - g) < 48 && std::abs(p[2] - b) < 48;
  }
};

class DrawingX : public testing::Test {
 protected:
  // The test stops here without a display; otherwise the window's group is closed, the window is
  // shown, and pending events are handled before any drawing.
  void SetUp() override
  {
    ASSERT_TRUE(formspp_display_available());
    window_.end();
    window_.show();
    Fl::check();
  }
  void TearDown() override { window_.hide(); }

  // Draws on white with the current colour set to yellow beforehand.
  drawing draw(const std::function<void()>& f)
  {
    // Fills white and sets yellow before calling f; because of that, colour_after shows whether
    // the wrapper left its own colour current.
    drawing d;
    Fl_Offscreen off = fl_create_offscreen(W, H);
    fl_begin_offscreen(off);
    fl_color(FL_WHITE);
    fl_rectf(0, 0, W, H);
    fl_color(FL_YELLOW);
    f();
    d.colour_after = fl_color();
    // The image is read while the offscreen is still the drawing target; with a null buffer FLTK
    // allocates it with new[], hence the copy and delete[].
    uchar* rgb = fl_read_image(nullptr, 0, 0, W, H);
    fl_end_offscreen();
    fl_delete_offscreen(off);
    d.rgb.assign(rgb, rgb + 3 * W * H);
    delete[] rgb;
    return d;
  }

  // Constructing the window makes it the current group, which is why SetUp calls end() first.
  Fl_Window window_{W, H};
};

using points = std::vector<std::pair<int, int>>;

// What one drawing must show: fill colour at some points, outline colour at others (skipped when
// FL_WHITE), white where nothing may be drawn, and the colour left current.
struct shape_case {
  const char* what;
  std::function<void()> draw;
  Fl_Color fill;
  points filled;
  Fl_Color outline;  // FL_WHITE: no outline checked
  points outlined;
  points untouched;  // still white
  Fl_Color colour_after;
};

// Each point failure reports the case and the coordinates; the colour check runs even when pixel
// checks fail.
void check(const shape_case& c, const drawing& d)
{
  for (const auto& p : c.filled)
    EXPECT_TRUE(d.has(p.first, p.second, c.fill))
        << c.what << " fill at " << p.first << "," << p.second;
  for (const auto& p : c.outlined)
    EXPECT_TRUE(d.has(p.first, p.second, c.outline))
        << c.what << " outline at " << p.first << "," << p.second;
  for (const auto& p : c.untouched)
    EXPECT_TRUE(d.has(p.first, p.second, FL_WHITE))
        << c.what << " outside at " << p.first << "," << p.second;
  EXPECT_EQ(d.colour_after, c.colour_after) << c.what;
}

// Ellipse in the box (5, 10, 30, 20); circle of diameter 20 from (10, 5).
const points kInEllipse = {{20, 20}, {8, 20}, {32, 20}, {20, 12}, {20, 28}};
// The ellipse is centred at (20, 20) with half-axes 15 and 10, and the circle is centred at (20,
// 15) with radius 10; (6, 11) gives (14/15)² + (9/10)² ≈ 1.68 > 1, so it lies outside.
const points kOutEllipse = {{6, 11}, {34, 29}, {20, 8}, {20, 31}, {3, 20}};
const points kInCircle = {{20, 15}, {12, 15}, {28, 15}, {20, 7}, {20, 23}};
const points kOutCircle = {{20, 27}, {11, 6}, {31, 15}, {8, 15}, {20, 3}};

TEST_F(DrawingX, FilledShapesAndLines)
{
  // These pointer types select the overloads that take references, so those overloads are tested
  // as well.
  void (*line_by_reference)(int, int, int, int, unsigned int&) = fl_line;
  void (*rectbound_by_reference)(int&, int&, int&, int&, unsigned int&) = fl_rectbound;
  // After fl_rectbound, black stays current; every other wrapper leaves its own drawing colour
  // current, never the yellow set before.
  const shape_case cases[] = {
      {"fl_ovalf, unsigned colour",
       [] { fl_ovalf(5, 10, 30, 20, FL_RED); },
       FL_RED,
       kInEllipse,
       FL_WHITE,
       {},
       kOutEllipse,
       FL_RED},
      {"fl_ovalf, int colour",
       [] { fl_ovalf(5, 10, 30, 20, int(FL_BLUE)); },
       FL_BLUE,
       kInEllipse,
       FL_WHITE,
       {},
       kOutEllipse,
       FL_BLUE},
      {"fl_circf, unsigned colour",
       [] { fl_circf(10, 5, 20, FL_GREEN); },
       FL_GREEN,
       kInCircle,
       FL_WHITE,
       {},
       kOutCircle,
       FL_GREEN},
      {"fl_circf, int colour",
       [] { fl_circf(10, 5, 20, int(FL_RED)); },
       FL_RED,
       kInCircle,
       FL_WHITE,
       {},
       kOutCircle,
       FL_RED},
      {"fl_rectbound",
       [] { fl_rectbound(5, 5, 20, 10, int(FL_RED)); },
       FL_RED,
       {{15, 10}, {7, 7}, {22, 12}},
       FL_BLACK,
       {{5, 5}, {24, 14}, {15, 5}, {15, 14}, {5, 10}, {24, 10}},
       {{26, 10}, {15, 16}, {3, 3}, {15, 3}},
       FL_BLACK},
      {"fl_rectbound, references",
       [rectbound_by_reference] {
         int x = 5, y = 5, w = 20, h = 10;
         unsigned int colour = FL_BLUE;
         rectbound_by_reference(x, y, w, h, colour);
         // 5 + 5 + 20 + 10 = 40 holds only if the reference overload wrote nothing back into its
         // arguments.
         EXPECT_EQ(x + y + w + h, 40);  // nothing written back
         EXPECT_EQ(colour, FL_BLUE);
       },
       FL_BLUE,
       {{15, 10}},
       FL_BLACK,
       {{5, 5}, {24, 14}},
       {{26, 10}},
       FL_BLACK},
      {"fl_line",
       [] { fl_line(2, 20, 37, 20, FL_BLUE); },
       FL_BLUE,
       {{2, 20}, {20, 20}, {36, 20}},
       FL_WHITE,
       {},
       {{20, 22}, {20, 18}, {0, 20}, {39, 20}},
       FL_BLUE},
      {"fl_line, reference colour",
       [line_by_reference] {
         unsigned int colour = FL_GREEN;
         line_by_reference(20, 2, 20, 37, colour);
       },
       FL_GREEN,
       {{20, 2}, {20, 20}, {20, 36}},
       FL_WHITE,
       {},
       {{22, 20}, {18, 20}, {20, 0}},
       FL_GREEN},
  };
  // Each case gets a fresh white offscreen, so no drawing carries over into the next.
  for (const shape_case& c : cases) check(c, draw(c.draw));
}

}  // namespace
