// The 640x350 picture of the graphics mode: one attribute per pixel. Every
// way of writing to it moves its revision on.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "console/canvas.h"
#include "console/revision.h"
#include "console/types.h"

namespace ega {

class PixelPlane {
 public:
  static constexpr int kWidth = kPixelWidth;
  static constexpr int kHeight = kPixelHeight;

  static constexpr bool Contains(int x, int y) {
    return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
  }

  // Callers keep (x, y) inside the plane.
  Attribute at(int x, int y) const {
    assert(Contains(x, y));
    return Attribute{pixels_[y * kWidth + x]};
  }
  void set(int x, int y, Attribute attribute) {
    assert(Contains(x, y));
    pixels_[y * kWidth + x] = attribute.bits();
    revision_.Advance();
  }
  // Writes the pixel if it lies on the screen; drawing clips with this.
  void SetClipped(int x, int y, Attribute attribute) {
    if (Contains(x, y)) set(x, y, attribute);
  }

  // The whole plane as the canvas that drawing writes through. Handing it
  // out counts as a change: whoever asks for it is about to draw.
  Canvas canvas() {
    revision_.Advance();
    return Canvas(pixels_.data(), kWidth, kHeight, kWidth);
  }

  const std::uint8_t* data() const { return pixels_.data(); }
  const std::uint8_t* row(int y) const { return pixels_.data() + y * kWidth; }
  // Row y for writing: asking for it counts as a change.
  std::uint8_t* writable_row(int y) {
    revision_.Advance();
    return pixels_.data() + y * kWidth;
  }

  void Fill(Attribute attribute) {
    pixels_.fill(attribute.bits());
    revision_.Advance();
  }

  // Fills pixel rows first_y to last_y, both included.
  void FillRows(int first_y, int last_y, Attribute attribute) {
    std::memset(writable_row(first_y), attribute.bits(), static_cast<std::size_t>(last_y - first_y + 1) * kWidth);
  }

  // Moves pixel rows first_y + by .. last_y up to first_y, and fills the
  // `by` rows that open at the bottom with `fill`.
  void ScrollUp(int first_y, int last_y, int by, Attribute fill) {
    const int moved = last_y - first_y + 1 - by;
    if (moved > 0) std::memmove(writable_row(first_y), row(first_y + by), static_cast<std::size_t>(moved) * kWidth);
    FillRows(std::max(first_y, last_y - by + 1), last_y, fill);
  }

  // Moves on with every change to the pixels.
  std::uint64_t revision() const { return revision_.count(); }

 private:
  std::array<std::uint8_t, kWidth * kHeight> pixels_{};
  Revision revision_;
};

}  // namespace ega
