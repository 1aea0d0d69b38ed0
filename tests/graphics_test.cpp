// The drawing statements of the graphics mode: lines, rectangles, circles
// and arcs, flood fill and the pen language. Pictures are compared whole:
// every pixel of the screen, not a few samples.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/circle_walk.h"
#include "tests/reference_drawing.h"
#include "console/graphics.h"
#include "console/line_walk.h"
#include "console/pen_commands.h"
#include "console/span_fill.h"
#include "tests/test_support.h"

namespace ega {
namespace {

using testing::ConsoleFixture;

constexpr double kPi = std::numbers::pi;

// ---- Helpers ---------------------------------------------------------------

using testing::PixelSet;
using testing::ReferenceFill;
using testing::ReferenceLine;

// A valid attribute, for the statements whose case is about another argument.
constexpr Attribute kInk{1};

// Scans the whole plane, so comparing the result with an expected set finds stray pixels as well
// as missing ones. Comparing it with Drawn shows that no other attribute but 0 is present.
PixelSet PixelsOf(const Console& c, int attribute) {
  PixelSet pixels;
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      if (c.plane.at(x, y) == Attribute{attribute}) pixels.insert({x, y});
    }
  }
  return pixels;
}

// Every pixel that is not attribute 0.
PixelSet Drawn(const Console& c) {
  PixelSet pixels;
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      if (c.plane.at(x, y) != Attribute{0}) pixels.insert({x, y});
    }
  }
  return pixels;
}

// The '#' of a small picture whose top-left character stands at `origin`.
PixelSet FromPicture(Point origin, const std::vector<std::string>& rows) {
  PixelSet pixels;
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    for (int column = 0; column < static_cast<int>(rows[row].size()); ++column) {
      // Characters other than '#' only keep the spacing; they do not assert that a pixel is blank.
      // The comparison with Drawn does that, as it holds the whole screen against this set.
      if (rows[row][column] == '#') pixels.insert({origin.x + column, origin.y + row});
    }
  }
  return pixels;
}

// The first set is taken by value, so the caller's own set stays as it was and calls can be
// nested.
PixelSet Union(PixelSet a, const PixelSet& b) {
  a.insert(b.begin(), b.end());
  return a;
}

PixelSet Minus(const PixelSet& a, const PixelSet& b) {
  PixelSet result;
  for (const auto& pixel : a) {
    if (!b.contains(pixel)) result.insert(pixel);
  }
  return result;
}

// The error a statement raised (no trap is armed, so it ends as fatal), or
// kNone when it ran.
ErrorNumber ErrorOf(const std::function<void()>& statement) {
  try {
    // Only the console's fatal error is turned into a number. Another kind of exception passes
    // through and fails the test instead of being taken for kNone.
    statement();
  } catch (const FatalConsoleError& error) {
    return error.number();
  }
  return ErrorNumber::kNone;
}

class GraphicsTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so the fixture is already in place when the mode is
  // set. Each test starts in the graphics mode with a fixture of its own.
  GraphicsTest() { SetScreenMode(9); }
  Console& c() { return fixture_.console(); }

 private:
  ConsoleFixture fixture_;
};

// ---- Lines -----------------------------------------------------------------

struct LineCase {
  const char* name;
  Point from;
  Point to;
  // Where the picture's top-left character lies on the screen, which need not be an end of the
  // line.
  Point origin;
  std::vector<std::string> picture;
};

TEST_F(GraphicsTest, LinesStepByTheQuarterPixelRuleInBothDirections) {
  const std::vector<LineCase> cases = {
      {"shallow, steps at x = 3", {0, 0}, {10, 1}, {0, 0}, {"###........", "...########"}},
      {"the same line traced from its right end", {10, 1}, {0, 0}, {0, 0}, {"###........", "...########"}},
      {"steps at x = 1, 5 and 8", {0, 0}, {10, 3}, {0, 0},
       {"#..........", ".####......", ".....###...", "........###"}},
      {"rising to the right", {0, 3}, {10, 0}, {0, 0},
       {"........###", ".....###...", ".####......", "#.........."}},
      {"steep: the rule along y", {0, 0}, {1, 10}, {0, 0},
       {"#.", "#.", "#.", ".#", ".#", ".#", ".#", ".#", ".#", ".#", ".#"}},
      {"a single point", {5, 5}, {5, 5}, {5, 5}, {"#"}},
      {"exact diagonal", {3, 0}, {0, 3}, {0, 0}, {"...#", "..#.", ".#..", "#..."}},
  };
  for (const LineCase& line : cases) {
    SCOPED_TRACE(line.name);
    ClearScreen();
    PlotLine(line.from.x, line.from.y, line.to.x, line.to.y, Attribute{7});
    EXPECT_EQ(Drawn(c()), FromPicture(line.origin, line.picture));
    EXPECT_EQ(PixelsOf(c(), 7), Drawn(c()));
    // The last point is the second end as given, even where the line yields the same pixels as one
    // drawn the other way.
    EXPECT_EQ(c().graphics.last_point, line.to);
  }
}

