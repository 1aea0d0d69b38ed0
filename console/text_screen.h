// The character grid of both display modes, its cursor and its print rules:
// the pending wrap at column 80, the line end that scrolls rows 1 to R-1 on
// the last two rows, the item-fits rule, and, in the graphics mode, the
// whole-cell painting of each character into the pixel plane. Every change
// to the cells, the cursor, the mode or the rows moves its revision on; what
// it paints into the pixel plane moves the plane's.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/pixel_plane.h"
#include "console/revision.h"
#include "console/types.h"

namespace ega {

// A cell of the text mode: a code page 437 character and its attribute byte.
struct Cell {
  std::uint8_t code = ' ';
  AttributeByte attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

// The two attributes printing works with. Text mode: both are the current
// attribute byte. Graphics mode: `text` is the foreground attribute and
// `fill` is attribute 0.
struct PrintColors {
  AttributeByte text = 0x07;
  AttributeByte fill = 0x07;
};

// Which scan lines of the cell the text-mode cursor covers.
struct CursorShape {
  int start_line = 0;
  int stop_line = 0;
  bool operator==(const CursorShape&) const = default;
};

class TextScreen {
 public:
  // The logical column after a character was printed in column 80: the wrap
  // is deferred until the next character, so that a line that fills the
  // whole row followed by a line end advances one row, not two. The visible
  // cursor stays in column 80. Only MoveCursor cancels it.
  static constexpr int kPendingWrapColumn = kColumns + 1;

  explicit TextScreen(PixelPlane& plane) : plane_(plane) { Reinitialise(ScreenMode::kText, 25); }

  // A new grid for `mode` with `rows` rows, cleared to `fill`, cursor at 1,1
  // and in the mode's default shape. Visibility is kept.
  void Reinitialise(ScreenMode mode, int rows, AttributeByte fill = 0x07);

  ScreenMode mode() const { return mode_; }
  int rows() const { return rows_; }
  // Pixel rows per text row: 14 with 25 rows, 8 with 43.
  int cell_height() const { return rows_ == 43 ? 8 : 14; }

  int cursor_row() const { return row_; }
  // 1 to 80, or kPendingWrapColumn.
  int cursor_column() const { return column_; }
  bool pending_wrap() const { return column_ == kPendingWrapColumn; }
  bool cursor_visible() const { return cursor_visible_; }
  CursorShape cursor_shape() const { return cursor_shape_; }

  // Text mode cells; in the graphics mode the characters printed, while the
  // pixel plane holds the picture.
  const Cell& cell(int row, int column) const { return cells_[(row - 1) * kColumns + (column - 1)]; }

  // Every cursor move goes through here.
  void MoveCursor(int row, int column);
  void SetCursorVisible(bool visible);
  void SetCursorShape(CursorShape shape);

  // Prints one character: a pending wrap first performs a line end; 13 and
  // 10 perform a line end; the other control codes below 32 (but 2 and 24 to
  // 27, which print as glyphs) have no effect.
  void PrintChar(std::uint8_t code, PrintColors colors);
  // Prints a string item: when it does not fit in the columns left and the
  // cursor is not in column 1, a line end first.
  void PrintItem(std::string_view item, PrintColors colors);
  // Prints characters one by one, wrapping at column 80, with no item-fits rule.
  void PrintChars(std::string_view chars, PrintColors colors);
  // On either of the last two rows, scrolls rows 1 to R-1 up by one, never
  // touching row R; elsewhere moves to the next row.
  void LineEnd(PrintColors colors);
  // Blanks all rows, the last included, and homes the cursor.
  void Clear(PrintColors colors);

  static CursorShape DefaultCursorShape(int rows) {
    return rows == 43 ? CursorShape{6, 7} : CursorShape{11, 12};
  }

  // Moves on with every change to what the grid and its cursor show.
  std::uint64_t revision() const { return revision_.count(); }

 private:
  // Writes the characters from the start of `chars` that print as glyphs,
  // from the cursor on as far as its row goes, and returns how many; the
  // cursor stays. There must be no pending wrap.
  std::size_t WriteGlyphRun(std::string_view chars, PrintColors colors);
  void PaintCells(std::string_view codes, AttributeByte text);
  void ScrollWindow(PrintColors colors);
  void BlankRow(int row, AttributeByte fill);

  PixelPlane& plane_;
  ScreenMode mode_ = ScreenMode::kText;
  int rows_ = 25;
  std::vector<Cell> cells_;
  int row_ = 1;
  int column_ = 1;
  bool cursor_visible_ = false;
  CursorShape cursor_shape_ = DefaultCursorShape(25);
  Revision revision_;
};

// True when an item of `length` characters does not fit in what is left of
// a line of `width` columns at `column`, so that a line end must come first.
inline bool ItemNeedsLineEnd(int length, int column, int width) {
  return column != 1 && length > width - column + 1;
}

}  // namespace ega
