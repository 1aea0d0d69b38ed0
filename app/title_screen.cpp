// The title screen: a white border, a prompt, the logotype and the maker's
// mark on the 43-row graphics screen, while the background steps through
// the colours until a key is pressed.
#include "app/title_screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/error_recovery.h"
#include "app/screens.h"
#include "console/console.h"
#include "console/graphics.h"

namespace ega {
namespace {

// Attribute 1, shown in white, draws everything on the screen.
constexpr Attribute kInk{1};
constexpr ColorNumber kInkColor{63};

}  // namespace

namespace title {
namespace {

constexpr Stroke Line(int x1, int y1, int x2, int y2) { return {Stroke::Kind::kLine, x1, y1, x2, y2, 0, 0, 0, {}}; }

constexpr Stroke Circle(int cx, int cy, int radius) {
  return {Stroke::Kind::kCircle, cx, cy, 0, 0, radius, 0, 0, {}};
}

constexpr Stroke Arc(int cx, int cy, int radius, double start_degrees, double end_degrees,
                     std::optional<double> aspect = {}) {
  return {Stroke::Kind::kArc, cx, cy, 0, 0, radius, start_degrees, end_degrees, aspect};
}

// The three lines of lettering, stroke by stroke, in pixels and degrees:
//   Line(x1, y1, x2, y2)
//   Circle(cx, cy, radius)
//   Arc(cx, cy, radius, from degrees, to degrees [, aspect])

// "See all": a capital S of two stacked bowls; e, e and a tailed a, each on
// one bowl of the x-height; two tall l's. Baseline y 101.
constexpr Stroke kSeeAll[] = {
    Arc(166, 35, 30, 30, 270),   // S: upper bowl, ending in the spine
    Arc(166, 79, 30, 210, 90),   // S: lower bowl, from the spine round to its end
    Arc(242, 79, 30, 2, 320),    // e: bowl
    Line(212, 79, 272, 79),      // e: bar
    Arc(314, 79, 30, 2, 320),    // e: bowl
    Line(284, 79, 344, 79),      // e: bar
    Arc(414, 79, 30, 8, 355),    // a: bowl
    Line(444, 57, 444, 79),      // a: stem
    Arc(474, 79, 30, 180, 250),  // a: tail
    Line(484, 13, 484, 101),     // l
    Line(504, 13, 504, 101),     // l
};

// "EGA": straight capitals either side of one big round G. Baseline y 205.
constexpr Stroke kEga[] = {
    Line(139, 125, 139, 205),    // E: stem
    Line(139, 125, 209, 125),    // E: top arm
    Line(139, 165, 199, 165),    // E: middle arm
    Line(139, 205, 209, 205),    // E: bottom arm
    Arc(289, 165, 55, 40, 359),  // G: bowl
    Line(299, 165, 344, 165),    // G: bar
    Line(380, 205, 435, 125),    // A: left stroke
    Line(435, 125, 490, 205),    // A: right stroke
    Line(397, 180, 473, 180),    // A: crossbar
};

// "Colors": a tall narrow C; o, o, r and an s of two small bowls on the
// x-height; a tall l. Baseline y 310.
constexpr Stroke kColors[] = {
    Arc(139, 268, 42, 40, 320, 1.5),  // C
    Circle(215, 288, 30),             // o
    Line(267, 226, 267, 310),         // l
    Circle(319, 288, 30),             // o
    Line(371, 266, 371, 310),         // r: stem
    Arc(401, 288, 30, 45, 180),       // r: shoulder
    Arc(457, 276, 17, 30, 270),       // s: upper bowl
    Arc(457, 300, 17, 210, 90),       // s: lower bowl
};

const std::array<std::span<const Stroke>, kLogoLines> kStrokesByLine = {kSeeAll, kEga, kColors};

constexpr double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

const std::array<std::span<const Stroke>, kLogoLines>& LogoLines() { return kStrokesByLine; }

void DrawStroke(const Stroke& stroke) {
  switch (stroke.kind) {
    case Stroke::Kind::kLine:
      PlotLine(stroke.x1, stroke.y1, stroke.x2, stroke.y2, kInk);
      break;
    case Stroke::Kind::kCircle:
      PlotCircle(stroke.x1, stroke.y1, stroke.radius, kInk);
      break;
    case Stroke::Kind::kArc:
      PlotCircle(stroke.x1, stroke.y1, stroke.radius, kInk, Radians(stroke.start_degrees), Radians(stroke.end_degrees),
                 stroke.aspect);
      break;
  }
}

}  // namespace title

namespace {

// Each colour of the background cycle shows for two of these waits, with
// one poll of the keyboard between them. They are timed on the console's
// clock, so the colours step at the same pace on any machine.
constexpr double kStepWaitSeconds = 0.1;
constexpr int kWaitsPerStep = 2;

// The waits a step takes when the host asks for steps of `step_seconds`: a
// slower step is more of the same waits, so that a key still ends the
// title as soon.
int WaitsPerStep(TitleStepSeconds step_seconds) {
  if (step_seconds == nullptr) return kWaitsPerStep;
  const int waits = static_cast<int>(std::ceil(step_seconds() / kStepWaitSeconds - 1e-9));
  return std::max(kWaitsPerStep, waits);
}

constexpr int kFirstCycleColor = 8;
// Colour 63 is what everything is drawn in, so the cycle stops one short.
constexpr int kLastCycleColor = 62;

void EnterTitleMode() {
  SetScreenMode(9);
  SetTextSize(80, 43);
  SetPaletteEntry(kInk, kInkColor);
  SetColors({}, ColorNumber{0});  // black until the cycle starts
}

// A letter in a circle, at the middle of the cell of row 41, column 22,
// with the credit beside it.
void DrawMakersMark() {
  PlotCircle(172, 323, 9, kInk);
  SetColors(kInk);
  Locate(41, 22);
  PrintText("e");
  Locate(41, 25);
  PrintText("Made by the egacolors developers");
}

// Five nested outlines make a solid border five pixels wide.
void DrawBorder() {
  for (int inset = 0; inset < 5; ++inset) PlotRectangle(inset, inset, 639 - inset, 349 - inset, kInk);
}

void DrawPrompt() {
  Locate(2, 33);
  PrintText("Press any key...");
}

void DrawLogotype() {
  for (std::span<const title::Stroke> line : title::LogoLines()) {
    for (const title::Stroke& stroke : line) title::DrawStroke(stroke);
  }
}

// Steps the background through colours 8 to 62, over and over, polling the
// keyboard between the waits of each step; the key that ends it is read and
// so consumed.
void CycleBackgroundUntilKey(TitleStepSeconds step_seconds) {
  for (;;) {
    for (int color = kFirstCycleColor; color <= kLastCycleColor; ++color) {
      const int waits = WaitsPerStep(step_seconds);
      Delay(kStepWaitSeconds);
      SetColors({}, ColorNumber{color});
      if (!PollKey().empty()) return;
      for (int wait = 2; wait < waits; ++wait) {
        Delay(kStepWaitSeconds);
        if (!PollKey().empty()) return;
      }
      Delay(kStepWaitSeconds);
    }
  }
}

}  // namespace

void ShowTitleScreen(TitleStepSeconds step_seconds) {
  // Armed before the mode switch: without an EGA the switch raises error 5
  // and the trap tells the user and ends the program.
  SetErrorTrap(ErrorTrap);
  EnterTitleMode();
  DrawMakersMark();
  DrawBorder();
  DrawPrompt();
  DrawLogotype();
  CycleBackgroundUntilKey(step_seconds);
  SetScreenMode(0);
}

}  // namespace ega
