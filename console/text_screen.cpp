#include "console/text_screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "console/font.h"

namespace ega {
namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;

// Codes below 32 that print as glyphs rather than acting as control codes.
bool PrintsAsGlyph(std::uint8_t code) { return code >= 32 || code == 2 || (code >= 24 && code <= 27); }

// Whether any of the eight bytes of `word` is below 32: the borrow of a byte
// below 32 sets its top bit where the byte's own is clear. Later bytes may
// be flagged by the borrow too, but only after a byte that truly is.
bool HasByteBelow32(std::uint64_t word) { return ((word - 0x2020202020202020u) & ~word & 0x8080808080808080u) != 0; }

// How many characters from the start of `chars`, at most `room`, print as
// glyphs: eight at a time while none of them is a control code, as in
// most text, then one by one.
std::size_t GlyphRunLength(std::string_view chars, std::size_t room) {
  std::size_t length = 0;
  for (std::uint64_t word = 0; length + sizeof word <= room; length += sizeof word) {
    std::memcpy(&word, chars.data() + length, sizeof word);
    if (HasByteBelow32(word)) break;
  }
  while (length < room && PrintsAsGlyph(static_cast<std::uint8_t>(chars[length]))) ++length;
  return length;
}

// A glyph row byte spread out into the eight pixel bytes it covers, as they
// lie in memory: 0xFF where the row lights the pixel, else 0. ANDed with the
// foreground in every byte, it is that row of the cell painted whole.
constexpr std::array<std::uint64_t, 256> kLitPixelBytes = [] {
  std::array<std::uint64_t, 256> spread{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      const int byte_in_memory = std::endian::native == std::endian::little ? x : kGlyphWidth - 1 - x;
      if (((bits << x) & 0x80) != 0) spread[bits] |= std::uint64_t{0xFF} << (8 * byte_in_memory);
    }
  }
  return spread;
}();

}  // namespace

void TextScreen::Reinitialise(ScreenMode mode, int rows, AttributeByte fill) {
  mode_ = mode;
  rows_ = rows;
  cells_.assign(static_cast<std::size_t>(rows) * kColumns, Cell{' ', fill});
  cursor_shape_ = DefaultCursorShape(rows);
  revision_.Advance();
  Clear(PrintColors{fill, mode == ScreenMode::kText ? fill : AttributeByte{0}});
}

void TextScreen::MoveCursor(int row, int column) {
  row_ = row;
  column_ = column;
  revision_.Advance();
}

void TextScreen::SetCursorVisible(bool visible) {
  cursor_visible_ = visible;
  revision_.Advance();
}

void TextScreen::SetCursorShape(CursorShape shape) {
  cursor_shape_ = shape;
  revision_.Advance();
}

void TextScreen::PrintChar(std::uint8_t code, PrintColors colors) {
  if (code == kCarriageReturn || code == kLineFeed) {
    LineEnd(colors);
    return;
  }
  if (!PrintsAsGlyph(code)) return;
  if (pending_wrap()) LineEnd(colors);
  const char one = static_cast<char>(code);
  WriteGlyphRun(std::string_view(&one, 1), colors);
  column_ += 1;
}

void TextScreen::PrintItem(std::string_view item, PrintColors colors) {
  if (ItemNeedsLineEnd(static_cast<int>(item.size()), column_, kColumns)) LineEnd(colors);
  PrintChars(item, colors);
}

// Characters that print as glyphs go onto the row a run at a time, as many
// as fit before column 80's pending wrap; the others, and the wrap, one by
// one through PrintChar.
void TextScreen::PrintChars(std::string_view chars, PrintColors colors) {
  while (!chars.empty()) {
    const std::size_t run = pending_wrap() ? 0 : WriteGlyphRun(chars, colors);
    if (run == 0) {
      PrintChar(static_cast<std::uint8_t>(chars.front()), colors);
      chars.remove_prefix(1);
      continue;
    }
    column_ += static_cast<int>(run);
    chars.remove_prefix(run);
  }
}

