// The drawing sheet's exact FLTK calls, read through a recording graphics
// driver made the current drawing surface (no display needed).
#include "forms/sheet.h"

#include <gtest/gtest.h>

#include <FL/Fl_Device.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The format attribute lets the compiler check each call's arguments against its format.
std::string text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string text(const char* format, ...)
{
  // The 200-byte buffer is enough for any recorded call; vsnprintf cuts anything longer.
  char buf[200];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// Writes each drawing call as one line of text; draws nothing.
class recording_driver : public Fl_Graphics_Driver {
 public:
  // Calls in the order they were made, which the tests compare as whole lists.
  std::vector<std::string> calls;

  void push_clip(int x, int y, int w, int h) override
  {
    calls.push_back(text("push_clip %d %d %d %d", x, y, w, h));
  }
  void pop_clip() override { calls.push_back("pop_clip"); }
  // Every area counts as visible, so no drawing is skipped.
  int not_clipped(int, int, int, int) override { return 1; }
  // Returning 0 with the box unchanged reports that no clipping applies.
  int clip_box(int x, int y, int w, int h, int& X, int& Y, int& W, int& H) override
  {
    X = x, Y = y, W = w, H = h;
    return 0;
  }
  void color(Fl_Color c) override
  {
    // The base class keeps the current colour, so fl_color() can read it back after drawing.
    Fl_Graphics_Driver::color(c);
    calls.push_back(text("color %u", c));
  }
  void line_style(int style, int width, char* dashes) override
  {
    // Only the presence of a dash pattern is recorded, not its contents.
    calls.push_back(text("line_style %d %d %s", style, width, dashes ? "dashes" : "none"));
  }
  void line(int x, int y, int x1, int y1) override
  {
    calls.push_back(text("line %d %d %d %d", x, y, x1, y1));
  }
  void rect(int x, int y, int w, int h) override
  {
    calls.push_back(text("rect %d %d %d %d", x, y, w, h));
  }
  void rectf(int x, int y, int w, int h) override
  {
    calls.push_back(text("rectf %d %d %d %d", x, y, w, h));
  }
  void arc(int x, int y, int w, int h, double a1, double a2) override
  {
    calls.push_back(text("arc %d %d %d %d %.2f %.2f", x, y, w, h, a1, a2));
  }
  void pie(int x, int y, int w, int h, double a1, double a2) override
  {
    calls.push_back(text("pie %d %d %d %d %.2f %.2f", x, y, w, h, a1, a2));
  }
  void font(Fl_Font f, Fl_Fontsize s) override
  {
    // The base class keeps the current font and size for later width and height queries.
    Fl_Graphics_Driver::font(f, s);
    calls.push_back(text("font %d %d", f, s));
  }
  void draw(const char* str, int n, int x, int y) override
  {
    calls.push_back(text("draw '%.*s' %d %d", n, str, x, y));
  }
  // Fixed metrics make text positions predictable: 7 pixels per character, line height 12, descent
  // 3.
  double width(const char*, int n) override { return 7.0 * n; }
  double width(unsigned int) override { return 7.0; }
  // One line centred in a 30-pixel box at y 20 lands on baseline 20 + (30 - 12) / 2 + 12 - 3 = 38,
  // the value the text test expects.
  int height() override { return 12; }
  int descent() override { return 3; }
  // Symbols are polygons; one line each is enough.
  void begin_polygon() override { calls.push_back("polygon"); }
  void begin_complex_polygon() override { calls.push_back("polygon"); }
  void begin_line() override { calls.push_back("polyline"); }
  void begin_loop() override { calls.push_back("loop"); }
  // Vertices are dropped; only the start of each shape is recorded.
  void vertex(double, double) override {}
  void transformed_vertex(double, double) override {}
  void gap() override {}
  void end_polygon() override {}
  void end_complex_polygon() override {}
  void end_line() override {}
  void end_loop() override {}
};

// Exists only to build a drawing surface around the recording driver.
class recording_surface : public Fl_Surface_Device {
 public:
  explicit recording_surface(Fl_Graphics_Driver* d) : Fl_Surface_Device(d) {}
};

// The calls that one drawing makes, the sheet's rectangle set by `set_up`.
std::vector<std::string> record(const std::function<void(OFL_vision_sheet&)>& set_up,
                                const std::function<void(OFL_vision_sheet&)>& draw,
                                Fl_Color* colour_after = nullptr)
{
  // Driver and surface are locals, so the previous surface must be made current again before they
  // are destroyed; the colour is read while the recording surface is still current.
  recording_driver driver;
  recording_surface surface(&driver);
  Fl_Surface_Device* previous = Fl_Surface_Device::surface();
  surface.set_current();
  OFL_vision_sheet sheet;
  set_up(sheet);
  draw(sheet);
  if (colour_after != nullptr) *colour_after = fl_color();
  previous->set_current();
  return driver.calls;
}

using Calls = std::vector<std::string>;

struct drawing_case {
  const char* name;
  std::function<void(OFL_vision_sheet&)> draw;
  Calls body;  // the calls without the clip frame
  // The value of fl_color() after the drawing, showing which colour each operation leaves set.
  Fl_Color colour_after;
};

const double kPi = 3.141592653589793;

std::vector<drawing_case> drawing_cases()
{
  // Each body starts with the operation's colour; rectbound and circbound fill in that colour and
  // then outline in the sheet's colour 56, while arrowbound draws only the wedge and leaves 56
  // set.
  return {
      {"line",
       [](OFL_vision_sheet& s) { s.ofl_line(1, 2, 3, 4, 9); },
       {"color 9", "line 1 2 3 4"},
       9},
      {"dash_line",
       [](OFL_vision_sheet& s) { s.ofl_dash_line(1, 2, 3, 4, 9); },
       {"color 9", "line_style 1 0 none", "line 1 2 3 4", "line_style 0 0 none"},
       9},
      {"break_line_right",
       [](OFL_vision_sheet& s) { s.ofl_break_line(0, 0, 8, 0, 9); },
       {"color 9", "line 0 0 2 4", "line 2 4 6 -4", "line 6 -4 8 0"},
       9},
      {"break_line_left",
       [](OFL_vision_sheet& s) { s.ofl_break_line(0, 0, -8, 0, 9); },
       {"color 9", "line 0 0 -2 -4", "line -2 -4 -6 4", "line -6 4 -8 0"},
       9},
      // -6 / 4 truncates to -1, not -2
      {"break_line_truncates",
       [](OFL_vision_sheet& s) { s.ofl_break_line(0, 0, 3, 0, 9); },
       {"color 9", "line 0 0 0 1", "line 0 1 2 -1", "line 2 -1 3 0"},
       9},
      {"rect",
       [](OFL_vision_sheet& s) { s.ofl_rect(1, 2, 3, 4, 5); },
       {"color 5", "rect 1 2 3 4"},
       5},
      {"rectf",
       [](OFL_vision_sheet& s) { s.ofl_rectf(1, 2, 3, 4, 5); },
       {"color 5", "rectf 1 2 3 4"},
       5},
      {"circ",
       [](OFL_vision_sheet& s) { s.ofl_circ(1, 2, 10, 5); },
       {"color 5", "arc 1 2 10 10 0.00 360.00"},
       5},
      {"circf",
       [](OFL_vision_sheet& s) { s.ofl_circf(1, 2, 10, 5); },
       {"color 5", "pie 1 2 10 10 0.00 360.00"},
       5},
      {"rectbound",
       [](OFL_vision_sheet& s) { s.ofl_rectbound(1, 2, 3, 4, 5); },
       {"color 5", "rectf 1 2 3 4", "color 56", "rect 1 2 3 4"},
       56},
      {"circbound",
       [](OFL_vision_sheet& s) { s.ofl_circbound(1, 2, 10, 5); },
       {"color 5", "pie 1 2 10 10 0.00 360.00", "color 56", "arc 1 2 10 10 0.00 360.00"},
       56},
      // a = atan2(4, 3) = 53.13 degrees; the wedge is 160 - a .. 200 - a
      {"arrowbound",
       [](OFL_vision_sheet& s) { s.ofl_arrowbound(0, 0, 3, 4, 5); },
       {"color 5", "pie 3 4 10 10 106.87 146.87", "color 56"},
       56},
      // pointing left: a = 180, the wedge -20 .. 20 around 0
      {"arrowbound_left",
       [](OFL_vision_sheet& s) { s.ofl_arrowbound(10, 0, 0, 0, 5); },
       {"color 5", "pie 0 0 20 20 -20.00 20.00", "color 56"},
       56},
      // 5 cos 30 = 4.33 -> 4, 5 sin 30 = 2.5 -> 2
      {"arrow_right",
       [](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(0, 0, 10, 0, 5, kPi / 6, 7); },
       {"color 7", "line 6 -2 10 0", "line 6 2 10 0", "line 0 0 10 0"},
       7},
      {"arrow_left",
       [](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(10, 0, 0, 0, 5, kPi / 6, 7); },
       {"color 7", "line 4 -2 0 0", "line 4 2 0 0", "line 10 0 0 0"},
       7},
      {"arrow_down",
       [](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(0, 0, 0, 10, 5, kPi / 6, 7); },
       {"color 7", "line -2 6 0 10", "line 2 6 0 10", "line 0 0 0 10"},
       7},
      {"arrow_up",
       [](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(0, 10, 0, 0, 5, kPi / 6, 7); },
       {"color 7", "line -2 4 0 0", "line 2 4 0 0", "line 0 10 0 0"},
       7},
      // zero length: the head of an upward line
      {"arrow_point",
       [](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(5, 5, 5, 5, 5, kPi / 6, 7); },
       {"color 7", "line 3 9 5 5", "line 7 9 5 5", "line 5 5 5 5"},
       7},
      // t = 45 degrees: 10 cos 15 = 9.66 -> 9, 10 sin 15 = 2.59 -> 2
      {"arrow_diagonal",
       [](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(0, 0, 10, 10, 10, kPi / 6, 7); },
       {"color 7", "line 1 8 10 10", "line 8 1 10 10", "line 0 0 10 10"},
       7},
      {"arrow_diagonal_back",
       [](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(10, 10, 0, 0, 10, kPi / 6, 7); },
       {"color 7", "line 9 2 0 0", "line 2 9 0 0", "line 10 10 0 0"},
       7},
      // t = -45 degrees: 10 sin -75 = -9.66 truncates to -9
      {"arrow_diagonal_up",
       [](OFL_vision_sheet& s) { s.ofl_drw_arrow_line(0, 0, 10, -10, 10, kPi / 6, 7); },
       {"color 7", "line 8 -1 10 -10", "line 1 -8 10 -10", "line 0 0 10 -10"},
       7},
  };
}

// A clip frame appears only for a rectangle with positive width and height; zero or negative
// sizes, a new sheet, and a resize back to a negative height all draw without one.
TEST(VisionSheet, DrawsWithoutClipUntilARectangleIsInForce)
{
  struct clip_case {
    const char* name;
    std::function<void(OFL_vision_sheet&)> set_up;
    const char* push;  // null: no clip frame
  };
  const clip_case clips[] = {
      {"new sheet", [](OFL_vision_sheet&) {}, nullptr},
      {"zero width", [](OFL_vision_sheet& s) { s.define(1, 2, 0, 40, 3); }, nullptr},
      {"zero height", [](OFL_vision_sheet& s) { s.define(1, 2, 30, 0, 3); }, nullptr},
      {"negative width", [](OFL_vision_sheet& s) { s.define(1, 2, -5, 40, 3); }, nullptr},
      {"defined", [](OFL_vision_sheet& s) { s.define(1, 2, 30, 40, 3); }, "push_clip 1 2 30 40"},
      {"resized", [](OFL_vision_sheet& s) { s.resize(-4, 6, 8, 9); }, "push_clip -4 6 8 9"},
      {"resized back to none",
       [](OFL_vision_sheet& s) {
         s.define(1, 2, 30, 40, 3);
         s.resize(1, 2, 30, -1);
       },
       nullptr},
  };
  // Every drawing case runs under every clip case; with a rectangle, push_clip is added at the
  // front of the expected calls and pop_clip at the end.
  for (const clip_case& clip : clips) {
    for (const drawing_case& c : drawing_cases()) {
      Calls expected = c.body;
      if (clip.push != nullptr) {
        expected.insert(expected.begin(), clip.push);
        expected.push_back("pop_clip");
      }
      Fl_Color after = 0;
      EXPECT_EQ(record(clip.set_up, c.draw, &after), expected) << clip.name << ", " << c.name;
      EXPECT_EQ(after, c.colour_after) << clip.name << ", " << c.name;
    }
  }
}

TEST(VisionSheet, DefineKeepsItsColourAndNoOperationReadsIt)
{
  OFL_vision_sheet s;
  // A new sheet's colour is 56; define replaces it with 9, and resize keeps it.
  EXPECT_EQ(s.colour, 56);
  s.define(1, 2, 3, 4, 9);
  s.resize(5, 6, 7, 8);
  EXPECT_EQ(s.colour, 9);
  // The colour 200 given to define must appear in no call; the line uses its own colour 4.
  EXPECT_EQ(record([](OFL_vision_sheet& x) { x.define(0, 0, 5, 5, 200); },
                   [](OFL_vision_sheet& x) { x.ofl_line(0, 0, 1, 1, 4); }),
            (Calls{"push_clip 0 0 5 5", "color 4", "line 0 0 1 1", "pop_clip"}));
}

TEST(VisionSheet, TextSetsTheFontBeforeTheColourInBothArgumentOrders)
{
  const unsigned align = FL_ALIGN_LEFT | FL_ALIGN_INSIDE;
  const auto clip = [](OFL_vision_sheet& s) { s.define(0, 0, 200, 100, 0); };
  char hi[] = "Hi";
  // size 14, font 4 in the order of each operation
  const Calls by_text = record(
      clip, [&](OFL_vision_sheet& s) { s.ofl_drw_text(align, 10, 20, 100, 30, 3, 14, 4, hi); });
  // The two operations take size and font in opposite orders, so the arguments are swapped here;
  // both must give "font 4 14" before "color 3".
  const Calls by_string = record(clip, [&](OFL_vision_sheet& s) {
    s.ofl_drw_String(align, 10, 20, 100, 30, 3, 4, 14, std::string("Hi"));
  });
  ASSERT_EQ(by_text.size(), 5u);
  EXPECT_EQ(by_text[0], "push_clip 0 0 200 100");
  EXPECT_EQ(by_text[1], "font 4 14");
  EXPECT_EQ(by_text[2], "color 3");
  // left aligned at the box's left edge, one line centred in its height
  EXPECT_EQ(by_text[3], "draw 'Hi' 10 38");
  EXPECT_EQ(by_text[4], "pop_clip");
  // Both operations must produce exactly the same calls.
  EXPECT_EQ(by_string, by_text);
}

TEST(VisionSheet, TextDrawsSymbolCodesAsSymbols)
{
  const auto none = [](OFL_vision_sheet&) {};
  // In FLTK text, "@" starts a symbol name, so this is drawn as a symbol made of polygons, not as
  // characters.
  char arrow[] = "@->";
  const Calls calls = record(none, [&](OFL_vision_sheet& s) {
    s.ofl_drw_text(FL_ALIGN_CENTER, 0, 0, 40, 40, 1, 14, 0, arrow);
  });
  // No recorded call may carry the raw symbol text, which shows it was not drawn as characters.
  for (const std::string& c : calls) {
    EXPECT_EQ(c.find('@'), std::string::npos) << c;
    EXPECT_EQ(c.find("->"), std::string::npos) << c;
  }
  EXPECT_NE(std::find(calls.begin(), calls.end(), "polygon"), calls.end());
}

}  // namespace
