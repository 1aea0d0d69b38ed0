/*
 * Integer arithmetic places a picture in the terminal, with no state kept. ShapeOf gives the cell
 * proportions to PictureArea, which works in cells, and to ImagePixels, which turns such a
 * rectangle into pixels. TextArea needs no proportions.
 */
#include "hosts/terminal/picture_area.h"

#include <algorithm>

namespace ega {
namespace {

// A cell's width and height in pixels, or the common 1:2 when not known.
struct CellShape {
  int width;
  int height;
};

CellShape ShapeOf(const TerminalSize& size) {
  if (size.cell_width_px > 0 && size.cell_height_px > 0) return {size.cell_width_px, size.cell_height_px};
  return {1, 2};
}

}  // namespace

CellRect TextArea(const TerminalSize& size, int text_rows) {
  return {(size.columns - kSmallestColumns) / 2, (size.rows - text_rows) / 2, kSmallestColumns, text_rows};
}

CellRect PictureArea(const TerminalSize& size, int usable_rows) {
  const CellShape shape = ShapeOf(size);
  // columns * width : rows * height = 4 : 3, rounded to the nearest cell.
  int rows = usable_rows;
  // Adding half the divisor rounds to nearest: 25 rows of 1:2 cells give (200 + 1) / 3 = 67
  // columns.
  int columns = (4 * rows * shape.height + 3 * shape.width / 2) / (3 * shape.width);
  if (columns > size.columns) {
    columns = size.columns;
    // Here the width is the limit: 80 columns of 1:2 cells give 244 / 8 = 30 rows.
    rows = std::min(usable_rows, (3 * columns * shape.width + 2 * shape.height) / (4 * shape.height));
  }
  return {(size.columns - columns) / 2, (usable_rows - rows) / 2, columns, rows};
}

PixelSize ImagePixels(const TerminalSize& size, const CellRect& area) {
  const CellShape shape = ShapeOf(size);
  const int most_width = area.columns * shape.width;
  const int most_height = area.rows * shape.height;
  // Both divisions round down, so the width stays inside the area: 670 by 500 gives 666 by 500.
  const int height = std::min(most_height, most_width * 3 / 4);
  return {height * 4 / 3, height};
}

}  // namespace ega
