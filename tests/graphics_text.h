// Reading text back out of the graphics mode's pixels: each cell is matched
// against the character generator's glyphs, so that a test can state what a
// row says and in which attribute.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "console/console_state.h"
#include "console/font.h"

namespace ega::testing {

// What a graphics-mode text cell shows: the code whose glyph its pixels
// form, and the one attribute of those pixels (0 for a blank cell).
struct GraphicsCell {
  std::uint8_t code = ' ';
  Attribute attribute{0};
};

// The code whose glyph the bit rows of a cell form; printable codes first,
// so that a glyph two codes share (the blank) reads as the one screens print.
inline std::optional<std::uint8_t> MatchGlyph(const std::uint8_t* bits, int height) {
  for (int i = 0; i < 256; ++i) {
    const auto code = static_cast<std::uint8_t>((i + ' ') % 256);
    const std::uint8_t* glyph = GlyphRows(code, height);
    if (std::equal(glyph, glyph + height, bits)) return code;
  }
  return std::nullopt;
}

// Whether a cell lies on the screen in its present mode: a test that reads a
// row of the 43-row screen while the program shows 25 rows reads no glyph
// there, and nothing past the pixels.
inline bool OnScreen(const Console& console, int row, int column) {
  return row >= 1 && row <= console.rows() && column >= 1 && column <= kColumns;
}

// Nothing when the cell holds pixels of more than one non-zero attribute, a
// pattern that is no glyph, background that is not attribute 0, or when it
// is off the screen.
inline std::optional<GraphicsCell> ReadGraphicsCell(const Console& console, int row, int column) {
  if (!OnScreen(console, row, column)) return std::nullopt;
  const int height = console.screen.cell_height();
  const int x0 = (column - 1) * kGlyphWidth;
  const int y0 = (row - 1) * height;
  GraphicsCell cell;
  std::uint8_t bits[kTallCellHeight] = {};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      const Attribute a = console.plane.at(x0 + x, y0 + y);
      if (a == Attribute{0}) continue;
      if (cell.attribute != Attribute{0} && a != cell.attribute) return std::nullopt;
      cell.attribute = a;
      bits[y] = static_cast<std::uint8_t>(bits[y] | (0x80 >> x));
    }
  }
  const std::optional<std::uint8_t> code = MatchGlyph(bits, height);
  if (!code) return std::nullopt;
  cell.code = *code;
  return cell;
}

// The character whose glyph a cell shows, whatever the attributes of its
// pixels; '?' when it shows no glyph or is off the screen.
inline char ReadCell(const Console& console, int row, int column) {
  if (!OnScreen(console, row, column)) return '?';
  const int height = console.screen.cell_height();
  std::uint8_t bits[kTallCellHeight] = {};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      if (console.plane.at((column - 1) * kGlyphWidth + x, (row - 1) * height + y) != Attribute{0}) {
        bits[y] = static_cast<std::uint8_t>(bits[y] | (0x80 >> x));
      }
    }
  }
  const std::optional<std::uint8_t> code = MatchGlyph(bits, height);
  return code ? static_cast<char>(*code) : '?';
}

// The characters of columns `first` to `last` of a row, whatever their colours.
inline std::string ReadCells(const Console& console, int row, int first = 1, int last = kColumns) {
  std::string text;
  for (int column = first; column <= last; ++column) text.push_back(ReadCell(console, row, column));
  return text;
}

// The characters of a graphics-mode row; '?' where a cell is no glyph.
inline std::string GraphicsRowText(const Console& console, int row, int first = 1, int last = kColumns) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    const std::optional<GraphicsCell> cell = ReadGraphicsCell(console, row, column);
    text.push_back(cell ? static_cast<char>(cell->code) : '?');
  }
  return text;
}

// The attribute of every glyph pixel in columns first to last of a row, or
// nothing when they differ or the row has none.
inline std::optional<Attribute> GraphicsRowAttribute(const Console& console, int row, int first = 1,
                                                     int last = kColumns) {
  std::optional<Attribute> found;
  for (int column = first; column <= last; ++column) {
    const std::optional<GraphicsCell> cell = ReadGraphicsCell(console, row, column);
    if (!cell) return std::nullopt;
    if (cell->attribute == Attribute{0}) continue;
    if (found && *found != cell->attribute) return std::nullopt;
    found = cell->attribute;
  }
  return found;
}

}  // namespace ega::testing
