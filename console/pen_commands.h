// The pen language of the graphics mode: a text of one-letter commands that
// move a pen, drawing as it goes, change its attribute and fill regions.
//
//   U n  up      D n  down      L n  left       R n  right        (n pixels;
//   E n  up and right           F n  down and right                without a
//   G n  down and left          H n  up and left                   number, 1)
//   M x,y   to the point (x, y); with a sign before x, by (x, y) instead
//   B       the next movement moves the pen without drawing
//   C n     pen attribute n (0 to 15) for the lines that follow
//   P a,b   flood fill from the pen in attribute a up to attribute b
//
// Letters may be in either case. Blanks and tabs may stand between commands
// and before a number or a comma. Moves are exact pixel counts, with no
// scaling and no correction for the aspect.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/canvas.h"
#include "console/graphics_state.h"
#include "console/point.h"

namespace ega {

// ---- Data model ------------------------------------------------------

enum class PenAction {
  kMoveBy,        // point: the offset
  kMoveTo,        // point: the target
  kNoDrawPrefix,  // B
  kSetPen,        // attribute
  kPaint,         // attribute (paint) and border
};

struct PenCommand {
  PenAction action = PenAction::kMoveBy;
  Point point;
  Attribute attribute;
  Attribute border;
  bool operator==(const PenCommand&) const = default;
};

// Numbers are read whole, but stop growing here: any larger count or
// coordinate takes the pen outside the 16-bit range anyway.
inline constexpr int kPenNumberCap = 1'000'000;

// ---- Reading and carrying out ------------------------------------------

// The commands of `text`, or nothing when it holds a letter outside the
// table, any other character where a command should start, an M without its
// comma, a C or P without its numbers, or an attribute outside 0 to 15.
std::optional<std::vector<PenCommand>> ParsePenCommands(std::string_view text);

// Whether every position the pen takes, starting from `start`, is a 16-bit
// coordinate.
bool PenStaysInRange(const std::vector<PenCommand>& commands, Point start);

// Carries out `commands` from the pen of `state`, drawing on `canvas`.
// `foreground` is the attribute while no C command has set the pen.
void RunPenCommands(const std::vector<PenCommand>& commands, GraphicsState& state, Attribute foreground,
                    Canvas& canvas);

}  // namespace ega
