#include "hosts/sharp_scaler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <emmintrin.h>
#define EGACOLORS_STREAM_FILLS 1
#endif

namespace ega {
namespace {

// Sums of weighted colours, whatever the channels' order: bytes 0 and 2 of a
// pixel word side by side in one word, bytes 1 and 3 in another. With
// weights that add up to 256, no channel overflows into the next, and a
// single tap of weight 256 gives back its colour exactly; so does a byte
// that is the same in every pixel, such as an opaque alpha.
struct ColorSum {
  std::uint32_t even = 0;
  std::uint32_t odd = 0;
  void Add(std::uint32_t color, std::uint32_t weight) {
    even += (color & 0x00FF00FFu) * weight;
    odd += ((color >> 8) & 0x00FF00FFu) * weight;
  }
  // Rounded to the nearest: half of 256 added to each channel first.
  std::uint32_t Color() const {
    return (((even + 0x00800080u) >> 8) & 0x00FF00FFu) | ((odd + 0x00800080u) & 0xFF00FF00u);
  }
};

// `a` and `b` mixed, b by `weight_b` 256ths.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight_b) {
  ColorSum sum;
  sum.Add(a, AxisTaps::kWhole - weight_b);
  sum.Add(b, weight_b);
  return sum.Color();
}

#if EGACOLORS_STREAM_FILLS
constexpr std::uintptr_t kCacheLineBytes = 64;
// A run this long or longer (256 bytes, four cache lines) is streamed.
constexpr std::ptrdiff_t kStreamedPixels = 64;

// The whole cache lines of a long run are streamed to memory (SSE2, in
// every x86-64 processor): a store that does not first read the line it
// writes, as an ordinary one does. The window system reads the picture from
// another processor, and between two steps of the title's colours its lines
// have left this one's cache, so an ordinary store would fetch each line
// before writing it; at 1920x1440 a step takes a tenth to a fifth less.
// The partial lines at either end are filled as usual.
void StreamFill(std::uint32_t* first, std::uint32_t* end, std::uint32_t color) {
  const auto address = [](std::uint32_t* pixel) { return reinterpret_cast<std::uintptr_t>(pixel); };
  auto* lines = reinterpret_cast<std::uint32_t*>((address(first) + kCacheLineBytes - 1) & ~(kCacheLineBytes - 1));
  auto* lines_end = reinterpret_cast<std::uint32_t*>(address(end) & ~(kCacheLineBytes - 1));
  std::fill(first, lines, color);
  const __m128i four = _mm_set1_epi32(static_cast<int>(color));
  for (auto* line = reinterpret_cast<__m128i*>(lines); line != reinterpret_cast<__m128i*>(lines_end); line += 4) {
    _mm_stream_si128(line, four);
    _mm_stream_si128(line + 1, four);
    _mm_stream_si128(line + 2, four);
    _mm_stream_si128(line + 3, four);
  }
  std::fill(lines_end, end, color);
}
#endif

// Pixels [first, end) in `color`; streamed where the processor can and the
// run is long, so FinishFills must follow.
void FillRun(std::uint32_t* first, std::uint32_t* end, std::uint32_t color) {
#if EGACOLORS_STREAM_FILLS
  if (end - first >= kStreamedPixels) return StreamFill(first, end, color);
#endif
  std::fill(first, end, color);
}

// Streamed stores are ordered only by a fence: every one of them reaches
// memory before anything written after it, such as the request that has
// the window system read the picture.
void FinishFills() {
#if EGACOLORS_STREAM_FILLS
  _mm_sfence();
#endif
}

}  // namespace

SharpScaler::SharpScaler(const PixelFormat& format) : format_(format) {
  assert(format.bytes_per_pixel == sizeof(std::uint32_t));
}

