/*
 * Reduces a frame of palette attributes to terminal cells, each made from an upper and a lower
 * block of pixels. CountBlock tallies a block's attributes, BlendBlock makes one colour of the
 * tally, and HalfBlockCell joins two such colours. One grid function scales the frame to the area;
 * the other keeps to the text cells and puts a character where the pixels match its glyph. In
 * both, cells outside the area stay plain blanks, and the area must lie within the terminal's
 * size, as cells are indexed unchecked.
 */
#include "hosts/terminal/half_block_picture.h"

#include <algorithm>

#include "console/font.h"
#include "hosts/terminal/text_picture.h"

namespace ega {
namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';

// The first source pixel of step `index` of `steps` across `length` pixels;
// every step covers at least one pixel.
int StepStart(int index, int steps, int length) { return index * length / steps; }

// With more steps than pixels, neighbouring steps share a pixel: for 10 steps over 5 pixels, step
// 2 starts at 1 and would also end at 1, so its end is raised to 2, and step 3 covers pixel 1
// again.
int StepEnd(int index, int steps, int length) {
  return std::max(StepStart(index, steps, length) + 1, (index + 1) * length / steps);
}

// Equal halves become a blank, which needs no foreground and compares equal to other blanks of
// that colour.
TerminalCell HalfBlockCell(const Rgb& upper, const Rgb& lower) {
  return upper == lower ? TerminalCell::Colored(U' ', lower, lower)
                        : TerminalCell::Colored(kUpperHalfBlock, upper, lower);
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
    // One white pixel among 15 black ones weighs max(2, 16) = 16 against 30, so the block comes
    // out at grey 89 where a plain mean gives 16. With 8 of each, both weigh 16 and the result is
    // the plain mean.
    const long weight = std::max(2 * count, total);
    const Rgb& color = palette[attribute];
    red += weight * color.red;
    green += weight * color.green;
    blue += weight * color.blue;
    weights += weight;
  }
  // An empty block has no weights and would divide by zero below.
  if (weights == 0) return {};
  // Adding half the divisor rounds to the nearest value.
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
        // Terminal row 3 takes steps 6 and 7 of the picture's height.
        const int y = 2 * row + half;
        halves[half] = BlendBlock(
            CountBlock(frame, x0, StepStart(y, pixel_rows, kPixelHeight), x1, StepEnd(y, pixel_rows, kPixelHeight)),
            frame.palette);
      }
      grid.at(area.row + row, area.column + column) = HalfBlockCell(halves[0], halves[1]);
    }
  }
  return grid;
}

namespace {

// Whether the pixels of the text cell at `row`, `column` (from 0) show
// `cell`'s glyph as the graphics mode prints it: its foreground attribute
// on attribute 0.
bool ShowsGlyph(const Frame& frame, int row, int column, const Cell& cell, int cell_height) {
  const std::uint8_t* glyph = GlyphRows(cell.code, cell_height);
  const std::uint8_t ink = cell.attribute & 0x0f;
  for (int line = 0; line < cell_height; ++line) {
    const std::uint8_t* pixels =
        &frame.attributes[static_cast<std::size_t>((row * cell_height + line) * kPixelWidth + column * kGlyphWidth)];
    for (int x = 0; x < kGlyphWidth; ++x) {
      // Bit 7 of a glyph row is its leftmost pixel.
      const bool lit = ((glyph[line] >> (7 - x)) & 1) != 0;
      // A single differing pixel, such as a line drawn across the text, sends the whole cell to
      // the half blocks.
      if ((pixels[x] & 0x0f) != (lit ? ink : 0)) return false;
    }
  }
  return true;
}

}  // namespace

CellGrid CellResolutionGrid(const Frame& frame, const TerminalSize& size, const CellRect& area) {
  CellGrid grid(size.columns, size.rows);
  const int cell_height = frame.text.rows == 43 ? kShortCellHeight : kTallCellHeight;
  for (int row = 0; row < area.rows; ++row) {
    const int top = row * cell_height;
    const int middle = top + cell_height / 2;
    // The last row takes the scan lines below the grid (the 43 rows of 8 leave 6).
    const int bottom = row + 1 == area.rows ? kPixelHeight : top + cell_height;
    for (int column = 0; column < area.columns; ++column) {
      // The frame counts its text cells from 1, the grid from 0.
      const Cell& cell = frame.text.cell(row + 1, column + 1);
      TerminalCell& shown = grid.at(area.row + row, area.column + column);
      // A code that the terminal would show as a blank goes to the blending, which shows whatever
      // pixels are there.
      if (TerminalCharacter(cell.code) != U' ' && ShowsGlyph(frame, row, column, cell, cell_height)) {
        shown =
            TerminalCell::Colored(TerminalCharacter(cell.code), frame.palette[cell.attribute & 0x0f], frame.palette[0]);
        continue;
      }
      const int x0 = column * kGlyphWidth;
      shown = HalfBlockCell(BlendBlock(CountBlock(frame, x0, top, x0 + kGlyphWidth, middle), frame.palette),
                            BlendBlock(CountBlock(frame, x0, middle, x0 + kGlyphWidth, bottom), frame.palette));
    }
  }
  return grid;
}

}  // namespace ega
