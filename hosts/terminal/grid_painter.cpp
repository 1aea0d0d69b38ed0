/*
 * Turns the difference between the grid last written and the wanted one into escape sequences and
 * text. Paint goes row by row and sends each differing cell through MoveTo and then Write, which
 * sets the pen before the character; the cursor is placed last, because writing moves it. The
 * shown grid, the pen and the position mirror the terminal, so the bytes appended must reach it
 * complete and in order for the next Paint to build on them.
 */
#include "hosts/terminal/grid_painter.h"

namespace ega {
namespace {

// Cells already right that are cheaper to write again than to jump over
// (a forward jump, CSI n C, takes three bytes or more).
constexpr int kLongestRewrite = 3;

// A parameter left out counts as 1, so the top left is ESC [ H and row 4, column 0 is ESC [ 5 H.
// Row 0, column 7 still needs its row, as ESC [ 1 ; 8 H.
void AppendCursorPosition(int row, int column, std::string& out) {
  out += "\x1b[";
  if (row > 0 || column > 0) out += std::to_string(row + 1);
  if (column > 0) {
    out += ';';
    out += std::to_string(column + 1);
  }
  out += 'H';
}

}  // namespace

// The lead byte carries the length and the top bits, and each byte after it six more: U+2580
// becomes e2 96 80.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// The pen and the shown grid may stay stale here, since Clear replaces both before the next Paint
// reads them.
void GridPainter::Forget() {
  known_ = false;
  at_row_ = at_column_ = -1;
  cursor_visible_ = cursor_block_ = -1;
}

// The colours are reset before the erase, which may fill with the current background. The new
// grid's cells are plain blanks, just what the cleared screen shows, so the cells around the
// picture need no bytes.
void GridPainter::Clear(const CellGrid& wanted, std::string& out) {
  out += "\x1b[0m\x1b[2J";
  pen_ = Pen{};
  shown_ = CellGrid(wanted.columns, wanted.rows);
  known_ = true;
}

void GridPainter::Paint(const CellGrid& wanted, const TerminalCursor& cursor, std::string& out) {
  if (!known_ || wanted.columns != shown_.columns || wanted.rows != shown_.rows) Clear(wanted, out);
  for (int row = 0; row < wanted.rows; ++row) {
    for (int column = 0; column < wanted.columns; ++column) {
      const TerminalCell& cell = wanted.at(row, column);
      if (cell == shown_.at(row, column)) continue;
      MoveTo(row, column, wanted, out);
      Write(row, column, cell, out);
    }
  }
  PlaceCursor(cursor, out);
}

// Colours are compared as encoded for this depth, so two that encode alike cause no change of pen.
// A blank shows no foreground and needs only its background to match.
bool GridPainter::PenFits(const TerminalCell& cell) const {
  if (cell.plain || pen_.plain) return cell.plain && pen_.plain;
  if (EncodeColor(cell.background, depth_) != pen_.background) return false;
  return cell.character == U' ' || (pen_.foreground_known && EncodeColor(cell.foreground, depth_) == pen_.foreground);
}

// A short jump along the row writes the cells in between again when they
// are plain characters in the pen's colours; otherwise the cursor moves.
void GridPainter::MoveTo(int row, int column, const CellGrid& wanted, std::string& out) {
  if (at_row_ == row && at_column_ == column) return;
  if (at_row_ == row && at_column_ >= 0 && column > at_column_) {
    const int gap = column - at_column_;
    // From column 10, column 13 is a gap of 3 and may be rewritten; column 14 is a gap of 4 and
    // sends ESC [ 4 C.
    bool rewrite = gap <= kLongestRewrite;
    for (int c = at_column_; rewrite && c < column; ++c) {
      const TerminalCell& between = wanted.at(row, c);
      rewrite = between.character < 0x80 && PenFits(between);
    }
    if (rewrite) {
      // Paint passed over these cells because they already match, so writing them again leaves the
      // shown grid true. Each is one byte and needs no change of pen.
      for (int c = at_column_; c < column; ++c) out += static_cast<char>(wanted.at(row, c).character);
    } else {
      out += "\x1b[";
      if (gap > 1) out += std::to_string(gap);
      out += 'C';
    }
  } else {
    AppendCursorPosition(row, column, out);
  }
  at_row_ = row;
  at_column_ = column;
}

void GridPainter::SetPen(const TerminalCell& cell, std::string& out) {
  if (PenFits(cell)) return;
  if (cell.plain) {
    out += "\x1b[0m";
    pen_ = Pen{};
    return;
  }
  std::string parameters;
  const TerminalColor background = EncodeColor(cell.background, depth_);
  const bool blank = cell.character == U' ';
  if (!blank) {
    const TerminalColor foreground = EncodeColor(cell.foreground, depth_);
    // A foreground not known must be sent even if it equals the value stored in the pen.
    if (pen_.plain || !pen_.foreground_known || foreground != pen_.foreground) {
      AppendForegroundParameters(foreground, depth_, parameters);
      pen_.foreground = foreground;
      pen_.foreground_known = true;
    }
  }
  if (pen_.plain || background != pen_.background) {
    if (!parameters.empty()) parameters += ';';
    AppendBackgroundParameters(background, depth_, parameters);
    pen_.background = background;
  }
  if (pen_.plain && blank) pen_.foreground_known = false;
  // Cleared only after both colours were tested, as leaving the plain pen must always send the
  // background. As PenFits failed, at least one parameter is present; an empty list would reset
  // the colours.
  pen_.plain = false;
  out += "\x1b[";
  out += parameters;
  out += 'm';
}

void GridPainter::Write(int row, int column, const TerminalCell& cell, std::string& out) {
  SetPen(cell, out);
  AppendUtf8(cell.character, out);
  shown_.at(row, column) = cell;
  // In the last column the cursor stays where it is.
  at_column_ = column + 1 < shown_.columns ? column + 1 : -1;
  // Row and column become unknown together, so the next move gives an absolute position.
  if (at_column_ < 0) at_row_ = -1;
}

void GridPainter::PlaceCursor(const TerminalCursor& cursor, std::string& out) {
  if (!cursor.shown) {
    if (cursor_visible_ != 0) out += "\x1b[?25l";
    cursor_visible_ = 0;
    return;
  }
  // Steady shapes: the adapter's blinking is drawn by showing and hiding.
  if (cursor_block_ != (cursor.block ? 1 : 0)) out += cursor.block ? "\x1b[2 q" : "\x1b[4 q";
  cursor_block_ = cursor.block ? 1 : 0;
  // Shape and position are sent before the cursor is made visible, so that it does not appear at
  // its old place first.
  if (at_row_ != cursor.row || at_column_ != cursor.column) {
    AppendCursorPosition(cursor.row, cursor.column, out);
    at_row_ = cursor.row;
    at_column_ = cursor.column;
  }
  if (cursor_visible_ != 1) out += "\x1b[?25h";
  cursor_visible_ = 1;
}

}  // namespace ega