// Lines reaching far off the screen start their walk at the screen's edge;
// the pixels must be those of the formula walked from the real end.
TEST_F(GraphicsTest, ClippedLinesKeepThePixelsOfTheWholeLine) {
  const std::vector<std::pair<Point, Point>> cases = {
      {{-32768, -32768}, {32767, 32767}}, {{-32768, 349}, {32767, -100}}, {{-1000, 10}, {700, 300}},
      {{320, -32768}, {330, 32767}},      {{-5, -3}, {644, 352}},          {{639, 349}, {-32768, 0}},
      {{-32768, 200}, {32767, 201}},      {{100, -32768}, {100, 32767}},   {{-20, 5}, {-1, 400}},
      // Level lines, which are filled as a span: across, from the right, a
      // point, and rows and columns just off the screen.
      {{-32768, 100}, {32767, 100}},      {{700, 5}, {-3, 5}},             {{10, 349}, {10, 349}},
      {{-5, 350}, {100, 350}},            {{-9, -1}, {9, -1}},             {{640, 3}, {800, 3}},
      {{-50, 7}, {-1, 7}},                {{639, 0}, {639, 0}},
  };
  // A fixed seed repeats the same lines on each run, so a failure can be reproduced.
  std::mt19937 random(1);
  // The range reaches well past the 640 by 350 screen on each side, so lines may cross it, end
  // inside it or miss it altogether.
  std::uniform_int_distribution<int> coordinate(-1200, 1200);
  std::vector<std::pair<Point, Point>> all = cases;
  for (int i = 0; i < 200; ++i) {
    all.push_back({{coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}});
  }
  for (const auto& [from, to] : all) {
    SCOPED_TRACE(::testing::Message() << "(" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << ")");
    ClearScreen();
    PlotLine(from.x, from.y, to.x, to.y, Attribute{1});
    ASSERT_EQ(Drawn(c()), ReferenceLine(from, to));
  }
}

TEST_F(GraphicsTest, RectangleOfTheWholeScreenDrawsItsOutermostPixels) {
  PlotRectangle(0, 0, 639, 349, Attribute{3});
  PixelSet frame;
  // The corners are inserted by both loops but a set keeps them once, which leaves 2 * 640 + 2 *
  // 350 - 4 = 1976 pixels.
  for (int x = 0; x < kPixelWidth; ++x) frame.insert({x, 0}), frame.insert({x, 349});
  for (int y = 0; y < kPixelHeight; ++y) frame.insert({0, y}), frame.insert({639, y});
  EXPECT_EQ(PixelsOf(c(), 3), frame);
  EXPECT_EQ(Drawn(c()), frame);
  EXPECT_EQ(c().graphics.last_point, (Point{639, 349}));
}

TEST_F(GraphicsTest, FilledRectangleIsTheSameWithItsCornersInEitherOrder) {
  PixelSet expected;
  for (int y = 20; y <= 30; ++y) {
    for (int x = 5; x <= 12; ++x) expected.insert({x, y});
  }
  const std::vector<std::pair<Point, Point>> orders = {
      {{5, 20}, {12, 30}}, {{12, 30}, {5, 20}}, {{5, 30}, {12, 20}}, {{12, 20}, {5, 30}}};
  for (const auto& [a, b] : orders) {
    ClearScreen();
    FillRectangle(a.x, a.y, b.x, b.y, Attribute{9});
    EXPECT_EQ(PixelsOf(c(), 9), expected);
    EXPECT_EQ(Drawn(c()), expected);
    // The same pixels are filled in each order, yet the last point must follow the second corner
    // as given, not the lower right one.
    EXPECT_EQ(c().graphics.last_point, b);
  }
}

TEST_F(GraphicsTest, FilledRectangleIsClippedAsAWhole) {
  // Clipping keeps columns 0 to 2 and rows 0 to 1, a block of three by two pixels.
  FillRectangle(-100, -100, 2, 1, Attribute{4});
  EXPECT_EQ(Drawn(c()), FromPicture({0, 0}, {"###", "###"}));
  ClearScreen();
  // Entirely off the screen: nothing, not the nearest edge.
  FillRectangle(-50, 10, -1, 20, Attribute{4});
  // The three fills run without clearing between them, so one check at the end covers them
  // together.
  FillRectangle(700, 10, 800, 20, Attribute{4});
  FillRectangle(10, 350, 20, 32767, Attribute{4});
  EXPECT_TRUE(Drawn(c()).empty());
  // The corners are the extremes of the 16-bit range, and the span between them, 65535, no longer
  // fits in 16 bits itself.
  FillRectangle(-32768, -32768, 32767, 32767, Attribute{4});
  EXPECT_EQ(PixelsOf(c(), 4).size(), static_cast<std::size_t>(kPixelWidth * kPixelHeight));
}

TEST_F(GraphicsTest, StatementsDrawInTheForegroundWithoutAnAttribute) {
  SetColors(Attribute{6});
  PlotLine(0, 0, 3, 0);
  FillRectangle(0, 2, 1, 2);
  // Radius 0 draws just the centre, which adds a single pixel to the expected set.
  PlotCircle(100, 100, 0);
  EXPECT_EQ(PixelsOf(c(), 6), Union(FromPicture({0, 0}, {"####", "....", "##.."}), {{100, 100}}));
}

// ---- Circles, ellipses and arcs ------------------------------------------

struct CircleCase {
  const char* name;
  double radius;
  // No value means the default aspect, which differs from passing 1.0.
  std::optional<double> aspect;
  std::vector<std::string> picture;  // centred on the circle's centre
};

