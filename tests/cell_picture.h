// A text-mode screen as it should look, painted from rectangles and texts
// the way a screen designer describes it, and compared with the console cell
// by cell: character code and attribute byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_state.h"

namespace ega::testing {

// The attribute byte of `foreground` on `background` in the text mode.
constexpr AttributeByte Colors(int foreground, int background) {
  return static_cast<AttributeByte>(((background & 7) << 4) | (foreground & 15) | (foreground >= 16 ? 0x80 : 0));
}

class CellPicture {
 public:
  // Every cell a blank in `blank`.
  explicit CellPicture(AttributeByte blank, int rows = 25) : rows_(rows), cells_(rows * kColumns, Cell{' ', blank}) {}

  Cell& at(int row, int column) { return cells_[Index(row, column)]; }

  // Rows `top` to `bottom`, columns `left` to `right`, all set to `code` in `attribute`.
  CellPicture& Fill(int top, int left, int bottom, int right, std::uint8_t code, AttributeByte attribute) {
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) at(r, c) = Cell{code, attribute};
    }
    return *this;
  }

  // The outline of that rectangle only.
  CellPicture& Outline(int top, int left, int bottom, int right, std::uint8_t code, AttributeByte attribute) {
    Fill(top, left, top, right, code, attribute);
    Fill(bottom, left, bottom, right, code, attribute);
    Fill(top, left, bottom, left, code, attribute);
    return Fill(top, right, bottom, right, code, attribute);
  }

  CellPicture& Text(int row, int column, std::string_view text, AttributeByte attribute) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      at(row, column + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), attribute};
    }
    return *this;
  }

  // Empty when the console shows exactly this picture; otherwise how many
  // cells differ and the first few of them.
  std::string Differences(const Console& console) const {
    std::string report;
    int differing = 0;
    for (int r = 1; r <= rows_; ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        const Cell& want = cells_[Index(r, c)];
        const Cell& got = console.screen.cell(r, c);
        if (want == got) continue;
        if (++differing <= 8) {
          char line[96];
          std::snprintf(line, sizeof line, "  row %d column %d: expected code %d attribute 0x%02X, got %d 0x%02X\n", r,
                        c, want.code, want.attribute, got.code, got.attribute);
          report += line;
        }
      }
    }
    if (differing == 0) return "";
    return std::to_string(differing) + " cells differ:\n" + report;
  }

 private:
  std::size_t Index(int row, int column) const { return static_cast<std::size_t>((row - 1) * kColumns + column - 1); }

  int rows_;
  std::vector<Cell> cells_;
};

}  // namespace ega::testing