namespace {

// Where each picture pixel's block ends: bounds[k] to bounds[k + 1] is
// picture pixel k. Exactly where it falls, except when enlarging by less
// than two: there a block whose both edges fall inside output pixels could
// be left without one whole output pixel of its own, and a thin stroke
// would be nothing but mixed pixels. Such a block has the edge that is the
// nearer to an output pixel's edge moved onto it, so that every block
// keeps a whole pixel, no block moves by a pixel or more, and at most one
// mixed pixel lies where two blocks meet. At any other scale no edge moves.
//
// Coordinates in units in which an output pixel is `picture_size` long and a
// picture pixel `output_size` long, so that both axes cover the same length
// and every overlap is a whole number.
std::vector<std::int64_t> BlockBounds(int picture_size, int output_size) {
  const std::int64_t pixel = picture_size;  // an output pixel's length
  std::vector<std::int64_t> bounds(static_cast<std::size_t>(picture_size) + 1);
  for (int k = 0; k <= picture_size; ++k) bounds[k] = std::int64_t{k} * output_size;
  if (output_size <= picture_size) return bounds;
  const auto floor_pixel = [&](std::int64_t at) { return at / pixel; };
  const auto ceil_pixel = [&](std::int64_t at) { return (at + pixel - 1) / pixel; };
  for (int k = 1; k < picture_size; ++k) {
    const std::int64_t start = bounds[k - 1];
    const std::int64_t end = bounds[k];
    if (floor_pixel(end) - ceil_pixel(start) >= 1) continue;
    // The block is shorter than two output pixels and holds none whole.
    // Its end moves up to give it the one after its start; or, where the
    // start lies inside an output pixel and is the nearer to that pixel's
    // edge, the start moves down onto it, and the block before keeps the
    // whole pixels it had.
    const std::int64_t later_end = (ceil_pixel(start) + 1) * pixel;
    const std::int64_t earlier_start = floor_pixel(start) * pixel;
    if (start != earlier_start && start - earlier_start < later_end - end) {
      bounds[k - 1] = earlier_start;
    } else {
      bounds[k] = later_end;
    }
  }
  return bounds;
}

}  // namespace

AxisTaps::AxisTaps(int picture_size, int output_size) {
  const std::vector<std::int64_t> bounds = BlockBounds(picture_size, output_size);
  first_.reserve(static_cast<std::size_t>(output_size) + 1);
  int j = 0;  // the first picture pixel that output pixel i may cover
  for (int i = 0; i < output_size; ++i) {
    const std::int64_t start = std::int64_t{i} * picture_size;
    const std::int64_t end = start + picture_size;
    const std::size_t from = taps_.size();
    int total = 0;
    while (bounds[j + 1] <= start) ++j;
    for (int k = j; k < picture_size && bounds[k] < end; ++k) {
      const std::int64_t overlap = std::min(end, bounds[k + 1]) - std::max(start, bounds[k]);
      const int weight = static_cast<int>((overlap * kWhole + picture_size / 2) / picture_size);
      if (weight == 0) continue;
      taps_.push_back({static_cast<std::uint16_t>(k), static_cast<std::uint16_t>(weight)});
      total += weight;
    }
    // Rounding may leave the sum a little off; the largest share takes up
    // the difference, so that a flat area keeps its colour exactly.
    auto largest = std::max_element(taps_.begin() + static_cast<std::ptrdiff_t>(from), taps_.end(),
                                    [](const Tap& a, const Tap& b) { return a.weight < b.weight; });
    largest->weight = static_cast<std::uint16_t>(largest->weight + kWhole - total);
    first_.push_back(static_cast<std::int32_t>(taps_.size()));
  }
}

bool AxisTaps::at_most_two() const {
  for (int i = 0; i < output_size(); ++i) {
    if (count(i) > 2 || (count(i) == 2 && (begin(i) + 1)->source != begin(i)->source + 1)) return false;
  }
  return true;
}

void SharpScaler::Resize(int width, int height) {
  columns_ = AxisTaps(kPixelWidth, std::max(width, 0));
  rows_ = AxisTaps(kPixelHeight, std::max(height, 0));
  column_first_.clear();
  column_second_.clear();
  column_second_weight_.clear();
  if (columns_.at_most_two()) {
    for (int x = 0; x < this->width(); ++x) {
      column_first_.push_back(columns_.begin(x)->source);
      column_second_.push_back(columns_.end(x)[-1].source);
      column_second_weight_.push_back(columns_.count(x) == 2 ? (columns_.begin(x) + 1)->weight : 0);
    }
  }
  // Left uninitialised, as make_unique_for_overwrite (which the page's
  // standard library lacks) would leave it.
  stretched_.reset(new std::uint32_t[static_cast<std::size_t>(kPixelHeight) * static_cast<std::size_t>(this->width())]);
  column_codes_.reset(
      new std::uint8_t[static_cast<std::size_t>(kPixelHeight) * static_cast<std::size_t>(this->width())]);
  runs_.assign(static_cast<std::size_t>(this->height()), {});
  valid_ = false;
}