// The factor shrinks one axis and leaves the other at the full radius. With radius 5 the default
// gives 5 * 187 / 256 = 3.65, rounded to 4, so the picture is 11 wide and 9 high. Aspect 1.5 gives
// 5 * 171 / 256 = 3.34, rounded to 3, for 7 wide and 11 high.
TEST_F(GraphicsTest, CirclesFollowTheAspectRule) {
  const std::vector<CircleCase> cases = {
      {"radius 0: the centre alone", 0, {}, {"#"}},
      {"radius 0.5 rounds to even, 0", 0.5, {}, {"#"}},
      {"default aspect: 187/256 vertically", 5, {},
       {"...#####...", "..#.....#..", ".#.......#.", "#.........#", "#.........#", "#.........#", ".#.......#.",
        "..#.....#..", "...#####..."}},
      {"aspect 1: as wide as high", 5, 1.0,
       {"...#####...", "..#.....#..", ".#.......#.", "#.........#", "#.........#", "#.........#", "#.........#",
        "#.........#", ".#.......#.", "..#.....#..", "...#####..."}},
      {"aspect 1.5: 171/256 horizontally", 5, 1.5,
       {"..###..", ".#...#.", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#",
        ".#...#.", "..###.."}},
  };
  const Point centre{200, 100};
  for (const CircleCase& circle : cases) {
    SCOPED_TRACE(circle.name);
    ClearScreen();
    PlotCircle(centre.x, centre.y, circle.radius, Attribute{2}, {}, {}, circle.aspect);
    const int height = static_cast<int>(circle.picture.size());
    const int width = static_cast<int>(circle.picture[0].size());
    // The pictures have odd sizes, so halving with the remainder dropped finds the middle: a width
    // of 11 puts the centre in column 5.
    EXPECT_EQ(Drawn(c()), FromPicture({centre.x - width / 2, centre.y - height / 2}, circle.picture));
    EXPECT_EQ(c().graphics.last_point, centre);
  }
}

// Up to 1 the aspect shrinks the height by aspect * 256; above 1 its inverse shrinks the width, so
// 1.5 gives 256 / 1.5 = 170.7, rounded to 171. Scaling rounds to the nearest too: 42 * 171 / 256
// is 28.05 and gives 28, while 75 * 187 / 256 is 54.8 and gives 55.
TEST(AspectRule, FactorAndAxis) {
  EXPECT_EQ(AspectFor(std::nullopt), (AspectScale{187, ScaledAxis::kVertical}));
  EXPECT_EQ(AspectFor(1.0), (AspectScale{256, ScaledAxis::kVertical}));
  EXPECT_EQ(AspectFor(0.5), (AspectScale{128, ScaledAxis::kVertical}));
  EXPECT_EQ(AspectFor(0.0), (AspectScale{0, ScaledAxis::kVertical}));
  EXPECT_EQ(AspectFor(1.5), (AspectScale{171, ScaledAxis::kHorizontal}));
  EXPECT_EQ(AspectFor(2.0), (AspectScale{128, ScaledAxis::kHorizontal}));
  EXPECT_EQ(AspectFor(1.5).Scale(42), 28);
  EXPECT_EQ(AspectScale{}.Scale(75), 55);
}

TEST_F(GraphicsTest, TutorialCircleSpansItsWorkedExtents) {
  PlotCircle(450, 100, 75, Attribute{4});
  const PixelSet pixels = Drawn(c());
  // The starting values lie outside what the screen can hold, so the first pixel replaces them. If
  // nothing were drawn they would remain and fail the checks.
  int min_x = 1000, max_x = -1, min_y = 1000, max_y = -1;
  for (const auto& [x, y] : pixels) {
    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
    min_y = std::min(min_y, y), max_y = std::max(max_y, y);
  }
  EXPECT_EQ(min_x, 375);
  EXPECT_EQ(max_x, 525);
  EXPECT_EQ(min_y, 45);
  EXPECT_EQ(max_y, 155);
  for (const auto& pixel : std::vector<std::pair<int, int>>{{375, 100}, {525, 100}, {450, 45}, {450, 155}}) {
    EXPECT_TRUE(pixels.contains(pixel));
  }
  // Mirror images of each other in both axes.
  for (const auto& [x, y] : pixels) {
    // Mirroring about the centre (450, 100) takes x to 2 * 450 - x and y to 2 * 100 - y.
    EXPECT_TRUE(pixels.contains({900 - x, y}));
    EXPECT_TRUE(pixels.contains({x, 200 - y}));
  }
}

TEST_F(GraphicsTest, CircleOptionsBelongToTheirCallAlone) {
  PlotCircle(100, 100, 40, Attribute{1}, {}, {}, 1.0);
  ClearScreen();
  PlotCircle(100, 100, 40, Attribute{1});
  int min_y = 1000;
  for (const auto& pixel : Drawn(c())) min_y = std::min(min_y, pixel.second);
  // The default aspect makes the half height 40 * 187 / 256 = 29.2, rounded to 29, so the top is
  // at y 71. Had the first call's aspect of 1 stayed in force, it would be at 60.
  EXPECT_EQ(min_y, 100 - AspectScale{}.Scale(40));
}

// Positions count along the circle in eighths of equal length. At radius 30 an eighth has 21, so a
// quarter turn is at 42, a half at 84 and the full turn at 168. The angle 4.6 comes shortly before
// three quarters of a turn, position 126, and so gives 123.
TEST(ArcPositions, WorkedValues) {
  EXPECT_EQ(EighthSteps(30), 21);
  EXPECT_EQ(AnglePosition(0.9, 30), 23);
  EXPECT_EQ(AnglePosition(4.6, 30), 123);
  EXPECT_EQ(AnglePosition(0, 30), 0);
  EXPECT_EQ(AnglePosition(kPi / 2, 30), 42);
  EXPECT_EQ(AnglePosition(kPi, 30), 84);
  EXPECT_EQ(AnglePosition(2 * kPi, 30), 168);
}

