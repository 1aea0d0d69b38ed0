// A graphics-mode screen as it should look, painted from texts (cell by cell,
// with the adapter's glyphs, as printing paints them) and from shapes given
// pixel by pixel, then compared with the console's pixel plane. In this mode
// the text grid keeps no characters; graphics_text.h reads texts back from
// the pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console_state.h"
#include "console/font.h"
#include "tests/graphics_text.h"
#include "tests/reference_drawing.h"

namespace ega::testing {


class PixelPicture {
 public:
  // Every pixel in attribute 0; text rows `cell_height` pixels high.
  explicit PixelPicture(int cell_height = kTallCellHeight)
      : cell_height_(cell_height), pixels_(static_cast<std::size_t>(kPixelWidth) * kPixelHeight, 0) {}

  Attribute at(int x, int y) const { return Attribute{pixels_[Index(x, y)]}; }
  PixelPicture& Set(int x, int y, Attribute attribute) {
    pixels_[Index(x, y)] = static_cast<std::uint8_t>(attribute.value);
    return *this;
  }
  PixelPicture& Set(const PixelSet& pixels, Attribute attribute) {
    for (const auto& [x, y] : pixels) Set(x, y, attribute);
    return *this;
  }
  // Every pixel from (x1, y1) to (x2, y2), both included.
  PixelPicture& Fill(int x1, int y1, int x2, int y2, Attribute attribute) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) Set(x, y, attribute);
    }
    return *this;
  }

  // Repaints whole cells, as printing does: glyph pixels in `foreground`,
  // the rest of each cell in attribute 0.
  PixelPicture& Text(int row, int column, std::string_view text, Attribute foreground) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::uint8_t* glyph = GlyphRows(static_cast<std::uint8_t>(text[i]), cell_height_);
      const int x0 = (column - 1 + static_cast<int>(i)) * kGlyphWidth;
      const int y0 = (row - 1) * cell_height_;
      for (int y = 0; y < cell_height_; ++y) {
        for (int x = 0; x < kGlyphWidth; ++x) Set(x0 + x, y0 + y, ((glyph[y] << x) & 0x80) ? foreground : Attribute{0});
      }
    }
    return *this;
  }

  // Cells `left` to `right` of rows `top` to `bottom` back to attribute 0.
  PixelPicture& Blank(int top, int left, int bottom, int right) {
    return Fill((left - 1) * kGlyphWidth, (top - 1) * cell_height_, right * kGlyphWidth - 1, bottom * cell_height_ - 1,
                Attribute{0});
  }

  // Empty when the console's pixels are exactly these; otherwise how many
  // pixels differ, and the first few text cells they lie in.
  std::string Differences(const Console& console) const {
    std::string report;
    int differing = 0;
    std::set<std::pair<int, int>> cells;
    for (int y = 0; y < kPixelHeight; ++y) {
      for (int x = 0; x < kPixelWidth; ++x) {
        const Attribute want = at(x, y);
        const Attribute got = console.plane.at(x, y);
        if (want == got) continue;
        ++differing;
        const std::pair<int, int> cell{y / cell_height_ + 1, x / kGlyphWidth + 1};
        if (!cells.insert(cell).second || cells.size() > 8) continue;
        char line[112];
        std::snprintf(line, sizeof line, "  row %d column %d, first at (%d, %d): expected attribute %d, got %d\n",
                      cell.first, cell.second, x, y, want.value, got.value);
        report += line;
      }
    }
    if (differing == 0) return "";
    return std::to_string(differing) + " pixels differ:\n" + report;
  }

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * kPixelWidth + x; }

  int cell_height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace ega::testing