const std::vector<RowSpan>& SharpScaler::Scale(const Frame& frame, std::uint32_t* pixels, int pitch_pixels) {
  drawn_.clear();
  for (int i = 0; i < kAttributeCount; ++i) {
    colors_[i] = i == clear_attribute_ ? 0 : PackedWord(frame.palette[i], format_);
  }
  const bool whole = !valid_;
  FindChangedRows(frame);
  last_colors_ = colors_;
  if (whole && DrawWholeInPlace(pixels, pitch_pixels)) {
    for (std::vector<ColorRun>& runs : runs_) runs.clear();
    if (height() > 0) drawn_.push_back({0, height()});
    valid_ = true;
    return drawn_;
  }
  for (int y = 0; y < height(); ++y) {
    std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch_pixels;
    if (TapsAny(y, redrawn_)) {
      RefreshStretchedRows(y);
      DrawOutputRow(y, row);
      runs_[y].clear();
    } else if (TapsAny(y, recoloured_)) {
      Recolour(y, row);
    } else {
      continue;
    }
    if (!drawn_.empty() && drawn_.back().first + drawn_.back().count == y) {
      ++drawn_.back().count;
    } else {
      drawn_.push_back({y, 1});
    }
  }
  FinishFills();
  valid_ = true;
  return drawn_;
}

// The output rows over one picture row alone are that row stretched across,
// drawn straight into the output; the rows over two are mixed from those, as
// from the stretched rows, to the same bits. The stretched rows stay stale
// until a later frame needs them, so that the first picture is stretched
// only into the output. Rows that repeat the row above are copied.
bool SharpScaler::DrawWholeInPlace(std::uint32_t* pixels, int pitch_pixels) {
  // For each picture row, the first output row over it alone.
  std::array<int, kPixelHeight> whole_row;
  whole_row.fill(-1);
  for (int y = 0; y < height(); ++y) {
    if (rows_.count(y) > 2) return false;
    if (rows_.count(y) == 1 && whole_row[rows_.begin(y)->source] < 0) whole_row[rows_.begin(y)->source] = y;
  }
  for (int y = 0; y < height(); ++y) {
    for (const AxisTaps::Tap* tap = rows_.begin(y); tap != rows_.end(y); ++tap) {
      if (whole_row[tap->source] < 0) return false;
    }
  }
  const auto out = [&](int y) { return pixels + static_cast<std::ptrdiff_t>(y) * pitch_pixels; };
  const std::size_t row_bytes = static_cast<std::size_t>(width()) * sizeof(std::uint32_t);
  for (int y = 0; y < height(); ++y) {
    if (rows_.count(y) != 1) continue;
    const std::size_t source = rows_.begin(y)->source;
    if (whole_row[source] != y) {
      std::memcpy(out(y), out(whole_row[source]), row_bytes);
    } else if (source > 0 && SamePictureRows(source - 1, source)) {
      std::memcpy(out(y), out(whole_row[source - 1]), row_bytes);
    } else {
      StretchRow(last_.attributes.data() + source * kPixelWidth, colors_.data(), out(y));
    }
  }
  for (int y = 0; y < height(); ++y) {
    if (rows_.count(y) != 2) continue;
    const AxisTaps::Tap* first = rows_.begin(y);
    MixTwoRows(first, out(whole_row[first->source]), out(whole_row[(first + 1)->source]), out(y));
  }
  return true;
}

// Two picture rows alike mix to either of them, to the last bit.
void SharpScaler::MixTwoRows(const AxisTaps::Tap* first, const std::uint32_t* above, const std::uint32_t* below,
                             std::uint32_t* row) const {
  if (SamePictureRows(first->source, (first + 1)->source)) {
    std::memcpy(row, above, static_cast<std::size_t>(width()) * sizeof(std::uint32_t));
    return;
  }
  const std::uint32_t weight = (first + 1)->weight;
  for (int x = 0; x < width(); ++x) row[x] = Mix(above[x], below[x], weight);
}

void SharpScaler::FindChangedRows(const Frame& frame) {
  if (!valid_) {
    redrawn_.assign(kPixelHeight, true);
    recoloured_.assign(kPixelHeight, false);
    stretched_fresh_.assign(kPixelHeight, false);
    last_ = frame;
    for (int y = 0; y < kPixelHeight; ++y) NoteAttributes(y);
    return;
  }
  std::uint32_t recoloured = 0;  // a bit for each attribute whose colour changed
  for (int i = 0; i < kAttributeCount; ++i) {
    if (colors_[i] != last_colors_[i]) recoloured |= 1u << i;
  }
  redrawn_.assign(kPixelHeight, false);
  recoloured_.assign(kPixelHeight, false);
  for (int y = 0; y < kPixelHeight; ++y) {
    const std::size_t offset = static_cast<std::size_t>(y) * kPixelWidth;
    if (std::memcmp(frame.attributes.data() + offset, last_.attributes.data() + offset, kPixelWidth) != 0) {
      std::memcpy(last_.attributes.data() + offset, frame.attributes.data() + offset, kPixelWidth);
      NoteAttributes(y);
      redrawn_[y] = true;
      stretched_fresh_[y] = false;
    } else if ((row_attributes_[y] & recoloured) != 0) {
      recoloured_[y] = true;
      stretched_fresh_[y] = false;
    }
  }
}

