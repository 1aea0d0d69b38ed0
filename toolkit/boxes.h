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

namespace ega {

// Frame styles:
//   1  ╔═╗ ║ ╚═╝   double
//   2  ┌─┐ │ └─┘   single
//   3  ╓─╖ ║ ╙─╜   double sides, single edges
//   4  ╒═╕ │ ╘═╛   single sides, double edges
//   5  solid: full blocks (a title box uses half blocks along its top and bottom)
// Any other style draws nothing.

// A frame whose top edge is on `row` and bottom edge on `row` + `height`,
// covering columns `col` to `col` + `width` - 1. With `clear` 1 or more the
// inside is blanked in the box's colours. Leaves `foreground` on `background`
// as the current colours, whatever the style.
void DrawBox(int row, int col, int height, int width, int foreground, int background, int style, int clear);

// A three-row frame fitted around `text`, which stands on `row` + 1 from
// column `col` + 1 in `textColour`; the frame is in `frameColour`, every cell
// on `background`. Leaves `frameColour` on `background`; a style outside 1 to
// 5 draws nothing and leaves the colours alone.
void DrawTitleBox(int row, int col, int frameColour, int textColour, int background, std::string_view text, int style);

// Rows `firstRow` to `lastRow` painted with `width` full blocks from column
// `col` in foreground `colour`; the background is not set. Leaves `colour` as
// the foreground, unless `lastRow` is less than `firstRow` and nothing is drawn.
void FillBlock(int firstRow, int lastRow, int col, int colour, int width);

}  // namespace ega
