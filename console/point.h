// A pixel position of the graphics mode: x grows to the right, y downwards.
// Coordinates may lie anywhere in the adapter's 16-bit range; only drawing
// clips them to the screen.
#pragma once

#include <cstdint>
#include <limits>

namespace ega {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

inline constexpr int kMinCoordinate = std::numeric_limits<std::int16_t>::min();
inline constexpr int kMaxCoordinate = std::numeric_limits<std::int16_t>::max();

constexpr bool IsCoordinate(int value) { return value >= kMinCoordinate && value <= kMaxCoordinate; }
constexpr bool IsCoordinate(Point point) { return IsCoordinate(point.x) && IsCoordinate(point.y); }

}  // namespace ega