// Splits the pixels of the whole circle (aspect 1) by their angle: those
// well inside the arc must be drawn, those well outside must not, and
// nothing off the circle is.
void ExpectArcCovers(const Console& c, Point centre, int radius, const std::function<bool(double)>& inside,
                     const std::function<bool(double)>& outside) {
  const PixelSet drawn = Drawn(c);
  PixelSet circle;
  // The full circle comes from the same walk the statement is checked against, so the test is
  // about which part of it is drawn, not about its shape.
  WalkCircle(centre, radius, AspectFor(1.0), [&](Point p, int) { circle.insert({p.x, p.y}); });
  EXPECT_TRUE(Minus(drawn, circle).empty());
  for (const auto& [x, y] : circle) {
    // Screen y grows downward, so the difference is taken as centre minus pixel to make angles run
    // counter-clockwise: the pixel straight above the centre is at pi / 2. atan2 gives negative
    // angles for the lower half, which the next line moves into the range from 0 to 2 pi.
    double angle = std::atan2(centre.y - y, x - centre.x);
    if (angle < 0) angle += 2 * kPi;
    SCOPED_TRACE(::testing::Message() << "pixel (" << x << ", " << y << ") at " << angle);
    // The two conditions leave a gap of kSlack on either side of each end of the arc. Pixels there
    // are not judged, since rounding decides which one the arc stops at.
    if (inside(angle)) {
      EXPECT_TRUE(drawn.contains({x, y}));
    }
    if (outside(angle)) {
      EXPECT_FALSE(drawn.contains({x, y}));
    }
  }
}

TEST_F(GraphicsTest, ArcRunsCounterClockwiseFromStartToEnd) {
  const Point centre{300, 170};
  PlotCircle(centre.x, centre.y, 30, Attribute{5}, 0.9, 4.6, 1.0);
  constexpr double kSlack = 0.06;  // about two pixels at radius 30
  ExpectArcCovers(
      c(), centre, 30, [](double t) { return t > 0.9 + kSlack && t < 4.6 - kSlack; },
      [](double t) { return t < 0.9 - kSlack || t > 4.6 + kSlack; });
}

TEST_F(GraphicsTest, ArcWhoseStartLiesAboveItsEndPassesThroughAngleZero) {
  const Point centre{300, 170};
  // From 4.0 the arc runs on through 2 pi, which is angle 0, and ends at 1.5. The inside is
  // therefore two ranges joined by "or", and the gap between 1.5 and 4.0 is the part left blank.
  PlotCircle(centre.x, centre.y, 30, Attribute{5}, 4.0, 1.5, 1.0);
  constexpr double kSlack = 0.06;
  ExpectArcCovers(
      c(), centre, 30, [](double t) { return t > 4.0 + kSlack || t < 1.5 - kSlack; },
      [](double t) { return t > 1.5 + kSlack && t < 4.0 - kSlack; });
}

TEST_F(GraphicsTest, NegativeAnglesAddLinesFromTheCentreToTheArcsEnds) {
  const Point centre{300, 170};
  PlotCircle(centre.x, centre.y, 30, Attribute{5}, kPi / 2, kPi, 1.0);
  const PixelSet arc = Drawn(c());
  ClearScreen();
  // The sign only asks for the line to the centre; the arc itself uses the angle's size. Here the
  // lines go up to (300, 140) and left to (270, 170).
  PlotCircle(centre.x, centre.y, 30, Attribute{5}, -kPi / 2, -kPi, 1.0);
  const PixelSet up = ReferenceLine(centre, {centre.x, centre.y - 30});
  const PixelSet left = ReferenceLine(centre, {centre.x - 30, centre.y});
  EXPECT_EQ(Drawn(c()), Union(Union(arc, up), left));
  ClearScreen();
  // Each angle has its own sign: with only the end negative, only the line to the left is added.
  PlotCircle(centre.x, centre.y, 30, Attribute{5}, kPi / 2, -kPi, 1.0);
  EXPECT_EQ(Drawn(c()), Union(arc, left));
}

TEST_F(GraphicsTest, CirclesReachingOffTheScreenAreClipped) {
  PlotCircle(0, 0, 10, Attribute{3}, {}, {}, 1.0);
  PixelSet expected;
  WalkCircle({0, 0}, 10, AspectFor(1.0), [&](Point p, int) {
    // The walk also reports points off the screen, so the expected set has to drop them as the
    // statement does.
    if (PixelPlane::Contains(p.x, p.y)) expected.insert({p.x, p.y});
  });
  EXPECT_EQ(Drawn(c()), expected);
  // These two calls with extreme values are checked only for finishing without an error and for
  // the last point, not for their pixels.
  PlotCircle(-32768, 32767, 32767, Attribute{3});
  PlotCircle(320, 175, 32767, Attribute{3}, 0.5, 6.0, 0.001);
  EXPECT_EQ(c().graphics.last_point, (Point{320, 175}));
}

// ---- The pixel plane -------------------------------------------------------

