// The pixels of a straight line, both ends included.
//
// A line is traced from its left end, so both orders of the end points give
// the same pixels. Along the major axis (the one the line covers more of;
// the vertical one for exact diagonals) every pixel gets a step; the minor
// coordinate of step k, for a line `run` long and `rise` across, is
//
//     floor((4 * k * rise + 3 * run) / (4 * run))
//
// so it advances as soon as the exact line is a quarter of a pixel past it,
// not half: the line from (0, 0) to (10, 1) steps down at x = 3. The walk
// computes it with an integer error term. It visits only the pixels inside
// the clip window and starts at the first step inside it, so a line across
// the whole 16-bit coordinate range costs no more than one across the screen.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "console/canvas.h"
#include "console/point.h"

namespace ega {

// Pixels with x in 0..width-1 and y in 0..height-1 are inside.
struct ClipWindow {
  int width = 0;
  int height = 0;
};

// Coordinates of a line stay within this size, which the statements'
// 16-bit arguments and the circle's points (centre plus radius) keep to;
// it leaves the error term room in an int.
inline constexpr int kLineCoordinateLimit = 1 << 20;

namespace line_walk_detail {

// One axis of a line as walked: where it starts, which way it goes, and the
// window's extent along it.
struct Axis {
  int start = 0;
  int sign = 1;
  int extent = 0;
};

// The steps k in 0..length at which start + sign * k lies inside 0..extent-1.
inline std::pair<std::int64_t, std::int64_t> StepsInside(const Axis& axis, std::int64_t length) {
  const std::int64_t last_inside = axis.extent - 1;
  const std::int64_t low = axis.sign > 0 ? -std::int64_t{axis.start} : axis.start - last_inside;
  const std::int64_t high = axis.sign > 0 ? last_inside - axis.start : std::int64_t{axis.start};
  return {std::max<std::int64_t>(0, low), std::min(length, high)};
}

// Walks `length` + 1 steps along `major`, moving along `minor` by the
// quarter-pixel rule; `emit(major_position, minor_position)` for each pixel
// inside the window.
template <class Emit>
void WalkSteps(const Axis& major, const Axis& minor, std::int64_t length, std::int64_t rise, Emit&& emit) {
  const auto [first, last] = StepsInside(major, length);
  if (first > last) return;
  // The minor offset of the first step, and the error term that decides the
  // next one: 4 * (k + 1) * rise - 4 * length * offset - length, which is 0
  // or more exactly when step k + 1 moves along the minor axis.
  const std::int64_t offset = (4 * first * rise + 3 * length) / (4 * length);
  int error = static_cast<int>(4 * (first + 1) * rise - 4 * length * offset - length);
  const int step_error = static_cast<int>(4 * rise);
  const int minor_step_error = static_cast<int>(4 * (rise - length));
  int major_position = major.start + major.sign * static_cast<int>(first);
  int minor_position = minor.start + minor.sign * static_cast<int>(offset);
  for (std::int64_t k = first; k <= last; ++k) {
    if (minor_position >= 0 && minor_position < minor.extent) emit(major_position, minor_position);
    if (error >= 0) {
      minor_position += minor.sign;
      error += minor_step_error;
    } else {
      error += step_error;
    }
    major_position += major.sign;
  }
}

}  // namespace line_walk_detail

// Calls visit(x, y) for each pixel of the line from `from` to `to` that lies
// inside `window`, from the left end to the right end.
template <class Visit>
void WalkLine(Point from, Point to, ClipWindow window, Visit&& visit) {
  using line_walk_detail::Axis;
  assert(std::abs(from.x) <= kLineCoordinateLimit && std::abs(from.y) <= kLineCoordinateLimit);
  assert(std::abs(to.x) <= kLineCoordinateLimit && std::abs(to.y) <= kLineCoordinateLimit);
  if (from.x > to.x) std::swap(from, to);
  const int y_sign = to.y >= from.y ? 1 : -1;
  const std::int64_t run = std::int64_t{to.x} - from.x;
  const std::int64_t rise = std::abs(std::int64_t{to.y} - from.y);
  const Axis x_axis{from.x, 1, window.width};
  const Axis y_axis{from.y, y_sign, window.height};

  if (run == 0) {
    if (from.x < 0 || from.x >= window.width) return;
    const auto [first, last] = line_walk_detail::StepsInside(y_axis, rise);
    for (std::int64_t k = first; k <= last; ++k) visit(from.x, from.y + y_sign * static_cast<int>(k));
  } else if (rise < run) {
    line_walk_detail::WalkSteps(x_axis, y_axis, run, rise, [&](int x, int y) { visit(x, y); });
  } else {
    line_walk_detail::WalkSteps(y_axis, x_axis, rise, run, [&](int y, int x) { visit(x, y); });
  }
}

// Draws the line from `from` to `to` in `attribute`, clipped to the canvas.
// A level line is the walk's pixels filled as one span of its row.
inline void DrawLine(Canvas& canvas, Point from, Point to, Attribute attribute) {
  if (from.y == to.y) {
    if (from.y < 0 || from.y >= canvas.height()) return;
    const int first_x = std::max(std::min(from.x, to.x), 0);
    const int last_x = std::min(std::max(from.x, to.x), canvas.width() - 1);
    if (first_x <= last_x) canvas.FillSpan(from.y, first_x, last_x, attribute);
    return;
  }
  WalkLine(from, to, ClipWindow{canvas.width(), canvas.height()},
           [&](int x, int y) { canvas.set(x, y, attribute); });
}

}  // namespace ega
