// The drawing statements: each checks its arguments, draws on the pixel
// plane through the walks and the fill, and leaves the last point.
#include "console/graphics.h"

#include <cmath>
#include <numbers>

#include "console/circle_walk.h"
#include "console/console_state.h"
#include "console/line_walk.h"
#include "console/pen_commands.h"
#include "console/rectangles.h"
#include "console/span_fill.h"
#include "console/statement.h"

namespace ega {
namespace {

// The largest angle in size: 2 pi as the adapter's single precision holds
// it, a hair above the exact value, so that 2 pi reckoned in either
// precision is taken.
constexpr double kFullTurn = static_cast<float>(2 * std::numbers::pi);
// Radii round to at most this.
constexpr int kMaxRadius = kMaxCoordinate;

Console& GraphicsConsole() {
  Console& c = CurrentConsole();
  Require(c.mode() == ScreenMode::kGraphics);
  return c;
}

Point RequirePoint(int x, int y) {
  if (!IsCoordinate(x) || !IsCoordinate(y)) Raise(ErrorNumber::kOverflow);
  return Point{x, y};
}

Attribute DrawingAttribute(const Console& c, std::optional<Attribute> attribute) {
  if (!attribute) return c.colors.foreground;
  RequireRange(attribute->value, 0, kAttributeCount - 1);
  return *attribute;
}

int RequireRadius(double radius) {
  Require(radius >= 0);  // false for not-a-number too
  // nearbyint rounds in the default mode: to nearest, halves to even.
  const double rounded = std::nearbyint(radius);
  if (rounded > kMaxRadius) Raise(ErrorNumber::kOverflow);
  return static_cast<int>(rounded);
}

// An angle as the arc takes it: its position, and whether it was negative.
struct ArcAngle {
  int position = 0;
  bool negative = false;
};

std::optional<ArcAngle> RequireAngle(std::optional<double> radians, int radius) {
  if (!radians) return std::nullopt;
  const double size = std::abs(*radians);
  Require(size <= kFullTurn);  // false for not-a-number too
  return ArcAngle{AnglePosition(size, radius), *radians < 0};
}

AspectScale RequireAspect(std::optional<double> ratio) {
  if (ratio) Require(*ratio >= 0);  // false for not-a-number too
  return AspectFor(ratio);
}

void LeaveLastPoint(Console& c, Point last_point) { c.graphics.last_point = last_point; }

}  // namespace

namespace {

// The statements drawn between two corners or ends: each leaves the last
// point at the second.
using TwoPointDrawing = void (*)(Canvas&, Point, Point, Attribute);

void DrawBetween(int x1, int y1, int x2, int y2, std::optional<Attribute> attribute, TwoPointDrawing draw) {
  RunStatement([&] {
    Console& c = GraphicsConsole();
    const Point a = RequirePoint(x1, y1);
    const Point b = RequirePoint(x2, y2);
    const Attribute drawing = DrawingAttribute(c, attribute);
    Canvas canvas = c.plane.canvas();
    draw(canvas, a, b, drawing);
    LeaveLastPoint(c, b);
  });
}

}  // namespace

void PlotLine(int x1, int y1, int x2, int y2, std::optional<Attribute> attribute) {
  DrawBetween(x1, y1, x2, y2, attribute, &DrawLine);
}

void PlotRectangle(int x1, int y1, int x2, int y2, std::optional<Attribute> attribute) {
  DrawBetween(x1, y1, x2, y2, attribute, &DrawRectangle);
}

void FillRectangle(int x1, int y1, int x2, int y2, std::optional<Attribute> attribute) {
  DrawBetween(x1, y1, x2, y2, attribute, &FillBox);
}

void PlotCircle(int cx, int cy, double radius, std::optional<Attribute> attribute, std::optional<double> start_angle,
                std::optional<double> end_angle, std::optional<double> aspect) {
  RunStatement([&] {
    Console& c = GraphicsConsole();
    CircleShape shape;
    shape.centre = RequirePoint(cx, cy);
    shape.radius = RequireRadius(radius);
    const std::optional<ArcAngle> start = RequireAngle(start_angle, shape.radius);
    const std::optional<ArcAngle> end = RequireAngle(end_angle, shape.radius);
    shape.scale = RequireAspect(aspect);
    const Attribute drawing = DrawingAttribute(c, attribute);
    if (start) shape.arc.start = start->position;
    if (end) shape.arc.end = end->position;
    shape.line_to_start = start && start->negative;
    shape.line_to_end = end && end->negative;
    Canvas canvas = c.plane.canvas();
    DrawCircle(canvas, shape, drawing);
    LeaveLastPoint(c, shape.centre);
  });
}

void FloodFill(int x, int y, Attribute paint_attribute, Attribute border_attribute) {
  RunStatement([&] {
    Console& c = GraphicsConsole();
    const Point start = RequirePoint(x, y);
    RequireRange(paint_attribute.value, 0, kAttributeCount - 1);
    RequireRange(border_attribute.value, 0, kAttributeCount - 1);
    Canvas canvas = c.plane.canvas();
    FillRegion(canvas, start, paint_attribute, border_attribute);
    LeaveLastPoint(c, start);
  });
}

void PlotCommands(std::string_view commands) {
  RunStatement([&] {
    Console& c = GraphicsConsole();
    const std::optional<std::vector<PenCommand>> parsed = ParsePenCommands(commands);
    Require(parsed.has_value());
    if (!PenStaysInRange(*parsed, c.graphics.last_point)) Raise(ErrorNumber::kOverflow);
    Canvas canvas = c.plane.canvas();
    RunPenCommands(*parsed, c.graphics, c.colors.foreground, canvas);
  });
}

}  // namespace ega
