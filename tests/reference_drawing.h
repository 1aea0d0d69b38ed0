// Slow, obvious forms of the drawing rules that the walks and the screens'
// drawings are checked against: in tests and in the drawing fuzz target.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <queue>
#include <set>
#include <utility>
#include <vector>

#include "console/point.h"
#include "console/types.h"

namespace ega::testing {

using PixelSet = std::set<std::pair<int, int>>;  // (x, y)

// The line rule as its closed formula, walked over every step from the left
// end and clipped to a `width` x `height` window: the pixels in walk order.
inline std::vector<std::pair<int, int>> ReferenceLinePixels(Point a, Point b, int width = kPixelWidth,
                                                           int height = kPixelHeight) {
  if (a.x > b.x) std::swap(a, b);
  const long long dx = b.x - a.x;
  const long long m = std::abs(b.y - a.y);
  const long long s = b.y >= a.y ? 1 : -1;
  std::vector<std::pair<int, int>> pixels;
  auto add = [&](long long x, long long y) {
    if (x >= 0 && x < width && y >= 0 && y < height) pixels.push_back({static_cast<int>(x), static_cast<int>(y)});
  };
  if (dx == 0) {
    for (long long k = 0; k <= m; ++k) add(a.x, a.y + s * k);
  } else if (m < dx) {
    for (long long k = 0; k <= dx; ++k) add(a.x + k, a.y + s * ((4 * k * m + 3 * dx) / (4 * dx)));
  } else {
    for (long long k = 0; k <= m; ++k) add(a.x + (4 * k * dx + 3 * m) / (4 * m), a.y + s * k);
  }
  return pixels;
}

// The same pixels as a set, for comparing with what was drawn.
inline PixelSet ReferenceLine(Point a, Point b) {
  const std::vector<std::pair<int, int>> pixels = ReferenceLinePixels(a, b);
  return PixelSet(pixels.begin(), pixels.end());
}

// Pixel by pixel through a queue: every pixel reachable from `start` through
// horizontal and vertical neighbours without crossing `border` gets `paint`.
inline void ReferenceFill(std::vector<std::uint8_t>& pixels, int width, int height, Point start, int paint,
                          int border) {
  if (start.x < 0 || start.x >= width || start.y < 0 || start.y >= height) return;
  std::vector<bool> seen(pixels.size());
  std::queue<Point> queue;
  auto visit = [&](Point p) {
    if (p.x < 0 || p.x >= width || p.y < 0 || p.y >= height) return;
    const std::size_t index = static_cast<std::size_t>(p.y) * width + p.x;
    if (seen[index] || pixels[index] == border) return;
    seen[index] = true;
    queue.push(p);
  };
  visit(start);
  while (!queue.empty()) {
    const Point p = queue.front();
    queue.pop();
    pixels[static_cast<std::size_t>(p.y) * width + p.x] = static_cast<std::uint8_t>(paint);
    visit({p.x - 1, p.y});
    visit({p.x + 1, p.y});
    visit({p.x, p.y - 1});
    visit({p.x, p.y + 1});
  }
}

// What a fill from inside a convex outline reaches: every pixel off the
// outline with outline pixels to its left, right, top and bottom.
inline PixelSet InsideOutline(const PixelSet& outline) {
  std::vector<int> row_min(kPixelHeight, kPixelWidth), row_max(kPixelHeight, -1);
  std::vector<int> column_min(kPixelWidth, kPixelHeight), column_max(kPixelWidth, -1);
  for (const auto& [x, y] : outline) {
    row_min[y] = std::min(row_min[y], x), row_max[y] = std::max(row_max[y], x);
    column_min[x] = std::min(column_min[x], y), column_max[x] = std::max(column_max[x], y);
  }
  PixelSet inside;
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      const bool enclosed = row_min[y] < x && x < row_max[y] && column_min[x] < y && y < column_max[x];
      if (enclosed && !outline.contains({x, y})) inside.insert({x, y});
    }
  }
  return inside;
}

}  // namespace ega::testing