// Filling and scrolling write only the rows that may hold more than one
// attribute; a plain copy of the pixels, given every operation whole, must
// agree with the plane byte for byte after each one: writes to a few rows,
// to a pixel, through the canvas, fills of the attribute the rest holds
// and of another, scrolls of part of the plane or all of it, by less or
// more than its height, with the common attribute or another.
TEST(PixelPlane, FillsAndScrollsAgreeWithAPlainCopyOfThePixels) {
  constexpr int kRows = PixelPlane::kHeight;
  constexpr int kWidth = PixelPlane::kWidth;
  PixelPlane plane;
  std::vector<std::uint8_t> copy(PixelPlane::kBytes, 0);
  std::mt19937 random(11);
  const auto number = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // Mostly attribute 0, the one a cleared plane holds.
  const auto attribute = [&number] { return number(0, 3) == 0 ? number(1, 15) : 0; };
  // A range of rows: often a cell's height near the bottom, as a printed line is.
  const auto rows = [&number] {
    const int first = number(0, 2) == 0 ? number(kRows - 28, kRows - 1) : number(0, kRows - 1);
    // Half of the ranges span at most 15 rows, the others may run as far as the bottom. The cap
    // keeps the last row on the plane, and it is never above the first.
    return std::pair{first, std::min(kRows - 1, first + number(0, number(0, 1) == 0 ? 14 : kRows))};
  };
  for (int step = 0; step < 2000; ++step) {
    const int kind = number(0, 5);
    if (kind == 0) {
      const auto [first, last] = rows();
      // The pointer stands at the start of row first, not of the plane, so the copy needs first *
      // kWidth added to reach the same pixel.
      std::uint8_t* pixels = plane.writable_rows(first, last);
      for (int i = 0; i < 6; ++i) {
        const std::size_t at = static_cast<std::size_t>(number(0, (last - first + 1) * kWidth - 1));
        pixels[at] = copy[first * kWidth + at] = static_cast<std::uint8_t>(number(1, 15));
      }
    } else if (kind == 1) {
      const int x = number(0, kWidth - 1);
      const int y = number(0, kRows - 1);
      const int a = number(0, 15);
      plane.set(x, y, Attribute{a});
      copy[y * kWidth + x] = static_cast<std::uint8_t>(a);
    } else if (kind == 2 && number(0, 15) == 0) {
      // When the extra draw in this condition fails, no later branch matches the kind either, and
      // the step only compares the two again. The same holds for kind 3.
      const int y = number(0, kRows - 1);
      const int a = attribute();
      plane.canvas().FillSpan(y, 10, 20, Attribute{a});
      // The span's ends, 10 and 20, are both included, which makes 11 pixels.
      std::fill_n(copy.begin() + y * kWidth + 10, 11, static_cast<std::uint8_t>(a));
    } else if (kind == 3 && number(0, 1) == 0) {
      const int a = attribute();
      plane.Fill(Attribute{a});
      std::fill(copy.begin(), copy.end(), static_cast<std::uint8_t>(a));
    } else if (kind == 4) {
      const auto [first, last] = rows();
      const int a = attribute();
      plane.FillRows(first, last, Attribute{a});
      std::fill(copy.begin() + first * kWidth, copy.begin() + (last + 1) * kWidth, static_cast<std::uint8_t>(a));
    } else if (kind == 5) {
      const auto [first, last] = number(0, 1) == 0 ? std::pair{0, kRows - 15} : rows();
      // The range has last - first + 1 rows, so the largest distance is one more than its height.
      // From the full height on, nothing is kept and the range is filled with the attribute.
      const int by = number(1, last - first + 2);
      const int a = attribute();
      plane.ScrollUp(first, last, by, Attribute{a});
      // Rows are copied from the top down. Each source row lies below its target, so it is read
      // before the loop overwrites it.
      for (int y = first; y <= last; ++y) {
        const auto row = copy.begin() + y * kWidth;
        if (y + by <= last) {
          std::copy_n(row + by * kWidth, kWidth, row);
        } else {
          std::fill_n(row, kWidth, static_cast<std::uint8_t>(a));
        }
      }
    }
    // Comparing after each step names the operation that first broke the match, before later ones
    // can cover the difference.
    ASSERT_TRUE(std::equal(copy.begin(), copy.end(), plane.data())) << "step " << step << ", operation " << kind;
  }
}

// ---- Flood fill ------------------------------------------------------------

TEST(SpanFill, MatchesPixelByPixelFillOnRandomPatterns) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const int width = std::uniform_int_distribution<int>(1, 150)(random);
    const int height = std::uniform_int_distribution<int>(1, 40)(random);
    const int density = std::uniform_int_distribution<int>(0, 70)(random);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    // Attributes 0-3, border 1; the paint (0-3) may be the border's or one
    // the region already holds.
    for (auto& pixel : pixels) {
      const int roll = std::uniform_int_distribution<int>(0, 99)(random);
      // The border attribute comes only from the density test, and rolls that would give 1
      // afterwards become 0. With density 30, roll 29 gives 1, roll 33 gives 0 and roll 34 gives
      // 2.
      pixel = static_cast<std::uint8_t>(roll < density ? 1 : roll % 4 == 1 ? 0 : roll % 4);
    }
    // The start may lie one pixel off any side, where the fill has to leave the picture as it is.
    const Point start{std::uniform_int_distribution<int>(-1, width)(random),
                      std::uniform_int_distribution<int>(-1, height)(random)};
    const int paint = std::uniform_int_distribution<int>(0, 3)(random);
    std::vector<std::uint8_t> expected = pixels;
    ReferenceFill(expected, width, height, start, paint, 1);
    // The canvas draws straight into the vector's storage, so pixels holds the result once the
    // fill returns. The reference worked on its own copy, made before this.
    Canvas canvas(pixels.data(), width, height, width);
    FillRegion(canvas, start, Attribute{paint}, Attribute{1});
    ASSERT_EQ(pixels, expected) << "round " << round << ": " << width << "x" << height << " from (" << start.x
                                << ", " << start.y << ")";
  }
}

TEST_F(GraphicsTest, FillInsideTheTutorialCircleLeavesItsOutlineAndOutside) {
  PlotCircle(450, 100, 75, Attribute{4});
  const PixelSet outline = Drawn(c());
  FloodFill(450, 100, Attribute{2}, Attribute{4});
  // The expected inside is worked out from the outline's pixels alone, before they are compared
  // with the fill, so a leak and a missed corner both show.
  const PixelSet inside = testing::InsideOutline(outline);
  EXPECT_FALSE(inside.empty());
  EXPECT_EQ(PixelsOf(c(), 2), inside);
  EXPECT_EQ(PixelsOf(c(), 4), outline);
  EXPECT_EQ(c().graphics.last_point, (Point{450, 100}));
}

