// Flood fill, span by span.
//
// Every pixel reachable from the start through horizontal and vertical
// neighbours, without stepping on a border pixel or leaving the canvas, gets
// the paint attribute; diagonal neighbours do not connect, so an outline
// whose pixels touch only at their corners still holds the fill. Border
// pixels never change. Reached pixels are recorded apart from their colour,
// so the fill is the same whatever the region holds, paint-coloured pixels
// included, and it ends even when the paint attribute is the border's.
//
// From a seed pixel the fill takes the longest run free of the border in
// its row, paints it, and keeps it on a list of runs whose rows above and
// below are still to be searched for new seeds. The list, not recursion,
// holds the work, so a region of any shape needs no deeper stack.
#pragma once

#include "console/canvas.h"
#include "console/point.h"

namespace ega {

// Fills the region around `start`. A start outside the canvas, or on a
// border pixel, changes nothing.
void FillRegion(Canvas& canvas, Point start, Attribute paint, Attribute border);

}  // namespace ega
