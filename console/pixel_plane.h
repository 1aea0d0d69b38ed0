// The 640x350 picture of the graphics mode: one attribute per pixel. Every
// way of writing to it moves its revision on.
//
// The pixels are a block the system hands out already zeroed, so that a
// plane costs nothing until it is drawn on: a page of it is mapped only
// when first written, and a text-mode run never maps one. For the same
// reason the plane knows which rows may hold anything but one attribute,
// and filling or scrolling writes only those: a fresh plane cleared by a
// mode switch writes no byte, and the blank window above a line printed
// on the last row does not move when that line end scrolls it.
#pragma once

#include <algorithm>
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
    Changed(y, y);
  }
  // Writes the pixel if it lies on the screen; drawing clips with this.
  void SetClipped(int x, int y, Attribute attribute) {
    if (Contains(x, y)) set(x, y, attribute);
  }

  // The whole plane as the canvas that drawing writes through. Handing it
  // out counts as a change to every row: whoever asks for it is about to draw.
  Canvas canvas() {
    Changed(0, kHeight - 1);
    return Canvas(pixels_, kWidth, kHeight, kWidth);
  }

  const std::uint8_t* data() const { return pixels_; }
  const std::uint8_t* row(int y) const { return pixels_ + y * kWidth; }
  // Row y for writing, and the rows after it: asking for it counts as a
  // change to every row from y on.
  std::uint8_t* writable_row(int y) { return writable_rows(y, kHeight - 1); }
  // Rows first_y to last_y for writing, one after another: a change to those.
  std::uint8_t* writable_rows(int first_y, int last_y) {
    assert(first_y >= 0 && first_y <= last_y && last_y < kHeight);
    Changed(first_y, last_y);
    return pixels_ + first_y * kWidth;
  }

  void Fill(Attribute attribute) {
    if (attribute.bits() != common_) {
      std::memset(pixels_, attribute.bits(), kBytes);
    } else if (!mixed_.empty()) {
      SetRows(mixed_.first, mixed_.last, attribute);
    }
    common_ = attribute.bits();
    mixed_ = RowRange{};
    revision_.Advance();
  }

  // Fills pixel rows first_y to last_y, both included.
  void FillRows(int first_y, int last_y, Attribute attribute) {
    SetRows(first_y, last_y, attribute);
    revision_.Advance();
    if (attribute.bits() != common_) {
      mixed_ = mixed_.Hull(RowRange{first_y, last_y});
    } else if (first_y <= mixed_.first && last_y >= mixed_.last) {
      mixed_ = RowRange{};
    }
  }

  // Moves pixel rows first_y + by .. last_y up to first_y, and fills the
  // `by` rows that open at the bottom with `fill`. Where the fill is the
  // attribute outside the mixed rows, a row both of whose ends of the move
  // hold only that attribute stays as it is, so only the rows the mixed
  // ones reach are written.
  void ScrollUp(int first_y, int last_y, int by, Attribute fill) {
    const int moved = last_y - first_y + 1 - by;
    const int fill_first_y = std::max(first_y, last_y - by + 1);
    revision_.Advance();
    if (fill.bits() != common_) {
      if (moved > 0) MoveRows(first_y, first_y + moved - 1, by);
      SetRows(fill_first_y, last_y, fill);
      mixed_ = mixed_.Hull(RowRange{first_y, last_y});
      return;
    }
    const RowRange mixed = mixed_;
    if (moved > 0) {
      // Row y takes row y + by: it changes only when one of the two is mixed.
      const RowRange written = RowRange{first_y, first_y + moved - 1}.Meet(RowRange{mixed.first - by, mixed.last});
      if (!written.empty()) MoveRows(written.first, written.last, by);
    }
    const RowRange blanked = RowRange{fill_first_y, last_y}.Meet(mixed);
    if (!blanked.empty()) SetRows(blanked.first, blanked.last, fill);
    // The rows outside the scroll keep what they held; the moved ones hold
    // what the rows `by` below them held.
    RowRange after = mixed.Meet(RowRange{0, first_y - 1}).Hull(mixed.Meet(RowRange{last_y + 1, kHeight - 1}));
    if (moved > 0) {
      after = after.Hull(RowRange{first_y, first_y + moved - 1}.Meet(RowRange{mixed.first - by, mixed.last - by}));
    }
    mixed_ = after;
  }

  // Moves on with every change to the pixels.
  std::uint64_t revision() const { return revision_.count(); }

 private:
  // Pixel rows first to last, both included; empty when first > last.
  struct RowRange {
    int first = kHeight;
    int last = -1;
    bool empty() const { return first > last; }
    RowRange Meet(RowRange other) const { return {std::max(first, other.first), std::min(last, other.last)}; }
    // The smallest range that holds both.
    RowRange Hull(RowRange other) const {
      if (empty()) return other;
      if (other.empty()) return *this;
      return {std::min(first, other.first), std::max(last, other.last)};
    }
  };

  void Changed(int first_y, int last_y) {
    mixed_ = mixed_.Hull(RowRange{first_y, last_y});
    revision_.Advance();
  }
  void SetRows(int first_y, int last_y, Attribute attribute) {
    std::memset(pixels_ + first_y * kWidth, attribute.bits(), static_cast<std::size_t>(last_y - first_y + 1) * kWidth);
  }
  // Rows first_y + by .. last_y + by to first_y .. last_y.
  void MoveRows(int first_y, int last_y, int by) {
    std::memmove(pixels_ + first_y * kWidth, pixels_ + (first_y + by) * kWidth,
                 static_cast<std::size_t>(last_y - first_y + 1) * kWidth);
  }

  std::uint8_t* pixels_;
  // Every pixel outside the mixed rows holds the common attribute; a fresh
  // plane is all 0. The mixed rows may hold anything.
  std::uint8_t common_ = 0;
  RowRange mixed_;
  Revision revision_;
};

}  // namespace ega
