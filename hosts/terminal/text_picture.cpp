/*
 * Builds the terminal's cells for a text screen, for the notice shown in a terminal that is too
 * small, and for the screen printed as plain lines. TextGrid places the adapter's cells, whose
 * rows and columns count from 1, in an area of a grid that counts from 0. PrintedTextScreen starts
 * from that same grid, then trims it and writes it out as UTF-8 with colour sequences.
 */
#include "hosts/terminal/text_picture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/cp437.h"

namespace ega {

char32_t TerminalCharacter(std::uint8_t code) {
  if (code == 0 || code == 255) return U' ';
  return Cp437ToUnicode(code);
}

TerminalCell TextCell(const Cell& cell, const std::array<Rgb, kAttributeCount>& palette, bool blink_visible) {
  // The low four bits are the foreground, the next three the background, and the top bit blinks:
  // 0x9e is colour 14 on colour 1, blinking.
  const Rgb foreground = palette[cell.attribute & 0x0f];
  const Rgb background = palette[(cell.attribute >> 4) & 0x07];
  const bool hidden = (cell.attribute & 0x80) != 0 && !blink_visible;
  return TerminalCell::Colored(hidden ? U' ' : TerminalCharacter(cell.code), foreground, background);
}

CellGrid TextGrid(const Frame& frame, const TerminalSize& size, const CellRect& area) {
  CellGrid grid(size.columns, size.rows);
  for (int row = 0; row < area.rows; ++row) {
    for (int column = 0; column < area.columns; ++column) {
      grid.at(area.row + row, area.column + column) =
          TextCell(frame.text.cell(row + 1, column + 1), frame.palette, frame.text.blink_visible);
    }
  }
  return grid;
}

TerminalCursor TextCursor(const FrameText& text, const CellRect& area) {
  if (!text.cursor_shown) return {};
  const int cell_height = text.rows == 43 ? 8 : 14;
  // A cursor that starts in the upper half of the cell looks like a block.
  const bool block = text.cursor_shape.start_line < cell_height / 2;
  return {true, area.row + text.cursor_row - 1, area.column + text.cursor_column - 1, block};
}

namespace {

// `sentence` broken at spaces into lines of at most `width` characters.
std::vector<std::u32string> WrapWords(const std::u32string& sentence, int width) {
  std::vector<std::u32string> lines;
  std::u32string line;
  std::size_t start = 0;
  while (start < sentence.size()) {
    std::size_t end = sentence.find(U' ', start);
    if (end == std::u32string::npos) end = sentence.size();
    const std::u32string word = sentence.substr(start, end - start);
    // The 1 is the joining space: at width 10, "egacolors" and "needs" would take 15, so a new
    // line starts. A word longer than the width still gets a line of its own, uncut.
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? U"" : U" ") + word;
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::u32string Digits(int value) {
  const std::string text = std::to_string(value);
  return std::u32string(text.begin(), text.end());
}

}  // namespace

CellGrid SizeNotice(const TerminalSize& size, int columns, int rows) {
  CellGrid grid(size.columns, size.rows);
  const std::u32string sentence = U"egacolors needs a terminal of at least " + Digits(columns) + U"\u00d7" +
                                  Digits(rows) + U"; this one is " + Digits(size.columns) + U"\u00d7" +
                                  Digits(size.rows) + U".";
  const std::vector<std::u32string> lines = WrapWords(sentence, size.columns);
  // Negative when there are more lines than rows: 5 lines in 2 rows start at -1, and the loop
  // skips those that fall outside, so the middle of the notice stays.
  const int first_row = (size.rows - static_cast<int>(lines.size())) / 2;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const int row = first_row + i;
    if (row < 0 || row >= size.rows) continue;
    const std::u32string& line = lines[static_cast<std::size_t>(i)];
    const int first_column = std::max(0, (size.columns - static_cast<int>(line.size())) / 2);
    // The bound on the column cuts off a word that is wider than the terminal.
    for (int j = 0; j < static_cast<int>(line.size()) && first_column + j < size.columns; ++j) {
      grid.at(row, first_column + j).character = line[static_cast<std::size_t>(j)];
    }
  }
  return grid;
}

namespace {

bool ShowsNothing(const TerminalCell& cell) { return cell.character == U' ' && cell.background == Rgb{}; }

}  // namespace

std::string PrintedTextScreen(const Frame& frame, ColorDepth depth) {
  const TerminalSize size{kColumns, frame.text.rows, 0, 0};
  const CellGrid grid = TextGrid(frame, size, TextArea(size, frame.text.rows));
  // Stays -1 when the whole screen is blank, and the result is then an empty string.
  int last_row = -1;
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      if (!ShowsNothing(grid.at(row, column))) last_row = row;
    }
  }
  std::string out;
  for (int row = 0; row <= last_row; ++row) {
    int end = grid.columns;
    while (end > 0 && ShowsNothing(grid.at(row, end - 1))) --end;
    // Each row starts with the colours reset, because the row before it ended that way.
    std::string pen = "0";
    for (int column = 0; column < end; ++column) {
      const TerminalCell& cell = grid.at(row, column);
      // The leading 0 resets everything first, so each sequence is complete in itself and a blank
      // on black needs nothing more. A sequence goes out only where it differs from the last, so a
      // run of cells in the same colours pays for it once.
      std::string wanted = "0";
      if (!ShowsNothing(cell)) {
        wanted += ';';
        AppendForegroundParameters(EncodeColor(cell.foreground, depth), depth, wanted);
        wanted += ';';
        AppendBackgroundParameters(EncodeColor(cell.background, depth), depth, wanted);
      }
      if (wanted != pen) out += "\x1b[" + wanted + "m";
      pen = wanted;
      AppendUtf8(cell.character, out);
    }
    out += pen == "0" ? "\r\n" : "\x1b[0m\r\n";
  }
  return out;
}

}  // namespace ega
