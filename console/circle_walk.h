// Circles, ellipses and arcs: the points of one walk round a circle, each
// with its position along the circle, and the rules that pick which of them
// an arc plots.
//
// The walk covers one eighth of a circle of radius r (x from 0 up, y from r
// down) and mirrors each of its points into all eight eighths. One axis of
// the result is squashed by an aspect factor, which is how a circle on the
// 640x350 screen looks round on a 4:3 monitor.
//
// Positions count walk steps counter-clockwise from angle 0 (pointing right;
// a quarter turn points up), Q steps to an eighth, so a whole circle spans
// positions 0 to 8Q. An arc is a range of positions, and an angle becomes a
// position by the same count measured on the circle before the squashing.
#pragma once

#include <array>
#include <optional>

#include "console/canvas.h"
#include "console/point.h"

namespace ega {

// ---- Data model ------------------------------------------------------

enum class ScaledAxis { kVertical, kHorizontal };

// The aspect factor is in units of 1/256.
inline constexpr int kAspectUnit = 256;
// Without an aspect a circle is squashed vertically to 187/256 of its width.
inline constexpr int kDefaultAspectFactor = 187;

struct AspectScale {
  int factor = kDefaultAspectFactor;  // 0 to kAspectUnit
  ScaledAxis axis = ScaledAxis::kVertical;

  // An offset along the scaled axis, rounded to the nearest pixel.
  int Scale(int offset) const { return (factor * offset + kAspectUnit / 2) / kAspectUnit; }
  bool operator==(const AspectScale&) const = default;
};

// The end position of an arc without an end angle: past any point's.
inline constexpr int kOpenArcEnd = 65535;

// The positions an arc plots. An end below the start means the arc passes
// through angle 0.
struct ArcRange {
  int start = 0;
  int end = kOpenArcEnd;

  bool Contains(int position) const {
    if (end >= start) return position >= start && position <= end;
    return position <= end || position >= start;
  }
  // How far along the arc, from its start, a position it contains lies.
  int DistanceFromStart(int position) const {
    return position >= start ? position - start : position - start + kOpenArcEnd + 1;
  }
};

// ---- Rules -------------------------------------------------------------

// Q, the walk steps in one eighth of a circle of `radius`.
int EighthSteps(int radius);

// The aspect rule: none gives the default; a ratio up to 1 scales the
// vertical axis by it, a larger one the horizontal axis by its inverse.
// `ratio` is not negative (an infinite one flattens the horizontal axis).
AspectScale AspectFor(std::optional<double> ratio);

// The position of the angle `radians` (0 to 2 pi) on a circle of `radius`.
int AnglePosition(double radians, int radius);

// ---- The walk -------------------------------------------------------------

namespace circle_walk_detail {

// One eighth of the circle: which walk coordinate is horizontal, the signs
// of the two offsets on the screen, and its positions, base_eighths * Q
// plus or minus the walk's x.
struct Eighth {
  bool y_is_horizontal;
  int horizontal_sign;
  int vertical_sign;  // -1 is up
  int base_eighths;
  int position_sign;
};

// Counter-clockwise from angle 0.
inline constexpr std::array<Eighth, 8> kEighths{{
    {true, +1, -1, 0, +1},   //   0 to  45 degrees: (cx + y, cy - x)
    {false, +1, -1, 2, -1},  //  45 to  90:         (cx + x, cy - y)
    {false, -1, -1, 2, +1},  //  90 to 135:         (cx - x, cy - y)
    {true, -1, -1, 4, -1},   // 135 to 180:         (cx - y, cy - x)
    {true, -1, +1, 4, +1},   // 180 to 225:         (cx - y, cy + x)
    {false, -1, +1, 6, -1},  // 225 to 270:         (cx - x, cy + y)
    {false, +1, +1, 6, +1},  // 270 to 315:         (cx + x, cy + y)
    {true, +1, +1, 8, -1},   // 315 to 360:         (cx + y, cy + x)
}};

}  // namespace circle_walk_detail

// Calls visit(point, position) for the eight mirrored points of every step
// of the walk round `centre`, squashed by `scale`. Points repeat where
// eighths meet, and may lie anywhere: the caller clips them.
template <class Visit>
void WalkCircle(Point centre, int radius, AspectScale scale, Visit&& visit) {
  const int q = EighthSteps(radius);
  int x = 0;
  int y = radius;
  int decision = 1 - radius;
  for (;;) {
    for (const circle_walk_detail::Eighth& eighth : circle_walk_detail::kEighths) {
      int horizontal = eighth.y_is_horizontal ? y : x;
      int vertical = eighth.y_is_horizontal ? x : y;
      if (scale.axis == ScaledAxis::kVertical) {
        vertical = scale.Scale(vertical);
      } else {
        horizontal = scale.Scale(horizontal);
      }
      const Point point{centre.x + eighth.horizontal_sign * horizontal, centre.y + eighth.vertical_sign * vertical};
      visit(point, eighth.base_eighths * q + eighth.position_sign * x);
    }
    if (x >= y) return;
    if (decision >= 0) {
      decision += 2 - 2 * y;
      --y;
    }
    decision += 2 * x + 3;
    ++x;
  }
}

// ---- Drawing ---------------------------------------------------------------

struct CircleShape {
  Point centre;
  int radius = 0;  // pixels, 0 to 32767
  AspectScale scale;
  ArcRange arc;
  // A negative angle also draws a line from the centre to that end of the
  // arc: to the first point the arc plots, or the last.
  bool line_to_start = false;
  bool line_to_end = false;
};

// Draws the points of `shape` that lie on the canvas, and its lines.
void DrawCircle(Canvas& canvas, const CircleShape& shape, Attribute attribute);

}  // namespace ega
