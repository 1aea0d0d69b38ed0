#include "console/span_fill.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "console/byte_scan.h"

namespace ega {
namespace {

constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

// One bit per pixel: has the fill reached it? A row's bits are cleared
// when the fill first comes to it, so that a small region costs only the
// rows it spans, not a whole plane's worth of cleared memory.
class ReachedPixels {
 public:
  ReachedPixels(int width, int height)
      : words_per_row_((width + kBits - 1) / kBits),
        // Left uninitialised (make_unique_for_overwrite, which the page's
        // standard library lacks, would do the same).
        bits_(new std::uint64_t[static_cast<std::size_t>(words_per_row_) * height]),
        row_cleared_(static_cast<std::size_t>(height), false) {}

  bool IsReached(int y, int x) const { return Cleared(y) && (Row(y)[x / kBits] >> (x % kBits) & 1) != 0; }
  // Marks pixels first_x to last_x of row y, both included.
  void Mark(int y, int first_x, int last_x) {
    std::uint64_t* row = ClearedRow(y);
    const int first_word = first_x / kBits;
    const int last_word = last_x / kBits;
    const std::uint64_t first_mask = kAllBits << (first_x % kBits);
    const std::uint64_t last_mask = kAllBits >> (kBits - 1 - last_x % kBits);
    if (first_word == last_word) {
      row[first_word] |= first_mask & last_mask;
      return;
    }
    row[first_word] |= first_mask;
    // An or, not a store: a short loop the compiler keeps inline.
    for (int word = first_word + 1; word < last_word; ++word) row[word] |= kAllBits;
    row[last_word] |= last_mask;
  }
  // Marks whole rows first_y to last_y, both included.
  void MarkRows(int first_y, int last_y) {
    std::fill(Row(first_y), Row(last_y + 1), kAllBits);
    std::fill(row_cleared_.begin() + first_y, row_cleared_.begin() + last_y + 1, true);
  }
  // The first pixel from x to last_x of row y not yet reached, or last_x + 1.
  int NextUnreached(int y, int x, int last_x) const {
    if (!Cleared(y)) return x;
    const std::uint64_t* row = Row(y);
    int word = x / kBits;
    std::uint64_t open = ~row[word] & (kAllBits << (x % kBits));
    const int last_word = last_x / kBits;
    while (open == 0 && word < last_word) open = ~row[++word];
    if (open == 0) return last_x + 1;
    const int found = word * kBits + std::countr_zero(open);
    return found <= last_x ? found : last_x + 1;
  }

 private:
  static constexpr int kBits = 64;
  bool Cleared(int y) const { return row_cleared_[static_cast<std::size_t>(y)]; }
  std::uint64_t* ClearedRow(int y) {
    std::uint64_t* row = Row(y);
    if (!Cleared(y)) {
      std::fill(row, row + words_per_row_, std::uint64_t{0});
      row_cleared_[static_cast<std::size_t>(y)] = true;
    }
    return row;
  }
  std::uint64_t* Row(int y) { return bits_.get() + static_cast<std::size_t>(y) * words_per_row_; }
  const std::uint64_t* Row(int y) const { return bits_.get() + static_cast<std::size_t>(y) * words_per_row_; }
  int words_per_row_;
  // Rows that are not yet cleared hold whatever the allocator left there.
  std::unique_ptr<std::uint64_t[]> bits_;
  std::vector<bool> row_cleared_;
};

// Paints claimed runs, gathering runs that follow each other in memory
// (the rows of a wide region, one after another) into one fill. Painting
// can wait: the fill reads only pixels it has not reached.
class Painter {
 public:
  Painter(const Canvas& canvas, Attribute paint) : canvas_(canvas), paint_(paint) {}

  void Paint(int y, int first_x, int last_x) {
    if (!canvas_.rows_adjacent()) {
      canvas_.FillSpan(y, first_x, last_x, paint_);
      return;
    }
    const std::int64_t begin = std::int64_t{y} * canvas_.width() + first_x;
    PaintRange(begin, begin + (last_x - first_x) + 1);
  }

  // Rows first_y to last_y whole; only where rows are adjacent.
  void PaintRows(int first_y, int last_y) {
    PaintRange(std::int64_t{first_y} * canvas_.width(), std::int64_t{last_y + 1} * canvas_.width());
  }

  void Flush() {
    if (begin_ == end_) return;
    const int width = canvas_.width();
    canvas_.FillOnward(static_cast<int>(begin_ % width), static_cast<int>(begin_ / width),
                       static_cast<std::size_t>(end_ - begin_), paint_);
    begin_ = end_ = 0;
  }

 private:
  // Pixels begin to end (excluded) in memory order.
  void PaintRange(std::int64_t begin, std::int64_t end) {
    if (begin == end_) {
      end_ = end;
    } else if (end == begin_) {
      begin_ = begin;
    } else {
      Flush();
      begin_ = begin;
      end_ = end;
    }
  }

