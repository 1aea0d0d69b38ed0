// Where the program's picture goes in a terminal of a given size: the text
// screen cell for cell, centred; a graphics picture as the largest 4:3
// rectangle that fits, centred, in cells or in pixels.
#pragma once

namespace ega {

struct TerminalSize {
  int columns = 80;
  int rows = 25;
  // One cell in pixels, when the terminal says (0: it did not).
  int cell_width_px = 0;
  int cell_height_px = 0;
  bool operator==(const TerminalSize&) const = default;
};

// A rectangle of cells, from 0.
struct CellRect {
  int column = 0;
  int row = 0;
  int columns = 0;
  int rows = 0;
  bool operator==(const CellRect&) const = default;
};

// The smallest terminal the program is shown in: the adapter's 80 columns
// and 25 rows (43 rows for a text screen of 43 rows).
inline constexpr int kSmallestColumns = 80;
inline constexpr int kSmallestRows = 25;

// The text screen of `text_rows` rows, centred.
CellRect TextArea(const TerminalSize& size, int text_rows);

// The largest 4:3 rectangle of cells in the first `usable_rows` rows,
// centred, taking the cells' shape from `size` (1:2 when unknown).
CellRect PictureArea(const TerminalSize& size, int usable_rows);

// A picture of 4:3 in pixels inside `area`: its size in pixels.
struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};
PixelSize ImagePixels(const TerminalSize& size, const CellRect& area);

}  // namespace ega
