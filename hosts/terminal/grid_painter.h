// Brings what a terminal shows to a wanted grid with as few bytes as it
// can: only the cells that differ are written, the cursor moved only where
// the next changed cell is not the next one written, and colours set only
// where they change. It assumes the terminal's autowrap is off, so that a
// cell in the last column can be written like any other.
#pragma once

#include <string>

#include "hosts/terminal/cell_grid.h"
#include "hosts/terminal/terminal_colors.h"

namespace ega {

// The terminal's own cursor, which shows the adapter's text cursor.
struct TerminalCursor {
  bool shown = false;
  int row = 0;  // from 0
  int column = 0;
  // A block covering most of the cell, else an underline.
  bool block = false;
  bool operator==(const TerminalCursor&) const = default;
};

class GridPainter {
 public:
  explicit GridPainter(ColorDepth depth) : depth_(depth) {}

  // What the terminal shows is not known (the screen was just taken, was
  // resized, came back from a suspension, or showed an image): the next
  // Paint clears it and writes every cell.
  void Forget();
  // Appends to `out` the bytes that make the terminal show `wanted`, with `cursor`.
  void Paint(const CellGrid& wanted, const TerminalCursor& cursor, std::string& out);

  ColorDepth depth() const { return depth_; }

 private:
  // The colours the terminal writes with now: its own (plain), or ours. A
  // foreground set by no SGR yet is not known.
  struct Pen {
    bool plain = true;
    bool foreground_known = false;
    TerminalColor foreground = 0;
    TerminalColor background = 0;
  };

  void Clear(const CellGrid& wanted, std::string& out);
  void MoveTo(int row, int column, const CellGrid& wanted, std::string& out);
  void SetPen(const TerminalCell& cell, std::string& out);
  void Write(int row, int column, const TerminalCell& cell, std::string& out);
  void PlaceCursor(const TerminalCursor& cursor, std::string& out);
  // Whether writing `cell` as it is shows it as it should with the pen as it is.
  bool PenFits(const TerminalCell& cell) const;

  ColorDepth depth_;
  CellGrid shown_;
  bool known_ = false;
  Pen pen_;
  // Where the terminal's cursor is, from 0; -1 when not known.
  int at_row_ = -1;
  int at_column_ = -1;
  // The terminal cursor's state; unknown (-1) until set.
  int cursor_visible_ = -1;
  int cursor_block_ = -1;
};

// Appends `character` as UTF-8.
void AppendUtf8(char32_t character, std::string& out);

}  // namespace ega
