// The hit test of a point against a segment (no display needed).
#include "forms/formspp_draw.h"

#include <gtest/gtest.h>

namespace {

// Each case expects point_dans_segment to say whether the point lies both within the segment's
// extent, ends included, and strictly nearer than t to its line; for (10, 5) against (0, 0)–(12,
// 16) the distance is |16·10 − 12·5| / 20 = 5, so t = 5 gives false and t = 5.0001 gives true.
TEST(PointOnSegment, RangeInclusiveToleranceStrict)
{
  // One row per case: the point, the two segment ends in either order, the tolerance, and the
  // expected answer.
  struct {
    const char* what;
    double px, py, x1, y1, x2, y2, t;
    // Degenerate rows with both ends equal reduce the test to the distance from one point, again
    // strict: (4, 4) is exactly 1 from (3, 4), so it is off.
    bool on;
  } cases[] = {
      {"vertical, inside", 0.5, 5, 0, 0, 0, 10, 1, true},
      {"vertical, at the tolerance", 1, 5, 0, 0, 0, 10, 1, false},
      {"vertical, other side", -0.99, 5, 0, 0, 0, 10, 1, true},
      {"vertical, end", 0, 10, 0, 0, 0, 10, 1, true},
      {"vertical, beyond the end", 0, 10.5, 0, 0, 0, 10, 1, false},
      {"vertical, before the start", 0, -0.001, 0, 0, 0, 10, 1, false},
      {"vertical, ends reversed", 0.5, 0, 0, 10, 0, 0, 1, true},
      {"nearly vertical", 0.5, 5, 0, 0, 1e-11, 10, 1, true},
      {"horizontal, inside", 5, 0.5, 0, 0, 10, 0, 1, true},
      {"horizontal, at the tolerance", 5, -1, 0, 0, 10, 0, 1, false},
      {"horizontal, end", 10, 0, 0, 0, 10, 0, 1, true},
      {"horizontal, beyond the end", 10.5, 0, 0, 0, 10, 0, 1, false},
      {"horizontal, ends reversed", 0, 0.2, 10, 0, 0, 0, 1, true},
      {"oblique, near", 5, 5.5, 0, 0, 10, 10, 1, true},
      {"oblique, on the line outside the box", -0.1, -0.1, 0, 0, 10, 10, 1, false},
      {"oblique, end", 10, 10, 0, 0, 10, 10, 1, true},
      {"oblique, just inside the tolerance", 5, 6.4, 0, 0, 10, 10, 1, true},
      {"oblique, just outside the tolerance", 5, 6.5, 0, 0, 10, 10, 1, false},
      {"oblique, distance equal to the tolerance", 10, 5, 0, 0, 12, 16, 5, false},
      {"oblique, distance just below the tolerance", 10, 5, 0, 0, 12, 16, 5.0001, true},
      {"oblique, falling", 5, 5.9, 0, 10, 10, 0, 1, true},
      {"oblique, falling, far", 5, 6.5, 0, 10, 10, 0, 1, false},
      {"oblique, in the box far from the line", 9, 1, 0, 0, 10, 10, 1, false},
      {"degenerate, the point itself", 3, 4, 3, 4, 3, 4, 1, true},
      {"degenerate, beside within the tolerance", 3.5, 4, 3, 4, 3, 4, 1, true},
      {"degenerate, above", 3, 4.1, 3, 4, 3, 4, 1, false},
      {"degenerate, beside at the tolerance", 4, 4, 3, 4, 3, 4, 1, false},
  };
  // The message names the failing row, since all rows share one assertion.
  for (const auto& c : cases)
    EXPECT_EQ(point_dans_segment(c.px, c.py, c.x1, c.y1, c.x2, c.y2, c.t), c.on) << c.what;
}

}  // namespace
