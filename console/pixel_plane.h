// The 640x350 picture of the graphics mode: one attribute per pixel. Every
// way of writing to it moves its revision on.
//
// The pixels are a block the system hands out already zeroed, so that a
// plane costs nothing until it is drawn on: a page of it is mapped only
// when first written, and a text-mode run never maps one. For the same
// reason filling a plane that already holds nothing but that attribute
// (a fresh plane cleared by a mode switch) writes no byte.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>

#include "console/canvas.h"
#include "console/revision.h"
#include "console/types.h"

namespace ega {

class PixelPlane {
 public:
  static constexpr int kWidth = kPixelWidth;
  static constexpr int kHeight = kPixelHeight;
  static constexpr std::size_t kBytes = static_cast<std::size_t>(kWidth) * kHeight;

  // Every pixel attribute 0.
  PixelPlane();
  ~PixelPlane();
  PixelPlane(const PixelPlane&) = delete;
  PixelPlane& operator=(const PixelPlane&) = delete;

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
    Changed();
  }
  // Writes the pixel if it lies on the screen; drawing clips with this.
  void SetClipped(int x, int y, Attribute attribute) {
    if (Contains(x, y)) set(x, y, attribute);
  }

  // The whole plane as the canvas that drawing writes through. Handing it
  // out counts as a change: whoever asks for it is about to draw.
  Canvas canvas() {
    Changed();
    return Canvas(pixels_, kWidth, kHeight, kWidth);
  }

  const std::uint8_t* data() const { return pixels_; }
  const std::uint8_t* row(int y) const { return pixels_ + y * kWidth; }
  // Row y for writing: asking for it counts as a change.
  std::uint8_t* writable_row(int y) {
    Changed();
    return pixels_ + y * kWidth;
  }

  void Fill(Attribute attribute) {
    if (uniform_ != attribute.bits()) std::memset(pixels_, attribute.bits(), kBytes);
    uniform_ = attribute.bits();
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
  // Whatever was written may have made the plane more than one attribute.
  void Changed() {
    uniform_.reset();
    revision_.Advance();
  }

  std::uint8_t* pixels_;
  // The attribute every pixel holds, while that is known; a fresh plane is all 0.
  std::optional<std::uint8_t> uniform_{0};
  Revision revision_;
};

}  // namespace ega
