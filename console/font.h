// The adapter's character generator: the code page 437 glyphs in the 8x14
// cell of the 25-row grid and the 8x8 cell of the 43-row grid. Row bytes
// have the leftmost pixel in bit 7.
#pragma once

#include <cstdint>

namespace ega {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kTallCellHeight = 14;   // 25 text rows
inline constexpr int kShortCellHeight = 8;   // 43 text rows

// Generated at build time from the fonts-pc package.
extern const std::uint8_t kGlyphs8x14[256][kTallCellHeight];
extern const std::uint8_t kGlyphs8x8[256][kShortCellHeight];

// The bit rows of `code`'s glyph in a cell `cell_height` pixels high.
inline const std::uint8_t* GlyphRows(std::uint8_t code, int cell_height) {
  return cell_height == kShortCellHeight ? kGlyphs8x8[code] : kGlyphs8x14[code];
}

}  // namespace ega
