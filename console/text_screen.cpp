#include "console/text_screen.h"

#include "console/font.h"

namespace ega {
namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;

// Codes below 32 that print as glyphs rather than acting as control codes.
bool PrintsAsGlyph(std::uint8_t code) { return code >= 32 || code == 2 || (code >= 24 && code <= 27); }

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
  WriteCell(code, colors);
  column_ += 1;
}

void TextScreen::PrintItem(std::string_view item, PrintColors colors) {
  if (ItemNeedsLineEnd(static_cast<int>(item.size()), column_, kColumns)) LineEnd(colors);
  PrintChars(item, colors);
}

void TextScreen::PrintChars(std::string_view chars, PrintColors colors) {
  for (char c : chars) PrintChar(static_cast<std::uint8_t>(c), colors);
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

void TextScreen::WriteCell(std::uint8_t code, PrintColors colors) {
  // The graphics mode keeps the character too, for a host that shows text
  // as characters; the picture is the pixel plane's.
  cells_[(row_ - 1) * kColumns + (column_ - 1)] = Cell{code, colors.text};
  revision_.Advance();
  if (mode_ == ScreenMode::kText) return;
  // The graphics mode repaints the whole cell: glyph pixels in the
  // foreground, every other pixel in attribute 0, whatever was drawn there.
  const int height = cell_height();
  const std::uint8_t* glyph = GlyphRows(code, height);
  const int x0 = (column_ - 1) * kGlyphWidth;
  const int y0 = (row_ - 1) * height;
  const std::uint8_t foreground = colors.text & 15;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* pixels = plane_.writable_row(y0 + y) + x0;
    for (int x = 0; x < kGlyphWidth; ++x) {
      pixels[x] = ((glyph[y] << x) & 0x80) ? foreground : 0;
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
