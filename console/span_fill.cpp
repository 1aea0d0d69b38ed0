#include "console/span_fill.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "console/byte_scan.h"

namespace ega {
namespace {

// One bit per pixel: has the fill reached it?
class ReachedPixels {
 public:
  ReachedPixels(int width, int height)
      : words_per_row_((width + kBits - 1) / kBits), bits_(static_cast<std::size_t>(words_per_row_) * height) {}

  // Marks pixels first_x to last_x of row y, both included.
  void Mark(int y, int first_x, int last_x) {
    std::uint64_t* row = Row(y);
    const int first_word = first_x / kBits;
    const int last_word = last_x / kBits;
    const std::uint64_t first_mask = ~std::uint64_t{0} << (first_x % kBits);
    const std::uint64_t last_mask = ~std::uint64_t{0} >> (kBits - 1 - last_x % kBits);
    if (first_word == last_word) {
      row[first_word] |= first_mask & last_mask;
      return;
    }
    row[first_word] |= first_mask;
    for (int word = first_word + 1; word < last_word; ++word) row[word] = ~std::uint64_t{0};
    row[last_word] |= last_mask;
  }

  // The first pixel from x to last_x of row y not yet reached, or last_x + 1.
  int NextUnreached(int y, int x, int last_x) const {
    const std::uint64_t* row = Row(y);
    int word = x / kBits;
    std::uint64_t open = ~row[word] & (~std::uint64_t{0} << (x % kBits));
    const int last_word = last_x / kBits;
    while (open == 0 && word < last_word) open = ~row[++word];
    if (open == 0) return last_x + 1;
    const int found = word * kBits + std::countr_zero(open);
    return found <= last_x ? found : last_x + 1;
  }

 private:
  static constexpr int kBits = 64;
  std::uint64_t* Row(int y) { return bits_.data() + static_cast<std::size_t>(y) * words_per_row_; }
  const std::uint64_t* Row(int y) const { return bits_.data() + static_cast<std::size_t>(y) * words_per_row_; }

  int words_per_row_;
  std::vector<std::uint64_t> bits_;
};

// A painted run whose neighbouring rows are still to be searched.
struct Span {
  int y;
  int first_x;
  int last_x;
};

class SpanFill {
 public:
  SpanFill(Canvas& canvas, Attribute paint, Attribute border)
      : canvas_(canvas), reached_(canvas.width(), canvas.height()), paint_(paint), border_(border & 15) {}

  void Run(Point start) {
    Claim(start.y, start.x);
    while (!pending_.empty()) {
      const Span span = pending_.back();
      pending_.pop_back();
      SearchRow(span.y - 1, span.first_x, span.last_x);
      SearchRow(span.y + 1, span.first_x, span.last_x);
    }
  }

 private:
  // Paints the whole run around the unreached, non-border pixel (x, y) and
  // returns its last x. The run holds no reached pixel: runs are painted
  // whole, so a reached one would have taken (x, y) with it.
  int Claim(int y, int x) {
    const std::uint8_t* row = canvas_.row(y);
    const int first_x = FindByteBackward(row, 0, x - 1, border_) + 1;
    const int last_x = FindByte(row, x + 1, canvas_.width() - 1, border_) - 1;
    reached_.Mark(y, first_x, last_x);
    canvas_.FillSpan(y, first_x, last_x, paint_);
    pending_.push_back(Span{y, first_x, last_x});
    return last_x;
  }

  // Claims every run of row y that touches first_x..last_x and is not yet
  // reached. Unreached pixels still hold their own colour.
  void SearchRow(int y, int first_x, int last_x) {
    if (y < 0 || y >= canvas_.height()) return;
    const std::uint8_t* row = canvas_.row(y);
    int x = first_x;
    while (x <= last_x) {
      x = reached_.NextUnreached(y, x, last_x);
      if (x > last_x) return;
      // A claimed run ends at a border pixel or the edge, so the search goes
      // on two pixels past it.
      x = row[x] == border_ ? x + 1 : Claim(y, x) + 2;
    }
  }

  Canvas& canvas_;
  ReachedPixels reached_;
  Attribute paint_;
  std::uint8_t border_;
  std::vector<Span> pending_;
};

}  // namespace

void FillRegion(Canvas& canvas, Point start, Attribute paint, Attribute border) {
  if (!canvas.Contains(start) || canvas.at(start.x, start.y) == (border & 15)) return;
  SpanFill(canvas, paint, border).Run(start);
}

}  // namespace ega