void TextScreen::LineEnd(PrintColors colors) {
  const int last_window_row = rows_ - 1;
  const int row = row_ == rows_ ? last_window_row : row_;
  if (row == last_window_row) {
    ScrollWindow(colors);
    MoveCursor(last_window_row, 1);
  } else {
    MoveCursor(row + 1, 1);
  }
}

void TextScreen::Clear(PrintColors colors) {
  if (mode_ == ScreenMode::kGraphics) {
    plane_.Fill(Attribute{0});
  } else {
    for (int row = 1; row <= rows_; ++row) BlankRow(row, colors.fill);
  }
  MoveCursor(1, 1);
}

std::size_t TextScreen::WriteGlyphRun(std::string_view chars, PrintColors colors) {
  const std::size_t room = std::min(chars.size(), static_cast<std::size_t>(kColumns - column_ + 1));
  // The graphics mode keeps the characters too, for a host that shows text
  // as characters; the picture is the pixel plane's.
  Cell* cells = &cells_[(row_ - 1) * kColumns + (column_ - 1)];
  const std::size_t length = GlyphRunLength(chars, room);
  if (length == 0) return 0;
  for (std::size_t i = 0; i < length; ++i) cells[i] = Cell{static_cast<std::uint8_t>(chars[i]), colors.text};
  revision_.Advance();
  if (mode_ == ScreenMode::kGraphics) PaintCells(chars.substr(0, length), colors.text);
  return length;
}

// The graphics mode repaints each cell whole: glyph pixels in the
// foreground, every other pixel in attribute 0, whatever was drawn there.
// A run of one character (the blanks and solid blocks boxes are made of)
// is the same eight pixels over and over on each row.
void TextScreen::PaintCells(std::string_view codes, AttributeByte text) {
  const int height = cell_height();
  const int x0 = (column_ - 1) * kGlyphWidth;
  const int y0 = (row_ - 1) * height;
  const std::uint64_t foreground = std::uint64_t{text & 15u} * 0x0101010101010101u;
  // The cell's pixel rows follow one another a plane's width apart.
  std::uint8_t* const top_left = plane_.writable_rows(y0, y0 + height - 1) + x0;
  if (codes.find_first_not_of(codes.front()) == std::string_view::npos) {
    const std::uint8_t* glyph = GlyphRows(static_cast<std::uint8_t>(codes.front()), height);
    for (int y = 0; y < height; ++y) {
      const std::uint64_t row = kLitPixelBytes[glyph[y]] & foreground;
      std::uint8_t* pixels = top_left + y * PixelPlane::kWidth;
      for (std::size_t i = 0; i < codes.size(); ++i) std::memcpy(pixels + i * kGlyphWidth, &row, sizeof row);
    }
    return;
  }
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::uint8_t* glyph = GlyphRows(static_cast<std::uint8_t>(codes[i]), height);
    std::uint8_t* pixels = top_left + i * kGlyphWidth;
    for (int y = 0; y < height; ++y) {
      const std::uint64_t row = kLitPixelBytes[glyph[y]] & foreground;
      std::memcpy(pixels + y * PixelPlane::kWidth, &row, sizeof row);
    }
  }
}

void TextScreen::ScrollWindow(PrintColors colors) {
  const int window_rows = rows_ - 1;
  if (mode_ == ScreenMode::kGraphics) {
    const int height = cell_height();
    plane_.ScrollUp(0, window_rows * height - 1, height, Attribute{0});
    return;
  }
  std::copy(cells_.begin() + kColumns, cells_.begin() + window_rows * kColumns, cells_.begin());
  revision_.Advance();
  BlankRow(window_rows, colors.fill);
}

void TextScreen::BlankRow(int row, AttributeByte fill) {
  auto first = cells_.begin() + (row - 1) * kColumns;
  std::fill(first, first + kColumns, Cell{' ', fill});
  revision_.Advance();
}

}  // namespace ega
