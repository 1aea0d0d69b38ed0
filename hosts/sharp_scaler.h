// The picture scaled on the processor to the size it has in the window, as
// sharp as the monitor showed it: each adapter pixel becomes a block of
// output pixels in exactly its colour, and where a block's edge falls
// inside an output pixel, that one pixel mixes the colours by the share of
// it that each covers. Colours are looked up in the frame's palette while
// scaling, and only the rows whose picture changed since the last frame are
// scaled again, so that a blinking cell costs its own rows and nothing more;
// a palette change redraws only the rows that hold a changed attribute, and
// rows of one attribute alone (a background) are filled, never mixed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "console/frame.h"
#include "hosts/packed_pixels.h"

namespace ega {

// Output rows [first, first + count).
struct RowSpan {
  int first = 0;
  int count = 0;
  bool operator==(const RowSpan&) const = default;
};

// For each pixel of one axis of the output, the pixels of the same axis of
// the picture that it covers and by how much, in 256ths of the output pixel.
class AxisTaps {
 public:
  static constexpr int kWhole = 256;

  AxisTaps() = default;
  AxisTaps(int picture_size, int output_size);

  struct Tap {
    std::uint16_t source = 0;  // a pixel of the picture
    std::uint16_t weight = 0;  // its share of the output pixel, 1 to kWhole
  };

  int output_size() const { return static_cast<int>(first_.size()) - 1; }
  // The taps of output pixel `index`; their weights add up to kWhole.
  const Tap* begin(int index) const { return taps_.data() + first_[index]; }
  const Tap* end(int index) const { return taps_.data() + first_[index + 1]; }
  int count(int index) const { return first_[index + 1] - first_[index]; }
  // No output pixel has more than two taps, and two are neighbours, as when
  // the output is at least as large as the picture.
  bool at_most_two() const;

 private:
  std::vector<std::int32_t> first_{0};  // output pixel i has taps [first_[i], first_[i + 1])
  std::vector<Tap> taps_;
};

class SharpScaler {
 public:
  // Output pixels of `format`, which has four bytes a pixel (kXrgb8888,
  // kRgba8888).
  explicit SharpScaler(const PixelFormat& format);

  // The scaled picture is `width` x `height` output pixels; the next Scale
  // draws all of it.
  void Resize(int width, int height);
  int width() const { return columns_.output_size(); }
  int height() const { return rows_.output_size(); }

  // The next Scale draws every row, as into a fresh buffer.
  void Invalidate() { valid_ = false; }

  // Draws `frame` into `pixels`, with `pitch_pixels` from one row to the
  // next: the output rows whose picture differs from the last
  // frame drawn, or all of them after Resize or Invalidate. Returns the
  // rows it drew, as runs of neighbours.
  const std::vector<RowSpan>& Scale(const Frame& frame, std::uint32_t* pixels, int pitch_pixels);

 private:
  // Marks the picture rows of `frame` that differ from the last frame: in
  // their attributes, or in the colour of an attribute they hold.
  void FindChangedRows(const Frame& frame);
  void NoteAttributes(int y);
  // Scales the changed picture rows across, into stretched_.
  void StretchChangedRows(const Frame& frame);
  void StretchRow(const std::uint8_t* attributes, const std::uint32_t* colors, std::uint32_t* out) const;
  bool OutputRowChanged(int y) const;
  void DrawOutputRow(int y, std::uint32_t* row) const;
  // Output row `y` in one colour, when every picture row under it holds a
  // single attribute; false when one holds more.
  bool FillOutputRow(int y, std::uint32_t* row) const;

  PixelFormat format_;
  AxisTaps columns_;
  AxisTaps rows_;
  // When no output column has more than two taps: each column's first
  // picture column, and the weight of the one after it (0: none), for the
  // quick loop that enlarging takes.
  std::vector<std::uint16_t> column_first_;
  std::vector<std::uint16_t> column_second_weight_;
  // Each picture row scaled across to the output's width; written before
  // it is read, so never cleared.
  std::unique_ptr<std::uint32_t[]> stretched_;
  std::vector<bool> changed_;  // by picture row, in this Scale
  // By picture row of the last frame: a bit for each attribute it holds,
  // and the one attribute of a row that holds only one (-1: more).
  std::vector<std::uint16_t> row_attributes_ = std::vector<std::uint16_t>(kPixelHeight);
  std::vector<std::int8_t> row_single_ = std::vector<std::int8_t>(kPixelHeight);
  std::array<std::uint32_t, kAttributeCount> colors_{};  // the palette packed, for this Scale
  Frame last_;                 // the frame last drawn
  bool valid_ = false;         // last_ and stretched_ hold what was last drawn
  std::vector<RowSpan> drawn_;
};

}  // namespace ega