TEST_F(GraphicsTest, OutlineTouchingOnlyDiagonallyHoldsTheFill) {
  // A diamond of 45-degree lines: consecutive pixels meet only at corners.
  PlotCommands("C4 BM100,100 F20 G20 H20 E20");
  const PixelSet outline = Drawn(c());
  PixelSet inside;
  for (int y = 101; y < 140; ++y) {
    for (int x = 81; x < 120; ++x) {
      // The lines run from (100, 100) through (120, 120), (100, 140) and (80, 120), so the centre
      // is (100, 120). The outline is at a distance of exactly 20, counted as columns plus rows,
      // and the inside is whatever is nearer.
      if (std::abs(x - 100) + std::abs(y - 120) < 20) inside.insert({x, y});
    }
  }
  FloodFill(100, 120, Attribute{2}, Attribute{4});
  EXPECT_EQ(PixelsOf(c(), 2), inside);
  // Filling from the outside tests the same diagonal joints from the other side. It must paint the
  // rest of the screen, 224,000 - 80 - 761 pixels, and leave the inside alone.
  FloodFill(0, 0, Attribute{3}, Attribute{4});
  EXPECT_EQ(PixelsOf(c(), 4), outline);
  EXPECT_EQ(PixelsOf(c(), 2), inside);
  EXPECT_EQ(PixelsOf(c(), 3).size(), kPixelWidth * kPixelHeight - outline.size() - inside.size());
}

TEST_F(GraphicsTest, FillEdgeCases) {
  PlotLine(0, 10, 639, 10, Attribute{4});
  FloodFill(-1, 5, Attribute{2}, Attribute{4});  // off the screen
  FloodFill(5, 10, Attribute{2}, Attribute{4});  // on the border
  EXPECT_EQ(Drawn(c()), PixelsOf(c(), 4));
  // Neither fill above painted anything, yet a start on the border still moves the last point.
  EXPECT_EQ(c().graphics.last_point, (Point{5, 10}));
  // Pixels of the paint attribute do not stop the fill.
  PlotLine(300, 0, 300, 9, Attribute{2});
  FloodFill(0, 0, Attribute{2}, Attribute{4});
  // The fill crosses the line at x 300 and takes rows 0 to 9 whole, which is 6400 pixels including
  // those that already had attribute 2.
  EXPECT_EQ(PixelsOf(c(), 2).size(), static_cast<std::size_t>(kPixelWidth * 10));
  // Painting in the border attribute ends, and fills the region.
  FloodFill(0, 349, Attribute{4}, Attribute{4});
  // Rows 11 to 349 are painted, and the border line on row 10 has the same attribute, so 340 rows
  // are counted.
  EXPECT_EQ(PixelsOf(c(), 4).size(), static_cast<std::size_t>(kPixelWidth * (kPixelHeight - 10)));
}

// ---- The pen language ------------------------------------------------------

PenCommand MoveBy(int x, int y) { return {PenAction::kMoveBy, {x, y}, {}, {}}; }
PenCommand MoveTo(int x, int y) { return {PenAction::kMoveTo, {x, y}, {}, {}}; }
PenCommand SetPen(int attribute) { return {PenAction::kSetPen, {}, Attribute{attribute}, {}}; }
// The first attribute is the paint and the second the border, in the order in which P names them.
PenCommand Paint(int paint, int border) { return {PenAction::kPaint, {}, Attribute{paint}, Attribute{border}}; }

// A sign before M's first number makes the move relative; a minus on the second alone does not, so
// M10,-5 is a point. Numbers past 16 bits are still read, up to kPenNumberCap, because the range
// is checked when the commands are plotted and not here.
TEST(PenLanguage, ReadsEveryCommand) {
  const PenCommand prefix{PenAction::kNoDrawPrefix, {}, {}, {}};
  const std::vector<std::pair<std::string_view, std::vector<PenCommand>>> cases = {
      {"U5 D6 L7 R8", {MoveBy(0, -5), MoveBy(0, 6), MoveBy(-7, 0), MoveBy(8, 0)}},
      {"E1F2G3H4", {MoveBy(1, -1), MoveBy(2, 2), MoveBy(-3, 3), MoveBy(-4, -4)}},
      {"UDLR", {MoveBy(0, -1), MoveBy(0, 1), MoveBy(-1, 0), MoveBy(1, 0)}},
      {"R0", {MoveBy(0, 0)}},
      {"M150,185", {MoveTo(150, 185)}},
      {"M10,-5", {MoveTo(10, -5)}},
      {"M+10,-5", {MoveBy(10, -5)}},
      {"M-10,5", {MoveBy(-10, 5)}},
      {"M+0,0", {MoveBy(0, 0)}},
      {"B", {prefix}},
      {"C11", {SetPen(11)}},
      {"P5,11", {Paint(5, 11)}},
      {" \tc3 bm 1 , 2\tr 4 ", {SetPen(3), prefix, MoveTo(1, 2), MoveBy(4, 0)}},
      {"R99999", {MoveBy(99999, 0)}},
      {"R123456789", {MoveBy(kPenNumberCap, 0)}},
      {"", {}},
  };
  for (const auto& [text, commands] : cases) {
    SCOPED_TRACE(text);
    const std::optional<std::vector<PenCommand>> parsed = ParsePenCommands(text);
    // An assertion, not an expectation, because the next line reads the value and there is none
    // when parsing failed.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, commands);
  }
}

