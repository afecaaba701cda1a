/*
 * Draws lines, shapes, arrows and text on FLTK's current surface. Every operation brackets its
 * strokes between begin and end, which push and pop the clip rectangle whenever clipping() finds
 * it non-empty. define and resize only store that rectangle as two corners.
 */
#include "forms/sheet.h"

#include "util/Stringpp.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

#include <cmath>

namespace {

const unsigned int kOutline = 56;  // FLTK's black

// A product of a length with a sine or cosine, truncated toward zero.
int trunc_int(double v)
{
  return static_cast<int>(v);
}

}  // namespace

OFL_vision_sheet::OFL_vision_sheet()
    : clip_x0(0), clip_y0(0), clip_x1(0), clip_y1(0), colour(static_cast<int>(kOutline))
{
}

void OFL_vision_sheet::define(int x, int y, int w, int h, int c)
{
  resize(x, y, w, h);
  colour = c;
}

void OFL_vision_sheet::resize(int x, int y, int w, int h)
{
  clip_x0 = x;
  clip_y0 = y;
  // The rectangle is stored as opposite corners: (10, 20, 100, 50) gives clip_x1 110 and clip_y1
  // 70.
  clip_x1 = x + w;
  clip_y1 = y + h;
}

bool OFL_vision_sheet::clipping() const
{
  return clip_x1 > clip_x0 && clip_y1 > clip_y0;
}

void OFL_vision_sheet::begin(unsigned int c) const
{
  if (clipping()) fl_push_clip(clip_x0, clip_y0, clip_x1 - clip_x0, clip_y1 - clip_y0);
  fl_color(static_cast<Fl_Color>(c));
}

void OFL_vision_sheet::end() const
{
  // Repeats begin's test, so each push is matched by exactly one pop.
  if (clipping()) fl_pop_clip();
}

void OFL_vision_sheet::ofl_line(int x1, int y1, int x2, int y2, int c)
{
  begin(static_cast<unsigned int>(c));
  fl_line(x1, y1, x2, y2);
  end();
}

void OFL_vision_sheet::ofl_dash_line(int x1, int y1, int x2, int y2, int c)
{
  begin(static_cast<unsigned int>(c));
  fl_line_style(FL_DASH, 0, nullptr);
  fl_line(x1, y1, x2, y2);
  // Restored so that later strokes on the surface are not dashed.
  fl_line_style(FL_SOLID, 0, nullptr);
  end();
}

void OFL_vision_sheet::ofl_break_line(int x1, int y1, int x2, int y2, int c)
{
  // P: a quarter along, pushed sideways by half the length; Q: three
  // quarters along, pushed the other way.
  const int px = (3 * x1 + x2 + 2 * (y1 - y2)) / 4;
  // Division truncates toward zero. From (0, 0) to (8, 0), P is (2, 4) and Q is (6, -4), so the
  // strokes go up, cross the line going down, and come back.
  const int py = (3 * y1 + y2 + 2 * (x2 - x1)) / 4;
  const int qx = (x1 + 3 * x2 + 2 * (y2 - y1)) / 4;
  const int qy = (y1 + 3 * y2 + 2 * (x1 - x2)) / 4;
  begin(static_cast<unsigned int>(c));
  fl_line(x1, y1, px, py);
  fl_line(px, py, qx, qy);
  fl_line(qx, qy, x2, y2);
  end();
}

void OFL_vision_sheet::ofl_rect(int x, int y, int w, int h, unsigned int c)
{
  begin(c);
  fl_rect(x, y, w, h);
  end();
}

void OFL_vision_sheet::ofl_rectf(int x, int y, int w, int h, unsigned int c)
{
  begin(c);
  fl_rectf(x, y, w, h);
  end();
}

void OFL_vision_sheet::ofl_circ(int x, int y, int d, unsigned int c)
{
  begin(c);
  fl_arc(x, y, d, d, 0, 360);
  end();
}

void OFL_vision_sheet::ofl_circf(int x, int y, int d, unsigned int c)
{
  begin(c);
  fl_pie(x, y, d, d, 0, 360);
  end();
}

