/*
 * Turns every palette entry into RGB; colour number 20 gives red 170, green 85.
 */
#include "console/color.h"

namespace ega {

std::array<Rgb, kAttributeCount> Palette::ToRgb() const {
  std::array<Rgb, kAttributeCount> rgb{};
  for (int a = 0; a < kAttributeCount; ++a) rgb[a] = ColorNumberToRgb(entries_[a]);
  return rgb;
}

}  // namespace ega
