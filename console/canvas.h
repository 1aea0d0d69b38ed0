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
    return pixels_[y * stride_ + x];
  }
  void set(int x, int y, Attribute attribute) {
    assert(Contains(x, y));
    pixels_[y * stride_ + x] = static_cast<std::uint8_t>(attribute & 15);
  }
  void SetClipped(int x, int y, Attribute attribute) {
    if (Contains(x, y)) set(x, y, attribute);
  }
  // Pixels first_x to last_x of row y, both included, inside the canvas.
  void FillSpan(int y, int first_x, int last_x, Attribute attribute) {
    assert(Contains(first_x, y) && Contains(last_x, y) && first_x <= last_x);
    std::memset(pixels_ + y * stride_ + first_x, attribute & 15, static_cast<std::size_t>(last_x - first_x + 1));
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
