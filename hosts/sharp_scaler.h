// The picture scaled on the processor to the size it has in the window, as
// sharp as the monitor showed it: each adapter pixel becomes a block of
// output pixels in exactly its colour, and where a block's edge falls
// inside an output pixel, that one pixel mixes the colours by the share of
// it that each covers. Enlarged by less than two, a block could fall across
// two output pixels without filling either; its nearer edge moves onto an
// output pixel's edge, so that every block keeps one whole pixel. Colours
// are looked up in the frame's palette while scaling, and only the rows
// whose picture changed since the last frame are scaled again, so that a
// blinking cell costs its own rows and nothing more;
// a palette change touches only the rows that hold a recoloured attribute,
// and recolours them without scaling again: each output row is kept as runs
// of pixels of one attribute, filled in the new colour, and the few mixed
// pixels where blocks meet are summed afresh, to the same bits.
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
// the picture that it covers and by how much, in 256ths of the output pixel:
// the share of it that each picture pixel's block covers.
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

  // Pixels of `attribute` are left clear (every byte 0), for a layer under
  // the picture to show its colour through them, and a change of that
  // colour alone draws nothing; where such a block meets another, the mixed
  // pixel holds the others' share premultiplied, with the share they cover
  // as its opaque byte. -1: every attribute in its colour. The next Scale
  // draws the rows the change touches.
  void SetClearAttribute(int attribute) { clear_attribute_ = attribute; }
  int clear_attribute() const { return clear_attribute_; }

  // Draws `frame` into `pixels`, with `pitch_pixels` from one row to the
  // next: the output rows whose picture differs from the last
  // frame drawn, or all of them after Resize or Invalidate. Returns the
  // rows it drew, as runs of neighbours.
  const std::vector<RowSpan>& Scale(const Frame& frame, std::uint32_t* pixels, int pitch_pixels);

 private:
  // An output pixel over picture pixels of more than one attribute.
  static constexpr std::uint8_t kMixed = 0xFF;
  // Output pixels [begin, end) of a row, all of attribute `code`, or all
  // mixed (kMixed).
  struct ColorRun {
    std::uint16_t begin = 0;
    std::uint16_t end = 0;
    std::uint8_t code = 0;
  };

  // Sorts the picture rows of `frame` into those whose attributes changed
  // since the last frame (redrawn_) and those that only hold an attribute
  // whose colour changed (recoloured_).
  void FindChangedRows(const Frame& frame);
  // Draws every output row of a fresh picture without stretched_, where no
  // output row lies over more than two picture rows; false where one does.
  bool DrawWholeInPlace(std::uint32_t* pixels, int pitch_pixels);
  // Output row `row` over the two picture rows from tap `first`, from those
  // rows stretched (`above`, `below`).
  void MixTwoRows(const AxisTaps::Tap* first, const std::uint32_t* above, const std::uint32_t* below,
                  std::uint32_t* row) const;
  // The attributes picture row `y` of last_ holds; its column codes are
  // found again when next needed.
  void NoteAttributes(int y);
  void FindColumnCodes(int y);
  // Whether a picture row under output row `y` is marked in `rows`.
  bool TapsAny(int y, const std::vector<bool>& rows) const;
  // Stretches again the picture rows under output row `y` that are stale.
  void RefreshStretchedRows(int y);
  // Whether picture rows `a` and `b` of last_ hold the same attributes.
  bool SamePictureRows(std::size_t a, std::size_t b) const;
  void StretchRow(const std::uint8_t* attributes, const std::uint32_t* colors, std::uint32_t* out) const;
  void DrawOutputRow(int y, std::uint32_t* row) const;
  // The runs of output row `y`, from the column codes of the rows under it;
  // found when the row is first recoloured after it was drawn afresh.
  void FindRuns(int y);
  // Output row `y` in the palette's new colours, from its runs: a fill for
  // each run of one attribute, the mixed pixels summed afresh.
  void Recolour(int y, std::uint32_t* row);
  // Pixels [begin, end) of output row `y` summed afresh into `row`.
  void MixRun(int y, int begin, int end, std::uint32_t* row) const;
  std::uint32_t Across(const std::uint8_t* attributes, int x) const;
  const std::uint8_t* PictureRow(std::size_t y) const { return last_.attributes.data() + y * kPixelWidth; }
  std::uint32_t MixedPixel(int x, int y) const;

  PixelFormat format_;
  AxisTaps columns_;
  AxisTaps rows_;
  // When no output column has more than two taps: each column's first
  // picture column, its last (the same when it has one tap), and the weight
  // of the one after the first (0: none), for the quick loop that
  // enlarging takes.
  std::vector<std::uint16_t> column_first_;
  std::vector<std::uint16_t> column_second_;
  std::vector<std::uint16_t> column_second_weight_;
  // Each picture row scaled across to the output's width; written before
  // it is read, so never cleared.
  std::unique_ptr<std::uint32_t[]> stretched_;
  // By picture row, in this Scale: its attributes changed, so the output
  // rows over it are drawn afresh; or only a colour it holds changed, so
  // they are recoloured through their runs.
  std::vector<bool> redrawn_;
  std::vector<bool> recoloured_;
  // By picture row: stretched_ holds it in the current palette's colours.
  // A row whose colours changed is stretched again only when an output row
  // over it is drawn afresh; recolouring does without it.
  std::vector<bool> stretched_fresh_;
  // By picture row of the last frame, a bit for each attribute it holds.
  std::vector<std::uint16_t> row_attributes_ = std::vector<std::uint16_t>(kPixelHeight);
  // By picture row and output column: the one attribute of the picture
  // pixels under the column, or kMixed.
  // Written before it is read, as stretched_ is.
  std::unique_ptr<std::uint8_t[]> column_codes_;
  std::vector<bool> codes_fresh_ = std::vector<bool>(kPixelHeight);  // by picture row
  std::vector<std::vector<ColorRun>> runs_;  // by output row; empty: not found since drawn
  std::array<std::uint32_t, kAttributeCount> colors_{};  // the palette packed, for this Scale
  std::array<std::uint32_t, kAttributeCount> last_colors_{};  // and for the last
  int clear_attribute_ = -1;
  Frame last_;                 // the frame last drawn (its colours: last_colors_)
  bool valid_ = false;         // last_ and stretched_ hold what was last drawn
  std::vector<RowSpan> drawn_;
};

}  // namespace ega
