// Fuzzes the numeric arguments of the drawing statements and of the walks
// beneath them. Statements get any values at all (the whole int range, any
// real, not-a-number and infinities) on a console; the walks get the values
// the statements let through, on a guarded canvas. Checks that no byte
// outside the screen is written, that a refused statement changes nothing,
// that the clipped line walk keeps the pixels of the line's formula, and
// that the span fill reaches exactly the pixels a pixel-by-pixel fill does.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "console/circle_walk.h"
#include "console/console_state.h"
#include "console/errors.h"
#include "console/graphics.h"
#include "console/line_walk.h"
#include "console/rectangles.h"
#include "console/span_fill.h"
#include "fuzz/fuzz_support.h"
#include "tests/reference_drawing.h"

using namespace ega;

namespace {

// Mostly values near the screen, where the edge cases are; sometimes any
// 16-bit value, sometimes any int.
int AnyCoordinate(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.ConsumeIntegral<int>();
    case 1: return in.ConsumeIntegral<std::int16_t>();
    default: return in.ConsumeIntegralInRange(-80, 720);
  }
}

int Coordinate16(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegral<std::int16_t>() : in.ConsumeIntegralInRange(-80, 720);
}

double AnyReal(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return in.ConsumeBool() ? INFINITY : -INFINITY;
    case 2: return in.ConsumeFloatingPoint<double>();
    case 3: return in.ConsumeFloatingPointInRange(-40000.0, 40000.0);
    default: return in.ConsumeFloatingPointInRange(-7.0, 7.0);
  }
}

std::optional<double> MaybeReal(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return std::nullopt;
  return AnyReal(in);
}

std::optional<Attribute> MaybeAttribute(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return std::nullopt;
  return Attribute{in.ConsumeIntegralInRange(-2, 17)};
}

// Runs one statement with any arguments; if it refuses them, the screen and
// the last point must be as they were.
void FuzzStatement(FuzzedDataProvider& in, Console& console) {
  const std::vector<std::uint8_t> before(console.plane.data(), console.plane.data() + kPixelWidth * kPixelHeight);
  const Point last_point = console.graphics.last_point;
  try {
    switch (in.ConsumeIntegralInRange(0, 4)) {
      case 0: {
        const int x1 = AnyCoordinate(in), y1 = AnyCoordinate(in), x2 = AnyCoordinate(in), y2 = AnyCoordinate(in);
        PlotLine(x1, y1, x2, y2, MaybeAttribute(in));
        break;
      }
      case 1: {
        const int x1 = AnyCoordinate(in), y1 = AnyCoordinate(in), x2 = AnyCoordinate(in), y2 = AnyCoordinate(in);
        PlotRectangle(x1, y1, x2, y2, MaybeAttribute(in));
        break;
      }
      case 2: {
        const int x1 = AnyCoordinate(in), y1 = AnyCoordinate(in), x2 = AnyCoordinate(in), y2 = AnyCoordinate(in);
        FillRectangle(x1, y1, x2, y2, MaybeAttribute(in));
        break;
      }
      case 3: {
        const int cx = AnyCoordinate(in), cy = AnyCoordinate(in);
        const double radius = AnyReal(in);
        const std::optional<Attribute> attribute = MaybeAttribute(in);
        const std::optional<double> start = MaybeReal(in), end = MaybeReal(in), aspect = MaybeReal(in);
        PlotCircle(cx, cy, radius, attribute, start, end, aspect);
        break;
      }
      default: {
        const int x = AnyCoordinate(in), y = AnyCoordinate(in);
        const int paint = in.ConsumeIntegralInRange(-1, 16), border = in.ConsumeIntegralInRange(-1, 16);
        FloodFill(x, y, Attribute{paint}, Attribute{border});
        break;
      }
    }
  } catch (const FatalConsoleError&) {
    if (std::memcmp(before.data(), console.plane.data(), before.size()) != 0) fuzz::Fail("a refused statement drew");
    if (!(last_point == console.graphics.last_point)) fuzz::Fail("a refused statement moved the last point");
  }
}