void OFL_vision_sheet::ofl_rectbound(int x, int y, int w, int h, unsigned int c)
{
  begin(c);
  fl_rectf(x, y, w, h);
  // The outline follows the fill so that it lies on top; switching colour after begin is why 56
  // stays current.
  fl_color(kOutline);
  fl_rect(x, y, w, h);
  end();
}

void OFL_vision_sheet::ofl_circbound(int x, int y, int d, unsigned int c)
{
  begin(c);
  fl_pie(x, y, d, d, 0, 360);
  fl_color(kOutline);
  fl_arc(x, y, d, d, 0, 360);
  end();
}

void OFL_vision_sheet::ofl_arrowbound(int x1, int y1, int x2, int y2, unsigned int c)
{
  // The differences are long long so that squaring them cannot overflow int.
  const long long dx = static_cast<long long>(x2) - x1;
  const long long dy = static_cast<long long>(y2) - y1;
  const double len = std::sqrt(static_cast<double>(dx * dx + dy * dy));
  // Twice the length is the side of the pie's bounding square, so its radius is the length.
  const int size = static_cast<int>(2 * len);
  // The line's angle in degrees: dx 10 and dy 0 give 0, so the wedge spans 160 to 200.
  const float a = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) *
                                     180 / 3.141592653589793);
  begin(c);
  // FLTK's angles run counter-clockwise on screen: 180 - a is the line
  // reversed, and the wedge spans 20 degrees on each side of it.
  fl_pie(x2, y2, size, size, 160 - a, 200 - a);
  fl_color(kOutline);
  end();
}

void OFL_vision_sheet::ofl_drw_text(unsigned int align, int x, int y, int w, int h, unsigned int c,
                                    int size, int font, const char* text)
{
  if (clipping()) fl_push_clip(clip_x0, clip_y0, clip_x1 - clip_x0, clip_y1 - clip_y0);
  fl_font(static_cast<Fl_Font>(font), static_cast<Fl_Fontsize>(size));
  fl_color(static_cast<Fl_Color>(c));
  fl_draw(text, x, y, w, h, static_cast<Fl_Align>(align), nullptr, 1);
  end();
}

void OFL_vision_sheet::ofl_drw_String(unsigned int align, int x, int y, int w, int h,
                                      unsigned int c, int font, int size, const std::string& text)
{
  // Font and size come in the opposite order from ofl_drw_text and are handed on in its order; the
  // buffer from Stoa is freed once drawn.
  char* copy = Stoa(text);
  ofl_drw_text(align, x, y, w, h, c, size, font, copy);
  delete[] copy;
}

void OFL_vision_sheet::ofl_drw_arrow_line(int x1, int y1, int x2, int y2, int length, double angle,
                                          int c)
{
  const double L = static_cast<double>(length);
  // These are the head offsets for axis-aligned lines: length 10 at 30 degrees (0.5236) gives s 5
  // and co 8, which is 8.66 truncated.
  const int s = trunc_int(L * std::sin(angle));
  const int co = trunc_int(L * std::cos(angle));
  int ax, ay, bx, by;
  if (x1 == x2) {
    // Vertical, and a zero-length line, which gets the head of an upward one.
    const int dy = y1 < y2 ? -co : co;
    ax = x2 - s, ay = y2 + dy;
    bx = x2 + s, by = y2 + dy;
  } else if (y1 == y2) {
    const int dx = x1 < x2 ? -co : co;
    ax = x2 + dx, ay = y2 - s;
    bx = x2 + dx, by = y2 + s;
  } else {
    // atan loses the direction, and sign restores it. From (0, 0) to (100, 100) with length 10 and
    // 30 degrees, t is 45 degrees and sign is -1, so the strokes start at (91, 98) and (98, 91).
    const double t = std::atan(static_cast<double>(y2 - y1) / static_cast<double>(x2 - x1));
    const int sign = x1 < x2 ? -1 : 1;
    ax = x2 + sign * trunc_int(L * std::cos(t - angle));
    ay = y2 + sign * trunc_int(L * std::sin(t - angle));
    bx = x2 + sign * trunc_int(L * std::cos(t + angle));
    by = y2 + sign * trunc_int(L * std::sin(t + angle));
  }
  begin(static_cast<unsigned int>(c));
  fl_line(ax, ay, x2, y2);
  fl_line(bx, by, x2, y2);
  fl_line(x1, y1, x2, y2);
  end();
}