// Only the low four bits of an attribute count, as in the packing.
void SharpScaler::NoteAttributes(int y) {
  const std::uint8_t* attributes = last_.attributes.data() + static_cast<std::size_t>(y) * kPixelWidth;
  std::uint32_t held = 0;
  for (int x = 0; x < kPixelWidth; ++x) held |= 1u << (attributes[x] & 0x0F);
  row_attributes_[y] = static_cast<std::uint16_t>(held);
  codes_fresh_[y] = false;
}

void SharpScaler::FindColumnCodes(int y) {
  const std::uint8_t* attributes = last_.attributes.data() + static_cast<std::size_t>(y) * kPixelWidth;
  std::uint8_t* codes = column_codes_.get() + static_cast<std::size_t>(y) * width();
  for (int x = 0; x < width(); ++x) {
    const std::uint8_t first = attributes[columns_.begin(x)->source] & 0x0F;
    codes[x] = first;
    for (const AxisTaps::Tap* tap = columns_.begin(x) + 1; tap != columns_.end(x); ++tap) {
      if ((attributes[tap->source] & 0x0F) != first) codes[x] = kMixed;
    }
  }
  codes_fresh_[y] = true;
}

bool SharpScaler::TapsAny(int y, const std::vector<bool>& rows) const {
  for (const AxisTaps::Tap* tap = rows_.begin(y); tap != rows_.end(y); ++tap) {
    if (rows[tap->source]) return true;
  }
  return false;
}

// A picture row the same as the one above it, stretched already, is
// stretched by copying that one: in the same colours, to the same bits.
void SharpScaler::RefreshStretchedRows(int y) {
  const std::size_t out_width = static_cast<std::size_t>(width());
  for (const AxisTaps::Tap* tap = rows_.begin(y); tap != rows_.end(y); ++tap) {
    if (stretched_fresh_[tap->source]) continue;
    const std::size_t source = tap->source;
    std::uint32_t* out = stretched_.get() + source * out_width;
    if (source > 0 && stretched_fresh_[source - 1] && SamePictureRows(source - 1, source)) {
      std::memcpy(out, out - out_width, out_width * sizeof(std::uint32_t));
    } else {
      StretchRow(last_.attributes.data() + source * kPixelWidth, colors_.data(), out);
    }
    stretched_fresh_[source] = true;
  }
}

bool SharpScaler::SamePictureRows(std::size_t a, std::size_t b) const {
  return std::memcmp(last_.attributes.data() + a * kPixelWidth, last_.attributes.data() + b * kPixelWidth,
                     kPixelWidth) == 0;
}

// An output pixel is of one attribute when every picture pixel under it is.
void SharpScaler::FindRuns(int y) {
  std::vector<ColorRun>& runs = runs_[y];
  runs.clear();
  for (const AxisTaps::Tap* tap = rows_.begin(y); tap != rows_.end(y); ++tap) {
    if (!codes_fresh_[tap->source]) FindColumnCodes(tap->source);
  }
  const auto codes = [&](const AxisTaps::Tap* tap) {
    return column_codes_.get() + static_cast<std::size_t>(tap->source) * width();
  };
  const std::uint8_t* first = codes(rows_.begin(y));
  for (int x = 0; x < width(); ++x) {
    std::uint8_t code = first[x];
    for (const AxisTaps::Tap* tap = rows_.begin(y) + 1; tap != rows_.end(y); ++tap) {
      if (codes(tap)[x] != code) code = kMixed;
    }
    if (!runs.empty() && runs.back().code == code) {
      ++runs.back().end;
    } else {
      runs.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(x + 1), code});
    }
  }
}

void SharpScaler::Recolour(int y, std::uint32_t* row) {
  if (runs_[y].empty()) FindRuns(y);
  for (const ColorRun& run : runs_[y]) {
    if (run.code != kMixed) {
      FillRun(row + run.begin, row + run.end, colors_[run.code]);
    } else {
      MixRun(y, run.begin, run.end, row);
    }
  }
}