// One bad command refuses the whole text: "R5 Z" gives no commands at all, not the one before the
// fault.
TEST(PenLanguage, RefusesWhatDoesNotRead) {
  for (std::string_view text : {"X", "R5 Z", "M10", "M10,", "M,5", "M+,5", "M10;5", "C", "C16", "P5", "P5,", "P5,16",
                                "5", "R-5", ";", "R5;", "N", "A1", "S4", "T90", "X"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParsePenCommands(text).has_value());
  }
}

TEST_F(GraphicsTest, TutorialTriangleIsOutlinedAndFilled) {
  // The outline goes from (150, 185) to (50, 285), (250, 285) and back. BD10 then moves the pen to
  // (150, 195) without drawing, because the paint must start inside and not on the outline.
  PlotCommands("C11 BM150,185 G100 R200 H100 BD10 P5,11");
  const PixelSet outline = Union(Union(ReferenceLine({150, 185}, {50, 285}), ReferenceLine({50, 285}, {250, 285})),
                                 ReferenceLine({250, 285}, {150, 185}));
  PixelSet inside;
  for (int y = 186; y <= 284; ++y) {
    // The sides are at 150 - (y - 185) and 150 + (y - 185), and both are left out. Row 186 has
    // only x 150, and row 284 runs from 52 to 248.
    for (int x = 150 - (y - 185) + 1; x < 150 + (y - 185); ++x) inside.insert({x, y});
  }
  EXPECT_EQ(PixelsOf(c(), 11), outline);
  EXPECT_EQ(PixelsOf(c(), 5), inside);
  EXPECT_EQ(Drawn(c()), Union(outline, inside));
  EXPECT_EQ(c().graphics.last_point, (Point{150, 195}));
  EXPECT_EQ(c().graphics.pen, Attribute{11});
}

TEST_F(GraphicsTest, DiagonalCommandIsAnExactFortyFiveDegreeLine) {
  PlotCommands("BM150,185 G100");
  PixelSet expected;
  for (int k = 0; k <= 100; ++k) expected.insert({150 - k, 185 + k});
  EXPECT_EQ(Drawn(c()), expected);
  EXPECT_EQ(c().graphics.last_point, (Point{50, 285}));
}

TEST_F(GraphicsTest, NoDrawPrefixSkipsOnlyTheNextMovement) {
  struct Case {
    const char* name;
    std::vector<std::string_view> texts;  // one call each
    PixelSet expected;
  };
  // The pen starts at (320, 175), so a first move of 10 without drawing leaves only the second
  // one, from 330 to 340, on the screen.
  const PixelSet right_half = ReferenceLine({330, 175}, {340, 175});
  const std::vector<Case> cases = {
      {"B before a move", {"BR10 R10"}, right_half},
      {"B waits through C", {"B C2 R10 R10"}, right_half},
      {"B waits through P", {"B P1,0 R10 R10"}, right_half},
      {"B waits for the next call", {"B", "R10 R10"}, right_half},
      {"B twice is still one move", {"BBR10 R10"}, right_half},
      {"B before M", {"BM330,175 M340,175"}, right_half},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Leaving the mode and entering it again clears the picture and puts the pen back in the
    // centre. Without it each case would go on from where the previous one ended.
    SetScreenMode(0);
    SetScreenMode(9);
    for (std::string_view text : test.texts) PlotCommands(text);
    EXPECT_EQ(Drawn(c()), test.expected);
    EXPECT_EQ(c().graphics.last_point, (Point{340, 175}));
    // The prefix must be used up by the one move it applies to. It is kept in the graphics state,
    // which is how it lasts from one call to the next.
    EXPECT_FALSE(c().graphics.no_draw_prefix);
  }
}

TEST_F(GraphicsTest, MovesAbsoluteAndRelative) {
  PlotCommands("BM100,100 M+10,-5");
  EXPECT_EQ(Drawn(c()), ReferenceLine({100, 100}, {110, 95}));
  ClearScreen();
  // This move begins where the last one ended, at (110, 95), so the calls in this test depend on
  // their order.
  PlotCommands("M-10,5");
  EXPECT_EQ(Drawn(c()), ReferenceLine({110, 95}, {100, 100}));
  ClearScreen();
  PlotCommands("M50,-60");
  EXPECT_EQ(Drawn(c()), ReferenceLine({100, 100}, {50, -60}));
  // The last point keeps its true position off the screen; only the drawing is clipped.
  EXPECT_EQ(c().graphics.last_point, (Point{50, -60}));
}

TEST_F(GraphicsTest, PenStartsInTheForegroundAtTheCentreOnEveryEntryIntoTheMode) {
  SetColors(Attribute{6});
  PlotCommands("R4");
  EXPECT_EQ(PixelsOf(c(), 6), ReferenceLine({320, 175}, {324, 175}));
  PlotCommands("C3");
  PlotLine(0, 0, 1, 1);  // the statements move the pen too
  PlotCommands("R2");
  // The line above ended at (1, 1), so R2 draws from there. The colour set by C3 in an earlier
  // call is still in force.
  EXPECT_EQ(PixelsOf(c(), 3), ReferenceLine({1, 1}, {3, 1}));
  SetScreenMode(0);
  SetScreenMode(9);
  PlotCommands("R4");
  EXPECT_EQ(Drawn(c()), ReferenceLine({320, 175}, {324, 175}));
  // Entering the mode again drops both the pen colour 3 and the foreground 6: the pen draws in 15.
  EXPECT_EQ(PixelsOf(c(), 15), Drawn(c()));
}

// ---- Errors ----------------------------------------------------------------

