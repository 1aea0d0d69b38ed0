#include "hosts/terminal/half_block_picture.h"

#include <algorithm>

namespace ega {
namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';

// The first source pixel of step `index` of `steps` across `length` pixels;
// every step covers at least one pixel.
int StepStart(int index, int steps, int length) { return index * length / steps; }

int StepEnd(int index, int steps, int length) {
  return std::max(StepStart(index, steps, length) + 1, (index + 1) * length / steps);
}

}  // namespace

AttributeCounts CountBlock(const Frame& frame, int x0, int y0, int x1, int y1) {
  AttributeCounts counts{};
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* row = &frame.attributes[static_cast<std::size_t>(y * kPixelWidth)];
    for (int x = x0; x < x1; ++x) ++counts[row[x] & 0x0f];
  }
  return counts;
}

// Each colour present weighs its share of the block, but at least half the
// block: weights of 2 * count, raised to the block's size.
Rgb BlendBlock(const AttributeCounts& counts, const std::array<Rgb, kAttributeCount>& palette) {
  int total = 0;
  for (const int count : counts) total += count;
  long red = 0;
  long green = 0;
  long blue = 0;
  long weights = 0;
  for (int attribute = 0; attribute < kAttributeCount; ++attribute) {
    const int count = counts[attribute];
    if (count == 0) continue;
    const long weight = std::max(2 * count, total);
    const Rgb& color = palette[attribute];
    red += weight * color.red;
    green += weight * color.green;
    blue += weight * color.blue;
    weights += weight;
  }
  if (weights == 0) return {};
  const auto mean = [weights](long sum) { return static_cast<std::uint8_t>((sum + weights / 2) / weights); };
  return {mean(red), mean(green), mean(blue)};
}

CellGrid HalfBlockGrid(const Frame& frame, const TerminalSize& size, const CellRect& area) {
  CellGrid grid(size.columns, size.rows);
  const int pixel_rows = 2 * area.rows;
  for (int row = 0; row < area.rows; ++row) {
    std::array<Rgb, 2> halves;
    for (int column = 0; column < area.columns; ++column) {
      const int x0 = StepStart(column, area.columns, kPixelWidth);
      const int x1 = StepEnd(column, area.columns, kPixelWidth);
      for (int half = 0; half < 2; ++half) {
        const int y = 2 * row + half;
        halves[half] = BlendBlock(
            CountBlock(frame, x0, StepStart(y, pixel_rows, kPixelHeight), x1, StepEnd(y, pixel_rows, kPixelHeight)),
            frame.palette);
      }
      grid.at(area.row + row, area.column + column) =
          halves[0] == halves[1] ? TerminalCell::Colored(U' ', halves[1], halves[1])
                                 : TerminalCell::Colored(kUpperHalfBlock, halves[0], halves[1]);
    }
  }
  return grid;
}

}  // namespace ega
