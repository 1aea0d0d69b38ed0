// What a terminal shows, cell by cell: a character and its two colours, or
// a blank in the terminal's own colours around the program's picture.
#pragma once

#include <vector>

#include "console/types.h"

namespace ega {

struct TerminalCell {
  char32_t character = U' ';
  Rgb foreground;
  Rgb background;
  // In the terminal's own colours (outside the picture); the colours are unused.
  bool plain = true;
  bool operator==(const TerminalCell&) const = default;

  // A cell in the program's colours. A blank's foreground does not show, so
  // it is made its background: two blanks alike compare equal.
  static TerminalCell Colored(char32_t character, Rgb foreground, Rgb background) {
    return {character, character == U' ' ? background : foreground, background, false};
  }
};

// Row by row from the top left, `columns` to a row.
struct CellGrid {
  int columns = 0;
  int rows = 0;
  std::vector<TerminalCell> cells;

  CellGrid() = default;
  CellGrid(int columns_, int rows_)
      : columns(columns_), rows(rows_), cells(static_cast<std::size_t>(columns_ * rows_)) {}

  // Row and column from 0.
  TerminalCell& at(int row, int column) { return cells[static_cast<std::size_t>(row * columns + column)]; }
  const TerminalCell& at(int row, int column) const { return cells[static_cast<std::size_t>(row * columns + column)]; }
  bool operator==(const CellGrid&) const = default;
};

}  // namespace ega