struct ErrorCase {
  const char* name;
  std::function<void()> statement;
  ErrorNumber error;
};

// The pen texts begin with a valid R10, so a blank screen shows that a text is checked to its end
// before its first move. That includes where the pen would go: after BM32767,0 the step R1 would
// reach 32768. The radius 32767.5 rounds to 32768, one past the largest allowed.
TEST_F(GraphicsTest, BadArgumentsRaiseTheirErrorBeforeDrawingAnything) {
  const std::vector<ErrorCase> cases = {
      {"negative radius", [] { PlotCircle(100, 100, -1); }, ErrorNumber::kIllegalFunctionCall},
      {"radius not a number", [] { PlotCircle(100, 100, std::nan("")); }, ErrorNumber::kIllegalFunctionCall},
      {"radius rounding to 32768", [] { PlotCircle(100, 100, 32767.5); }, ErrorNumber::kOverflow},
      {"infinite radius", [] { PlotCircle(100, 100, INFINITY); }, ErrorNumber::kOverflow},
      {"start angle above 2 pi", [] { PlotCircle(100, 100, 9, kInk, 6.3); }, ErrorNumber::kIllegalFunctionCall},
      {"end angle below -2 pi", [] { PlotCircle(100, 100, 9, kInk, {}, -6.3); }, ErrorNumber::kIllegalFunctionCall},
      {"angle not a number", [] { PlotCircle(100, 100, 9, kInk, std::nan("")); }, ErrorNumber::kIllegalFunctionCall},
      {"negative aspect", [] { PlotCircle(100, 100, 9, kInk, {}, {}, -1.0); }, ErrorNumber::kIllegalFunctionCall},
      {"attribute 16", [] { PlotLine(0, 0, 5, 5, Attribute{16}); }, ErrorNumber::kIllegalFunctionCall},
      {"attribute -1", [] { FillRectangle(0, 0, 5, 5, Attribute{-1}); }, ErrorNumber::kIllegalFunctionCall},
      {"paint attribute 16", [] { FloodFill(0, 0, Attribute{16}, kInk); }, ErrorNumber::kIllegalFunctionCall},
      {"border attribute 16", [] { FloodFill(0, 0, kInk, Attribute{16}); }, ErrorNumber::kIllegalFunctionCall},
      {"coordinate past 16 bits", [] { PlotLine(0, 0, 32768, 5); }, ErrorNumber::kOverflow},
      {"coordinate below 16 bits", [] { PlotRectangle(-32769, 0, 5, 5); }, ErrorNumber::kOverflow},
      {"centre past 16 bits", [] { PlotCircle(0, 40000, 5); }, ErrorNumber::kOverflow},
      {"fill start past 16 bits", [] { FloodFill(70000, 0, kInk, Attribute{2}); }, ErrorNumber::kOverflow},
      {"unknown command", [] { PlotCommands("R10 X5"); }, ErrorNumber::kIllegalFunctionCall},
      {"M without its comma", [] { PlotCommands("R10 M100"); }, ErrorNumber::kIllegalFunctionCall},
      {"pen colour 16", [] { PlotCommands("R10 C16"); }, ErrorNumber::kIllegalFunctionCall},
      {"pen leaving 16 bits", [] { PlotCommands("R10 BM32767,0 R1"); }, ErrorNumber::kOverflow},
      {"move past 16 bits", [] { PlotCommands("R40000"); }, ErrorNumber::kOverflow},
      {"point past 16 bits", [] { PlotCommands("M0,99999"); }, ErrorNumber::kOverflow},
  };
  for (const ErrorCase& test : cases) {
    SCOPED_TRACE(test.name);
    SetScreenMode(0);
    SetScreenMode(9);
    // Sets a waiting prefix and a pen colour other than the default, so that a refused statement
    // which changed or reset either of them would be noticed below.
    PlotCommands("B C7");
    EXPECT_EQ(ErrorOf(test.statement), test.error);
    EXPECT_TRUE(Drawn(c()).empty());
    EXPECT_EQ(c().graphics.last_point, (Point{320, 175}));
    EXPECT_TRUE(c().graphics.no_draw_prefix);
    EXPECT_EQ(c().graphics.pen, Attribute{7});
  }
}

TEST_F(GraphicsTest, EveryDrawingStatementNeedsTheGraphicsMode) {
  // The fixture has already entered the graphics mode, so it has to be left first.
  SetScreenMode(0);
  const std::vector<std::function<void()>> statements = {
      [] { PlotLine(0, 0, 1, 1); },  [] { PlotRectangle(0, 0, 1, 1); },               [] { FillRectangle(0, 0, 1, 1); },
      [] { PlotCircle(10, 10, 5); }, [] { FloodFill(0, 0, kInk, Attribute{2}); }, [] { PlotCommands("R1"); },
  };
  for (const auto& statement : statements) EXPECT_EQ(ErrorOf(statement), ErrorNumber::kIllegalFunctionCall);
}

TEST_F(GraphicsTest, AnglesOfExactlyTwoPiInEitherPrecisionAreTaken) {
  EXPECT_EQ(ErrorOf([] { PlotCircle(100, 100, 9, kInk, 0.0, 2 * kPi); }), ErrorNumber::kNone);
  // Pi rounded to a float is slightly above the double value, so twice it is about 6.2831855
  // against 6.2831853. A limit of exactly 2 pi in double precision would refuse this angle.
  EXPECT_EQ(ErrorOf([] { PlotCircle(100, 100, 9, kInk, -2 * static_cast<double>(static_cast<float>(kPi)), 1.0); }),
            ErrorNumber::kNone);
}

}  // namespace
}  // namespace ega
