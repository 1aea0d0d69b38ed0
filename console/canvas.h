// The rectangle of attribute bytes that drawing writes through. On the
// screen it is the pixel plane; a check can lay it inside a larger buffer
// (rows further apart than they are wide, guard bytes all round) to prove
// that drawing never touches a byte outside it. Drawing clips to the
// canvas: width() x height() is the clip window.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/point.h"
#include "console/types.h"

namespace ega {

class Canvas {
 public:
  // `pixels` is the top-left pixel; row y starts stride bytes after row y - 1.
  Canvas(std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride)
      : pixels_(pixels), width_(width), height_(height), stride_(stride) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
  bool Contains(Point p) const { return Contains(p.x, p.y); }

  // Callers keep (x, y) inside the canvas; the assertions catch a caller
  // that does not.
  Attribute at(int x, int y) const {
    assert(Contains(x, y));
    return Attribute{pixels_[y * stride_ + x]};
  }
  void set(int x, int y, Attribute attribute) {
    assert(Contains(x, y));
    pixels_[y * stride_ + x] = attribute.bits();
  }
  void SetClipped(int x, int y, Attribute attribute) {
    if (Contains(x, y)) set(x, y, attribute);
  }
  // Pixels first_x to last_x of row y, both included, inside the canvas.
  void FillSpan(int y, int first_x, int last_x, Attribute attribute) {
    assert(Contains(first_x, y) && Contains(last_x, y) && first_x <= last_x);
    std::memset(pixels_ + y * stride_ + first_x, attribute.bits(), static_cast<std::size_t>(last_x - first_x + 1));
  }
  // Whether each row starts in memory right where the row above ends, so
  // that pixels can be filled on from the end of one row into the next.
  bool rows_adjacent() const { return stride_ == width_; }
  // `count` pixels in memory order from (x, y), going on into the rows
  // below: only where rows_adjacent(), and inside the canvas.
  void FillOnward(int x, int y, std::size_t count, Attribute attribute) {
    assert(rows_adjacent() && Contains(x, y) && count > 0);
    assert(static_cast<std::size_t>(y) * width_ + x + count <= static_cast<std::size_t>(width_) * height_);
    std::memset(pixels_ + y * stride_ + x, attribute.bits(), count);
  }
  // Rows first_y to last_y for reading as one block of bytes: only where
  // rows_adjacent().
  const std::uint8_t* RowBlock(int first_y, [[maybe_unused]] int last_y) const {
    assert(rows_adjacent() && first_y >= 0 && first_y <= last_y && last_y < height_);
    return pixels_ + first_y * stride_;
  }
  // Row y for reading, width() bytes.
  const std::uint8_t* row(int y) const {
    assert(y >= 0 && y < height_);
    return pixels_ + y * stride_;
  }

 private:
  std::uint8_t* pixels_;
  int width_;
  int height_;
  std::ptrdiff_t stride_;
};

}  // namespace ega
