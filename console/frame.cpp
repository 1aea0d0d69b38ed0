#include "console/frame.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "console/console_state.h"
#include "console/font.h"

namespace ega {
namespace {

// Eight pixels of attributes, one byte each, leftmost pixel first in memory.
using PixelRun = std::uint64_t;
static_assert(sizeof(PixelRun) == kGlyphWidth);

// For each glyph row byte, the run with 0xFF where the glyph has a pixel:
// bit 7, the leftmost pixel, lands in the run's first byte.
constexpr std::array<PixelRun, 256> MakeGlyphMasks() {
  std::array<PixelRun, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      if (((bits << x) & 0x80) == 0) continue;
      // Pixel x is the run's byte x in memory.
      const int shift = 8 * (std::endian::native == std::endian::little ? x : kGlyphWidth - 1 - x);
      masks[bits] |= PixelRun{0xFF} << shift;
    }
  }
  return masks;
}
constexpr std::array<PixelRun, 256> kGlyphMasks = MakeGlyphMasks();

constexpr PixelRun Repeated(std::uint8_t attribute) { return attribute * PixelRun{0x0101010101010101}; }

void StoreRun(std::uint8_t* pixels, PixelRun run) { std::memcpy(pixels, &run, sizeof run); }

// Each glyph row becomes one run: the background, changed to the foreground
// wherever the glyph's mask is set. A blinking cell in its hidden phase
// changes nothing.
void RenderTextCell(const Cell& cell, int cell_height, bool blink_visible, std::uint8_t* top_left) {
  const PixelRun background = Repeated((cell.attribute >> 4) & 7);
  const bool glyph_shown = blink_visible || (cell.attribute & 0x80) == 0;
  const PixelRun foreground_change = glyph_shown ? Repeated(cell.attribute & 15) ^ background : 0;
  const std::uint8_t* glyph = GlyphRows(cell.code, cell_height);
  for (int y = 0; y < cell_height; ++y) {
    StoreRun(top_left + y * kPixelWidth, background ^ (foreground_change & kGlyphMasks[glyph[y]]));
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

void CopyText(const TextScreen& screen, const FrameOptions& options, FrameText& text) {
  text.mode = screen.mode();
  text.rows = screen.rows();
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      text.cells[(row - 1) * kColumns + (column - 1)] = screen.cell(row, column);
    }
  }
  std::fill(text.cells.begin() + screen.rows() * kColumns, text.cells.end(), Cell{});
  text.blink_visible = options.blink_visible;
  text.cursor_shown = screen.mode() == ScreenMode::kText && options.draw_cursor && screen.cursor_visible();
  text.cursor_row = screen.cursor_row();
  text.cursor_column = std::min(screen.cursor_column(), kColumns);
  text.cursor_shape = screen.cursor_shape();
}

}  // namespace

void RenderFrame(const Console& console, const FrameOptions& options, Frame& frame) {
  frame.palette = console.palette.ToRgb();
  CopyText(console.screen, options, frame.text);
  if (console.mode() == ScreenMode::kGraphics) {
    std::memcpy(frame.attributes.data(), console.plane.data(), frame.attributes.size());
  } else {
    RenderTextMode(console.screen, options, frame);
  }
}

Frame SnapshotFrame(const Console& console) {
  Frame frame;
  RenderFrame(console, FrameOptions{.blink_visible = true, .draw_cursor = false}, frame);
  return frame;
}

}  // namespace ega
