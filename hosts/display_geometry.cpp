/*
 * Fits the picture into an output with integer arithmetic: first a centred 4:3 rectangle, then the
 * whole factors that enlarge the picture to at least that size.
 */
#include "hosts/display_geometry.h"

#include <algorithm>

#include "console/types.h"

namespace ega {
namespace {

int CeilDiv(int numerator, int denominator) { return (numerator + denominator - 1) / denominator; }

}  // namespace

PixelRect LetterboxRect(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  PixelRect rect;
  if (width * 3 > height * 4) {
    // Wider than 4:3: bars left and right.
    rect.height = height;
    // Rounds to the nearest pixel: height 350 gives 1401 / 3 = 467.
    rect.width = (height * 4 + 1) / 3;
  } else {
    // Taller than 4:3: bars above and below.
    rect.width = width;
    rect.height = (width * 3 + 2) / 4;
  }
  // An odd leftover pixel goes to the right or bottom bar.
  rect.x = (width - rect.width) / 2;
  rect.y = (height - rect.height) / 2;
  return rect;
}

PrescaleFactors SharpPrescale(const PixelRect& target) {
  // A 960x720 target gives 2 and 3; an empty one still gives 1 and 1.
  return {std::max(1, CeilDiv(target.width, kPixelWidth)), std::max(1, CeilDiv(target.height, kPixelHeight))};
}

WindowSize DefaultWindowSize(int usable_width, int usable_height) {
  const WindowSize preferred{kDefaultWindowWidth, kDefaultWindowHeight};
  if (usable_width <= 0 || usable_height <= 0) return preferred;
  if (usable_width >= preferred.width && usable_height >= preferred.height) return preferred;
  const PixelRect fitted = LetterboxRect(usable_width, usable_height);
  return {fitted.width, fitted.height};
}

}  // namespace ega
