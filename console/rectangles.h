// Rectangle outlines and filled rectangles on a canvas, given by two
// opposite corners in either order.
#pragma once

#include <algorithm>

#include "console/canvas.h"
#include "console/line_walk.h"
#include "console/point.h"

namespace ega {

// The four sides, each a line: along b.y, along a.y, along b.x, along a.x.
inline void DrawRectangle(Canvas& canvas, Point a, Point b, Attribute attribute) {
  DrawLine(canvas, Point{a.x, b.y}, b, attribute);
  DrawLine(canvas, a, Point{b.x, a.y}, attribute);
  DrawLine(canvas, Point{b.x, a.y}, b, attribute);
  DrawLine(canvas, a, Point{a.x, b.y}, attribute);
}

// Every pixel of the rectangle that lies on the canvas. The rectangle is
// clipped as a whole, so one entirely off the canvas draws nothing.
inline void FillBox(Canvas& canvas, Point a, Point b, Attribute attribute) {
  const int first_x = std::max(std::min(a.x, b.x), 0);
  const int last_x = std::min(std::max(a.x, b.x), canvas.width() - 1);
  const int first_y = std::max(std::min(a.y, b.y), 0);
  const int last_y = std::min(std::max(a.y, b.y), canvas.height() - 1);
  if (first_x > last_x) return;
  for (int y = first_y; y <= last_y; ++y) canvas.FillSpan(y, first_x, last_x, attribute);
}

}  // namespace ega