// Output pixel `x` of picture row `attributes` stretched, where no output
// column has more than two taps. A column of one tap mixes it with itself
// by no share, which gives it back to the last bit, so that no branch
// depends on the column.
inline std::uint32_t SharpScaler::Across(const std::uint8_t* attributes, int x) const {
  return Mix(colors_[attributes[column_first_[x]] & 0x0F], colors_[attributes[column_second_[x]] & 0x0F],
             column_second_weight_[x]);
}

// Enlarged, where no output pixel lies over more than two picture pixels
// either way, the mixed pixels of a run come from one loop; otherwise
// each is summed on its own.
void SharpScaler::MixRun(int y, int begin, int end, std::uint32_t* row) const {
  const AxisTaps::Tap* first = rows_.begin(y);
  if (column_first_.empty() || rows_.count(y) > 2) {
    for (int x = begin; x < end; ++x) row[x] = MixedPixel(x, y);
    return;
  }
  const std::uint8_t* above = PictureRow(first->source);
  if (rows_.count(y) == 1) {
    for (int x = begin; x < end; ++x) row[x] = Across(above, x);
    return;
  }
  const std::uint8_t* below = PictureRow((first + 1)->source);
  const std::uint32_t weight = (first + 1)->weight;
  for (int x = begin; x < end; ++x) row[x] = Mix(Across(above, x), Across(below, x), weight);
}

// The same sums, in the same order, as stretching across and then mixing
// the stretched rows: the colour comes out the same to the last bit.
std::uint32_t SharpScaler::MixedPixel(int x, int y) const {
  const auto across = [&](const AxisTaps::Tap* row) {
    const std::uint8_t* attributes = PictureRow(row->source);
    if (!column_first_.empty()) return Across(attributes, x);
    ColorSum sum;
    for (const AxisTaps::Tap* column = columns_.begin(x); column != columns_.end(x); ++column) {
      sum.Add(colors_[attributes[column->source] & 0x0F], column->weight);
    }
    return sum.Color();
  };
  const AxisTaps::Tap* first = rows_.begin(y);
  if (rows_.count(y) == 1) return across(first);
  if (rows_.count(y) == 2) return Mix(across(first), across(first + 1), (first + 1)->weight);
  ColorSum down;
  for (const AxisTaps::Tap* row = first; row != rows_.end(y); ++row) down.Add(across(row), row->weight);
  return down.Color();
}

void SharpScaler::StretchRow(const std::uint8_t* attributes, const std::uint32_t* colors, std::uint32_t* out) const {
  const int out_width = width();
  if (!column_first_.empty()) {
    for (int x = 0; x < out_width; ++x) {
      const int source = column_first_[x];
      const std::uint32_t weight = column_second_weight_[x];
      out[x] = weight == 0 ? colors[attributes[source]]
                           : Mix(colors[attributes[source]], colors[attributes[source + 1]], weight);
    }
    return;
  }
  for (int x = 0; x < out_width; ++x) {
    const AxisTaps::Tap* tap = columns_.begin(x);
    const AxisTaps::Tap* end = columns_.end(x);
    if (end - tap == 1) {
      out[x] = colors[attributes[tap->source]];
      continue;
    }
    ColorSum sum;
    for (; tap != end; ++tap) sum.Add(colors[attributes[tap->source]], tap->weight);
    out[x] = sum.Color();
  }
}

void SharpScaler::DrawOutputRow(int y, std::uint32_t* row) const {
  const int out_width = width();
  const auto stretched = [&](const AxisTaps::Tap* tap) {
    return stretched_.get() + static_cast<std::size_t>(tap->source) * out_width;
  };
  const AxisTaps::Tap* first = rows_.begin(y);
  const AxisTaps::Tap* end = rows_.end(y);
  if (end - first == 1) {
    std::memcpy(row, stretched(first), static_cast<std::size_t>(out_width) * sizeof(std::uint32_t));
    return;
  }
  if (end - first == 2) {
    MixTwoRows(first, stretched(first), stretched(first + 1), row);
    return;
  }
  for (int x = 0; x < out_width; ++x) {
    ColorSum sum;
    for (const AxisTaps::Tap* tap = first; tap != end; ++tap) sum.Add(stretched(tap)[x], tap->weight);
    row[x] = sum.Color();
  }
}

}  // namespace ega
