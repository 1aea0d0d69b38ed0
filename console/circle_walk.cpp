#include "console/circle_walk.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "console/line_walk.h"

namespace ega {
namespace {

// The adapter's single-precision value of 1 / sqrt(2).
constexpr double kEighthStepsPerRadius = 0.70710677;
constexpr double kEighthTurn = std::numbers::pi / 4;

// nearbyint rounds in the default mode: to nearest, halves to even.
int RoundToInt(double value) { return static_cast<int>(std::nearbyint(value)); }

// The arc's two ends as plotted: the points nearest its start and its end.
class ArcEnds {
 public:
  explicit ArcEnds(const ArcRange& arc) : arc_(arc) {}

  void Note(Point point, int position) {
    const int distance = arc_.DistanceFromStart(position);
    if (!seen_ || distance < first_distance_) {
      first_ = point;
      first_distance_ = distance;
    }
    if (!seen_ || distance >= last_distance_) {
      last_ = point;
      last_distance_ = distance;
    }
    seen_ = true;
  }
  bool seen() const { return seen_; }
  Point first() const { return first_; }
  Point last() const { return last_; }

 private:
  ArcRange arc_;
  bool seen_ = false;
  Point first_;
  Point last_;
  int first_distance_ = 0;
  int last_distance_ = 0;
};

}  // namespace

int EighthSteps(int radius) { return RoundToInt(radius * kEighthStepsPerRadius); }

AspectScale AspectFor(std::optional<double> ratio) {
  if (!ratio) return AspectScale{};
  if (*ratio <= 1.0) return AspectScale{RoundToInt(kAspectUnit * *ratio), ScaledAxis::kVertical};
  return AspectScale{RoundToInt(kAspectUnit / *ratio), ScaledAxis::kHorizontal};
}

// Eighth k (0 to 8; 8 is the angle 2 pi itself) starts at position
// 2 * floor((k + 1) / 2) * Q, from which the walk's x runs forward in even
// eighths and backward in odd ones. In eighths 0, 3, 4 and 7 the walk's x is
// the distance from the horizontal axis, r |sin t|; in the others it is the
// distance from the vertical axis, r |cos t|.
int AnglePosition(double radians, int radius) {
  const int q = EighthSteps(radius);
  const int k = std::clamp(static_cast<int>(radians / kEighthTurn), 0, 8);
  const double base = 2.0 * ((k + 1) / 2) * q;
  const bool sine = k % 4 == 0 || k % 4 == 3;
  const double offset = radius * std::abs(sine ? std::sin(radians) : std::cos(radians));
  return RoundToInt(k % 2 == 0 ? base + offset : base - offset);
}

void DrawCircle(Canvas& canvas, const CircleShape& shape, Attribute attribute) {
  ArcEnds ends(shape.arc);
  WalkCircle(shape.centre, shape.radius, shape.scale, [&](Point point, int position) {
    if (!shape.arc.Contains(position)) return;
    canvas.SetClipped(point.x, point.y, attribute);
    ends.Note(point, position);
  });
  if (!ends.seen()) return;
  if (shape.line_to_start) DrawLine(canvas, shape.centre, ends.first(), attribute);
  if (shape.line_to_end) DrawLine(canvas, shape.centre, ends.last(), attribute);
}

}  // namespace ega
