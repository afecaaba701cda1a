/*
 * Provides colour drawing wrappers for FLTK primitives and a point-on-segment hit test. The int
 * and reference overloads forward to the unsigned forms or to two local helpers, which cast the
 * value to Fl_Color and set it before drawing.
 */
#include "forms/formspp_draw.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

#include <cmath>

namespace {

void rectbound(int x, int y, int w, int h, Fl_Color colour)
{
  fl_color(colour);
  fl_rectf(x, y, w, h);
  fl_color(FL_BLACK);
  fl_rect(x, y, w, h);
}

void line(int x1, int y1, int x2, int y2, Fl_Color colour)
{
  fl_color(colour);
  fl_line(x1, y1, x2, y2);
}

bool between(double v, double a, double b)
{
  // Tests whether v lies between a and b, whichever of the two is the larger.
  return (a <= v && v <= b) || (b <= v && v <= a);
}

}  // namespace

void fl_ovalf(int x, int y, int w, int h, unsigned int colour)
{
  fl_color(static_cast<Fl_Color>(colour));
  // A pie from 0 to 360 degrees fills the whole ellipse.
  fl_pie(x, y, w, h, 0, 360);
}

void fl_ovalf(int x, int y, int w, int h, int colour)
{
  fl_ovalf(x, y, w, h, static_cast<unsigned int>(colour));
}

void fl_circf(int x, int y, int d, unsigned int colour)
{
  fl_color(static_cast<Fl_Color>(colour));
  fl_pie(x, y, d, d, 0, 360);
}

void fl_circf(int x, int y, int d, int colour)
{
  fl_circf(x, y, d, static_cast<unsigned int>(colour));
}

void fl_rectbound(int x, int y, int w, int h, int colour)
{
  rectbound(x, y, w, h, static_cast<Fl_Color>(colour));
}

void fl_rectbound(int& x, int& y, int& w, int& h, unsigned int& colour)
{
  rectbound(x, y, w, h, colour);
}

void fl_line(int x1, int y1, int x2, int y2, unsigned int colour)
{
  line(x1, y1, x2, y2, colour);
}

void fl_line(int x1, int y1, int x2, int y2, unsigned int& colour)
{
  line(x1, y1, x2, y2, colour);
}

bool point_dans_segment(double px, double py, double x1, double y1, double x2, double y2,
                        double tolerance)
{
  // Coordinates within 1e-10 of each other count as equal, which selects the vertical or
  // horizontal case.
  const double e = 1e-10;
  if (std::fabs(x1 - x2) <= e) return between(py, y1, y2) && std::fabs(px - x1) < tolerance;
  if (std::fabs(y1 - y2) <= e) return between(px, x1, x2) && std::fabs(py - y1) < tolerance;
  if (!between(px, x1, x2) || !between(py, y1, y2)) return false;
  const double length = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
  if (length <= e) return false;
  // The cross product divided by the length is the perpendicular distance: for the segment
  // (0,0)-(4,3) and the point (2,2), this is |(-3)(2) - (2)(-4)| / 5 = 0.4.
  return std::fabs((y1 - y2) * (px - x1) - (py - y1) * (x1 - x2)) / length < tolerance;
}