  Canvas canvas_;  // a view of the caller's canvas
  Attribute paint_;
  // The pixels waiting, begin_ to end_ (excluded) in memory order.
  std::int64_t begin_ = 0;
  std::int64_t end_ = 0;
};

// A painted run whose neighbouring rows are still to be searched. A run
// found from the row before it needs that row searched only where it
// reaches past the run it was found from: all of that run is reached.
struct Span {
  int y;
  int first_x;
  int last_x;
  int onward;  // +1 found from the row above, -1 from below, 0 the start
  int from_first_x;
  int from_last_x;
};

class SpanFill {
 public:
  SpanFill(const Canvas& canvas, Attribute paint, Attribute border)
      : canvas_(canvas), reached_(canvas.width(), canvas.height()), painter_(canvas, paint), border_(border.bits()) {}

  void Run(Point start) {
    Claim(start.y, start.x, Span{start.y, start.x, start.x, 0, start.x, start.x});
    while (!pending_.empty()) {
      const Span span = pending_.back();
      pending_.pop_back();
      if (span.onward == 0) {
        SearchRow(span.y - 1, span.first_x, span.last_x, span);
        SearchRow(span.y + 1, span.first_x, span.last_x, span);
        continue;
      }
      if (!ClaimWholeRows(span)) SearchRow(span.y + span.onward, span.first_x, span.last_x, span);
      if (span.first_x < span.from_first_x - 1) SearchRow(span.y - span.onward, span.first_x, span.from_first_x - 2, span);
      if (span.last_x > span.from_last_x + 1) SearchRow(span.y - span.onward, span.from_last_x + 2, span.last_x, span);
    }
    painter_.Flush();
  }

 private:
  // Paints the whole run around the unreached, non-border pixel (x, y),
  // found from the run `from`, and returns its last x. The run holds no
  // reached pixel: runs are painted whole, so a reached one would have
  // taken (x, y) with it.
  int Claim(int y, int x, const Span& from) {
    const std::uint8_t* row = canvas_.row(y);
    const int first_x = FindByteBackward(row, 0, x - 1, border_) + 1;
    const int last_x = FindByte(row, x + 1, canvas_.width() - 1, border_) - 1;
    reached_.Mark(y, first_x, last_x);
    painter_.Paint(y, first_x, last_x);
    pending_.push_back(Span{y, first_x, last_x, y - from.y, from.first_x, from.last_x});
    return last_x;
  }

  // Claims every run of row y that touches first_x..last_x and is not yet
  // reached. Unreached pixels still hold their own colour.
  void SearchRow(int y, int first_x, int last_x, const Span& from) {
    if (y < 0 || y >= canvas_.height()) return;
    const std::uint8_t* row = canvas_.row(y);
    int x = first_x;
    while (x <= last_x) {
      x = reached_.NextUnreached(y, x, last_x);
      if (x > last_x) return;
      // A claimed run ends at a border pixel or the edge, so the search goes
      // on two pixels past it.
      x = row[x] == border_ ? x + 1 : Claim(y, x, from) + 2;
    }
  }

  // The open middle of a large region: a run as wide as the canvas is often
  // followed by more such rows. Where rows are adjacent in memory, the rows
  // onward from `span` that hold no border and are not yet reached are
  // claimed as blocks, each found with one search over its bytes, in blocks
  // of 1, 2, 4... rows until one holds a border, a reached row, or the edge.
  // The last row claimed then goes on as a run of its own. Returns whether
  // any row was claimed.
  bool ClaimWholeRows(const Span& span) {
    const int width = canvas_.width();
    if (!canvas_.rows_adjacent() || span.first_x != 0 || span.last_x != width - 1) return false;
    int last_y = span.y;
    for (int rows = 1;; rows *= 2) {
      const int near_y = last_y + span.onward;
      const int far_y = std::clamp(near_y + span.onward * (rows - 1), 0, canvas_.height() - 1);
      if (near_y < 0 || near_y >= canvas_.height() || !RowsOpen(std::min(near_y, far_y), std::max(near_y, far_y))) {
        break;
      }
      reached_.MarkRows(std::min(near_y, far_y), std::max(near_y, far_y));
      painter_.PaintRows(std::min(near_y, far_y), std::max(near_y, far_y));
      last_y = far_y;
    }
    if (last_y == span.y) return false;
    pending_.push_back(Span{last_y, 0, width - 1, span.onward, 0, width - 1});
    return true;
  }

  // Whether rows first_y to last_y hold no border and no reached pixel. A
  // row without a border is one run, reached whole or not at all.
  bool RowsOpen(int first_y, int last_y) const {
    for (int y = first_y; y <= last_y; ++y) {
      if (reached_.IsReached(y, 0)) return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(last_y - first_y + 1) * canvas_.width();
    return std::memchr(canvas_.RowBlock(first_y, last_y), border_, bytes) == nullptr;
  }

  Canvas canvas_;  // a view of the caller's canvas
  ReachedPixels reached_;
  Painter painter_;
  std::uint8_t border_;
  std::vector<Span> pending_;
};

}  // namespace

void FillRegion(Canvas& canvas, Point start, Attribute paint, Attribute border) {
  if (!canvas.Contains(start) || canvas.at(start.x, start.y).bits() == border.bits()) return;
  SpanFill(canvas, paint, border).Run(start);
}

}  // namespace ega
