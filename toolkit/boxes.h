// Framed boxes, title boxes and solid blocks: the panels every screen is laid
// out with, drawn as characters through the console's text statements, in
// whichever display mode is current.
//
// Every piece (an edge, one side character, a run of blanks, a row of blocks)
// is printed with a line end, so the cursor is left in column 1 of the row
// below the last piece; a piece on either of the last two rows would scroll
// the screen. The colours a routine sets last stay in force afterwards.
#pragma once

#include <string_view>

#include "console/types.h"
#include "toolkit/color_pair.h"

namespace ega {

// Frame styles:
//   kDouble       1  ╔═╗ ║ ╚═╝   double
//   kSingle       2  ┌─┐ │ └─┘   single
//   kDoubleSides  3  ╓─╖ ║ ╙─╜   double sides, single edges
//   kSingleSides  4  ╒═╕ │ ╘═╛   single sides, double edges
//   kSolid        5  full blocks (a title box uses half blocks along its top and bottom)
// Any other style draws nothing.
enum class FrameStyle : int { kDouble = 1, kSingle, kDoubleSides, kSingleSides, kSolid };

// What a box does with the cells inside its frame.
enum class BoxInside { kKept, kBlanked };

// A frame whose top edge is on `row` and bottom edge on `row` + `height`,
// covering columns `col` to `col` + `width` - 1, in `colors`. With
// kBlanked the inside is blanked in the same colours. Leaves `colors` as
// the current colours, whatever the style.
void DrawBox(int row, int col, int height, int width, const ColorPair& colors, FrameStyle style, BoxInside inside);

// The colours of a title box: every cell stands on `background`.
struct TitleBoxColors {
  Attribute frame;
  Attribute text;
  // An attribute in the text mode, a colour number in the graphics mode.
  Background background;
};

// A three-row frame fitted around `text`, which stands on `row` + 1 from
// column `col` + 1. Leaves the frame's colour on the background; a style
// outside the five draws nothing and leaves the colours alone.
void DrawTitleBox(int row, int col, const TitleBoxColors& colors, std::string_view text, FrameStyle style);

// Rows `firstRow` to `lastRow` painted with `width` full blocks from column
// `col` in foreground `color`; the background is not set. Leaves `color` as
// the foreground, unless `lastRow` is less than `firstRow` and nothing is drawn.
void FillBlock(int firstRow, int lastRow, int col, Attribute color, int width);

}  // namespace ega
