// The title screen's logotype as a table of strokes: what the screen draws,
// and what its tests hold against the space each line of lettering may take.
#pragma once

#include <array>
#include <optional>
#include <span>

namespace ega::title {

// One stroke of the lettering, in attribute 1. A line runs from (x1, y1) to
// (x2, y2); a circle or an arc is centred on (x1, y1). Arcs run
// counter-clockwise from `start_degrees` to `end_degrees`, through angle 0
// when the start lies above the end; circles and arcs without an aspect
// take the graphics mode's squashed default.
struct Stroke {
  enum class Kind { kLine, kCircle, kArc };
  Kind kind;
  int x1, y1;
  int x2, y2;
  int radius;
  double start_degrees, end_degrees;
  std::optional<double> aspect;
};

inline constexpr int kLogoLines = 3;

// The strokes of lines 1 to 3 of the logotype, index 0 being line 1.
const std::array<std::span<const Stroke>, kLogoLines>& LogoLines();

// Draws one stroke with the graphics statements.
void DrawStroke(const Stroke& stroke);

}  // namespace ega::title