// Draws with the walks directly, on the guarded canvas.
void FuzzCanvas(FuzzedDataProvider& in, Canvas& canvas) {
  const Attribute attribute{in.ConsumeIntegralInRange(0, 15)};
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: {
      const Point a{Coordinate16(in), Coordinate16(in)}, b{Coordinate16(in), Coordinate16(in)};
      if (in.ConsumeBool()) DrawRectangle(canvas, a, b, attribute);
      else FillBox(canvas, a, b, attribute);
      break;
    }
    case 1: {
      CircleShape shape;
      shape.centre = {Coordinate16(in), Coordinate16(in)};
      shape.radius = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 32767) : in.ConsumeIntegralInRange(0, 400);
      shape.scale = {in.ConsumeIntegralInRange(0, kAspectUnit),
                     in.ConsumeBool() ? ScaledAxis::kVertical : ScaledAxis::kHorizontal};
      if (in.ConsumeBool()) {
        shape.arc.start = AnglePosition(in.ConsumeFloatingPointInRange(0.0, 2 * std::numbers::pi), shape.radius);
        shape.arc.end = AnglePosition(in.ConsumeFloatingPointInRange(0.0, 2 * std::numbers::pi), shape.radius);
      }
      shape.line_to_start = in.ConsumeBool();
      shape.line_to_end = in.ConsumeBool();
      DrawCircle(canvas, shape, attribute);
      break;
    }
    case 2: {
      const Point start{Coordinate16(in), Coordinate16(in)};
      FillRegion(canvas, start, attribute, Attribute{in.ConsumeIntegralInRange(0, 15)});
      break;
    }
    default: {
      const Point a{Coordinate16(in), Coordinate16(in)}, b{Coordinate16(in), Coordinate16(in)};
      DrawLine(canvas, a, b, attribute);
      break;
    }
  }
}

// The clipped error-term walk against the line's formula walked whole.
void CheckLineAgainstFormula(FuzzedDataProvider& in) {
  Point a{Coordinate16(in), Coordinate16(in)}, b{Coordinate16(in), Coordinate16(in)};
  const ClipWindow window{kPixelWidth, kPixelHeight};
  std::vector<std::pair<int, int>> walked;
  WalkLine(a, b, window, [&](int x, int y) {
    if (x < 0 || x >= window.width || y < 0 || y >= window.height) fuzz::Fail("the line walk left the window");
    walked.push_back({x, y});
  });
  const std::vector<std::pair<int, int>> expected = testing::ReferenceLinePixels(a, b, window.width, window.height);
  if (walked != expected) fuzz::Fail("the line walk differs from the line's formula");
}

// The span fill on a small canvas of the fuzzer's pixels against a fill
// pixel by pixel. The canvas is either guarded (its rows apart in memory) or
// exactly its own size (rows adjacent, so whole rows fill as blocks; the
// address sanitizer guards it).
void CheckFillAgainstReference(FuzzedDataProvider& in) {
  const int width = in.ConsumeIntegralInRange(1, 70), height = in.ConsumeIntegralInRange(1, 40);
  const bool rows_adjacent = in.ConsumeBool();
  fuzz::GuardedCanvas guarded(width, height);
  std::vector<std::uint8_t> exact(static_cast<std::size_t>(width) * height);
  Canvas canvas = rows_adjacent ? Canvas(exact.data(), width, height, width) : guarded.canvas();
  std::vector<std::uint8_t> expected(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int attribute = in.ConsumeIntegralInRange(0, 3);
      canvas.set(x, y, Attribute{attribute});
      expected[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(attribute);
    }
  }
  const Point start{in.ConsumeIntegralInRange(-2, width + 1), in.ConsumeIntegralInRange(-2, height + 1)};
  const int paint = in.ConsumeIntegralInRange(0, 3), border = in.ConsumeIntegralInRange(0, 3);
  FillRegion(canvas, start, Attribute{paint}, Attribute{border});
  guarded.CheckGuards();

  testing::ReferenceFill(expected, width, height, start, paint, border);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (canvas.at(x, y).value != expected[static_cast<std::size_t>(y) * width + x]) {
        fuzz::Fail("the span fill differs from a pixel-by-pixel fill");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  fuzz::NullHost host;
  ScopedConsole scoped(host);
  Console& console = scoped.console();
  SetScreenMode(9);
  fuzz::GuardedCanvas guarded(kPixelWidth, kPixelHeight);
  Canvas canvas = guarded.canvas();

  while (in.remaining_bytes() > 0) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
      case 0: FuzzStatement(in, console); break;
      case 1: FuzzCanvas(in, canvas); break;
      case 2: CheckLineAgainstFormula(in); break;
      default: CheckFillAgainstReference(in); break;
    }
  }
  guarded.CheckGuards();
  return 0;
}
