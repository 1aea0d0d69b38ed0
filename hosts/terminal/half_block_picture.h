// The graphics picture drawn with characters: each terminal cell is two
// pixels, one above the other, as the upper half block (U+2580) in the
// upper pixel's colour on the lower pixel's. Each of these pixels shows the
// block of the adapter's pixels it covers, averaged; a colour that covers
// only a little of the block (a line one pixel wide) counts for half of it,
// so that thin lines stay visible at any size.
//
// Where the picture is drawn at cell resolution (one terminal cell for each
// of the adapter's text cells, as the text screens are), a character the
// program printed is drawn as that character, as long as the pixels of its
// cell still show its glyph.
#pragma once

#include <array>
#include <cstdint>

#include "console/frame.h"
#include "hosts/terminal/cell_grid.h"
#include "hosts/terminal/picture_area.h"

namespace ega {

// How many of the adapter's pixels of each attribute a block holds.
using AttributeCounts = std::array<int, kAttributeCount>;

// The colour a block of pixels is shown in.
Rgb BlendBlock(const AttributeCounts& counts, const std::array<Rgb, kAttributeCount>& palette);

// The counts of the pixels of `frame` from (x0, y0) up to, not including, (x1, y1).
AttributeCounts CountBlock(const Frame& frame, int x0, int y0, int x1, int y1);

// The whole terminal of `size` with the picture of `frame` in `area`.
CellGrid HalfBlockGrid(const Frame& frame, const TerminalSize& size, const CellRect& area);

// The same at cell resolution: `area` has the frame's text rows and 80 columns.
CellGrid CellResolutionGrid(const Frame& frame, const TerminalSize& size, const CellRect& area);

}  // namespace ega
