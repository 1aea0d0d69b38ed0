#include "console/frame.h"

#include <algorithm>
#include <cstring>

#include "console/console_state.h"
#include "console/font.h"

namespace ega {
namespace {

void RenderTextCell(const Cell& cell, int cell_height, bool blink_visible, std::uint8_t* top_left) {
  const std::uint8_t foreground = cell.attribute & 15;
  const std::uint8_t background = (cell.attribute >> 4) & 7;
  const bool blinking = (cell.attribute & 0x80) != 0;
  const bool glyph_shown = blink_visible || !blinking;
  const std::uint8_t* glyph = GlyphRows(cell.code, cell_height);
  for (int y = 0; y < cell_height; ++y) {
    std::uint8_t* pixels = top_left + y * kPixelWidth;
    const std::uint8_t bits = glyph_shown ? glyph[y] : 0;
    for (int x = 0; x < kGlyphWidth; ++x) pixels[x] = ((bits << x) & 0x80) ? foreground : background;
  }
}

// The cursor covers scan lines start to stop of its cell; a start below the
// stop wraps round, covering the cell's top and bottom.
void RenderCursor(const TextScreen& screen, Frame& frame) {
  const int height = screen.cell_height();
  const int row = screen.cursor_row();
  const int column = std::min(screen.cursor_column(), kColumns);
  const Cell& cell = screen.cell(row, column);
  const CursorShape shape = screen.cursor_shape();
  std::uint8_t* top_left = frame.attributes.data() + (row - 1) * height * kPixelWidth + (column - 1) * kGlyphWidth;
  for (int line = 0; line < height; ++line) {
    const bool covered = shape.start_line <= shape.stop_line
                             ? line >= shape.start_line && line <= shape.stop_line
                             : line >= shape.start_line || line <= shape.stop_line;
    if (covered) std::memset(top_left + line * kPixelWidth, cell.attribute & 15, kGlyphWidth);
  }
}

void RenderTextMode(const TextScreen& screen, const FrameOptions& options, Frame& frame) {
  const int height = screen.cell_height();
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      std::uint8_t* top_left = frame.attributes.data() + (row - 1) * height * kPixelWidth + (column - 1) * kGlyphWidth;
      RenderTextCell(screen.cell(row, column), height, options.blink_visible, top_left);
    }
  }
  // 43 rows of 8 leave pixel rows 344-349 outside the grid.
  const int covered = screen.rows() * height;
  std::fill(frame.attributes.begin() + covered * kPixelWidth, frame.attributes.end(), 0);
  if (options.draw_cursor && screen.cursor_visible()) RenderCursor(screen, frame);
}

}  // namespace

void RenderFrame(const Console& console, const FrameOptions& options, Frame& frame) {
  frame.palette = console.palette.ToRgb();
  if (console.mode() == ScreenMode::kGraphics) {
    std::memcpy(frame.attributes.data(), console.plane.data(), frame.attributes.size());
  } else {
    RenderTextMode(console.screen, options, frame);
  }
}

void FrameToXrgb(const Frame& frame, std::uint32_t* pixels) {
  std::array<std::uint32_t, kAttributeCount> lookup{};
  for (int a = 0; a < kAttributeCount; ++a) {
    const Rgb& c = frame.palette[a];
    lookup[a] = (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
  }
  for (std::size_t i = 0; i < frame.attributes.size(); ++i) pixels[i] = lookup[frame.attributes[i] & 15];
}

}  // namespace ega
