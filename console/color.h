// The EGA colour model: 64 colour numbers, 16 palette entries.
#pragma once

#include <array>

#include "console/revision.h"
#include "console/types.h"

namespace ega {

// The colour number's RGB: each primary bit gives two thirds of its
// component, each secondary bit one third.
//
//   bit   5  4  3  2  1  0
//         r  g  b  R  G  B       red = 170*R + 85*r, and so on
constexpr Rgb ColorNumberToRgb(ColorNumber number) {
  auto level = [bits = number.value](int primary_bit, int secondary_bit) {
    return static_cast<std::uint8_t>(170 * ((bits >> primary_bit) & 1) + 85 * ((bits >> secondary_bit) & 1));
  };
  return Rgb{level(2, 5), level(1, 4), level(0, 3)};
}

// Sixteen colour numbers, one for each attribute, from a table of numbers.
constexpr std::array<ColorNumber, kAttributeCount> ColorNumbers(const std::array<int, kAttributeCount>& numbers) {
  std::array<ColorNumber, kAttributeCount> colors{};
  for (std::size_t a = 0; a < colors.size(); ++a) colors[a] = ColorNumber{numbers[a]};
  return colors;
}

// The palette: which colour number each attribute shows.
class Palette {
 public:
  // The same in the text and the graphics mode.
  static constexpr std::array<ColorNumber, kAttributeCount> kDefaultEntries =
      ColorNumbers({0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63});
  // The overscan around the picture. Nothing sets it (SetColors checks a
  // border in the text mode and does nothing with it, and refuses one in
  // the graphics mode), so it stays black.
  static constexpr ColorNumber kBorder{0};

  ColorNumber entry(Attribute attribute) const { return entries_[attribute.bits()]; }
  const std::array<ColorNumber, kAttributeCount>& entries() const { return entries_; }

  void Set(Attribute attribute, ColorNumber color) {
    entries_[attribute.bits()] = color;
    revision_.Advance();
  }
  void Reset() {
    entries_ = kDefaultEntries;
    revision_.Advance();
  }

  // Moves on with every change to the entries.
  std::uint64_t revision() const { return revision_.count(); }

  // The RGB each attribute shows right now.
  std::array<Rgb, kAttributeCount> ToRgb() const;

 private:
  std::array<ColorNumber, kAttributeCount> entries_ = kDefaultEntries;
  Revision revision_;
};

}  // namespace ega
