// A small model of a terminal for the tests: it takes the bytes the
// terminal host writes (or tmux's capture of a pane) and keeps what a real
// terminal would show, cell by cell with each cell's colours, and the
// cursor. It knows only the sequences the host is meant to use, and fails
// the test on any other, so that the host cannot start writing something
// a terminal might not understand without a test noticing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"

namespace ega::testing {

// A colour as the terminal was told it.
struct ModelColor {
  enum class Kind { kDefault, kRgb, kIndexed };
  Kind kind = Kind::kDefault;
  std::uint32_t value = 0;  // 0x00RRGGBB or the palette index
  // Kind and value must both match: palette index 4 and RGB 0x000004 are different colours, and a
  // default colour keeps value 0 so that two defaults compare equal.
  bool operator==(const ModelColor&) const = default;
};

inline ModelColor RgbColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Packs red highest, so 255, 85, 85 becomes 0xFF5555.
  return {ModelColor::Kind::kRgb, (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b};
}

struct ModelCell {
  char32_t character = U' ';
  ModelColor foreground;
  ModelColor background;
  bool operator==(const ModelCell&) const = default;
};

// Cells, cursor and current colours persist between calls to Apply, so successive outputs can be
// played in one after another. Failures are reported without stopping the parse, and one run can
// show several.
class ModelTerminal {
 public:
  ModelTerminal(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  // `newlines`: a line feed goes to the start of the next line, as in tmux's capture.
  void Apply(std::string_view bytes, bool newlines = false) {
    // Each branch must move `at` forward, or the loop would not end. An escape sequence has to be
    // complete within one call, since no partial sequence is kept for the next.
    std::size_t at = 0;
    while (at < bytes.size()) {
      const auto byte = static_cast<unsigned char>(bytes[at]);
      if (byte == 0x1b) {
        at = Escape(bytes, at);
      } else if (byte == '\n' && newlines) {
        // There is no scrolling: the row may pass the bottom, which fails only if a character is
        // then written there. Without `newlines`, a line feed is reported as a control code below.
        ++row_;
        column_ = 0;
        ++at;
      } else if (byte == '\r') {
        column_ = 0;
        ++at;
      } else if (byte == '\a') {
        ++bells;
        ++at;
      } else if (byte < 0x20) {
        ADD_FAILURE() << "control code " << int{byte} << " written";
        ++at;
      } else {
        std::string_view rest = bytes.substr(at);
        const std::optional<char32_t> character = NextUtf8Character(rest);
        if (!character) {
          ADD_FAILURE() << "a byte that is not UTF-8 written: " << int{byte};
          // Skips just the one bad byte, so reading picks up again at the next character.
          ++at;
          continue;
        }
        // NextUtf8Character shortens `rest` by what it consumed, so the difference in sizes is the
        // position after the character.
        at = bytes.size() - rest.size();
        Put(*character);
      }
    }
  }

  // Row and column count from 0 and are not checked; cells are stored row after row.
  const ModelCell& at(int row, int column) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // The characters of a row, as UTF-8.
  std::string RowText(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) {
      const char32_t c = at(row, column).character;
      std::string one;
      if (c < 0x80) {
        one = static_cast<char>(c);
      } else {
        // Through code page 437 where it has the character; else a marker.
        const std::optional<std::uint8_t> code = UnicodeToCp437(c);
        one = code ? Cp437ToUtf8(std::string(1, static_cast<char>(*code))) : "?";
      }
      text += one;
    }
    return text;
  }

  bool cursor_visible = true;
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  int cursor_style = 0;  // DECSCUSR's parameter
  bool autowrap = true;
  bool alternate_screen = false;
  int clears = 0;
  int images = 0;
  int bells = 0;

 private:
  // Stores the character with the colours in force, then advances the cursor.
  void Put(char32_t character) {
    if (row_ < 0 || row_ >= rows_ || column_ < 0 || column_ >= columns_) {
      ADD_FAILURE() << "a character written outside the screen at " << row_ << "," << column_;
      return;
    }
    cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = {character, foreground_, background_};
    // In the last column the cursor stays put, so another character would overwrite that cell.
    // Writing there is accepted only with autowrap off, because wrapping is not modelled.
    if (column_ + 1 < columns_) {
      ++column_;
    } else {
      EXPECT_FALSE(autowrap) << "a character written in the last column with autowrap on";
    }
  }

  // Takes the position of an Esc and returns the position just past its sequence, or the end of
  // the bytes if it is cut short.
  std::size_t Escape(std::string_view bytes, std::size_t at) {
    if (at + 1 >= bytes.size()) {
      ADD_FAILURE() << "a lone Esc written";
      return bytes.size();
    }
    if (bytes[at + 1] == 'P') {
      const std::size_t end = bytes.find("\x1b\\", at);
      EXPECT_NE(end, std::string_view::npos) << "an image without its end";
      ++images;
      return end == std::string_view::npos ? bytes.size() : end + 2;
    }
    if (bytes[at + 1] != '[') {
      ADD_FAILURE() << "an escape sequence other than CSI or DCS: " << bytes[at + 1];
      return at + 2;
    }
    // A final byte from 0x40 to 0x7e ends the sequence: Esc [5;40H passes "5;40" and 'H' to
    // Control.
    std::size_t end = at + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
    if (end >= bytes.size()) {
      ADD_FAILURE() << "an unfinished control sequence";
      return bytes.size();
    }
    Control(std::string(bytes.substr(at + 2, end - at - 2)), bytes[end]);
    return end + 1;
  }

  // An empty field counts as 0 and the result has at least one entry, so callers may read the
  // first unchecked. Characters other than digits and semicolons are skipped: "5;;7" gives 5, 0,
  // 7.
  static std::vector<int> Numbers(const std::string& text) {
    std::vector<int> numbers;
    int value = 0;
    bool any = false;
    for (const char c : text) {
      if (c == ';') {
        numbers.push_back(any ? value : 0);
        value = 0;
        any = false;
      } else if (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        any = true;
      }
    }
    numbers.push_back(any ? value : 0);
    return numbers;
  }

  void Control(const std::string& parameters, char final) {
    if (!parameters.empty() && parameters[0] == '?' && (final == 'h' || final == 'l')) {
      const int mode = Numbers(parameters.substr(1))[0];
      const bool set = final == 'h';
      if (mode == 25)
        cursor_visible = set;
      else if (mode == 7)
        autowrap = set;
      else if (mode == 1049)
        alternate_screen = set;
      else
        ADD_FAILURE() << "private mode " << mode;
      return;
    }
    const std::vector<int> n = Numbers(parameters);
    switch (final) {
      case 'H':
        // Positions are sent counting from 1, and a missing or zero one means 1: "5;40" puts the
        // cursor at row 4, column 39. Nothing is clamped here; Put reports a position outside the
        // screen.
        row_ = std::max(n[0], 1) - 1;
        column_ = (n.size() > 1 ? std::max(n[1], 1) : 1) - 1;
        break;
      case 'C':
        // A missing or zero count moves one column, and the move stops at the last column.
        column_ = std::min(columns_ - 1, column_ + std::max(n[0], 1));
        break;
      case 'J':
        EXPECT_EQ(n[0], 2) << "only whole clears";
        // Cleared cells take the current background, so a colour set before the clear matters. The
        // cursor does not move.
        for (ModelCell& cell : cells_) cell = {U' ', {}, background_};
        ++clears;
        break;
      case 'm':
        Sgr(n);
        break;
      case 'q':
        // The space before 'q' belongs to the sequence and arrives at the end of the parameters;
        // Numbers skips it, so "4 q" gives style 4.
        EXPECT_EQ(parameters.back(), ' ') << "DECSCUSR";
        cursor_style = n[0];
        break;
      case 't':
      case 'c':
        break;  // questions to the terminal
      default:
        ADD_FAILURE() << "control sequence with final " << final;
    }
  }

  // Parameters apply from left to right, and a bare Esc [m arrives as a single 0, which resets
  // both colours.
  void Sgr(const std::vector<int>& n) {
    for (std::size_t i = 0; i < n.size(); ++i) {
      const int p = n[i];
      if (p == 0) {
        foreground_ = background_ = {};
      } else if (p == 39) {
        foreground_ = {};
      } else if (p == 49) {
        background_ = {};
      } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
        // The bright range follows the eight plain colours: 34 gives index 4 and 93 gives index
        // 11.
        foreground_ = {ModelColor::Kind::kIndexed, static_cast<std::uint32_t>(p >= 90 ? p - 90 + 8 : p - 30)};
      } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
        background_ = {ModelColor::Kind::kIndexed, static_cast<std::uint32_t>(p >= 100 ? p - 100 + 8 : p - 40)};
      } else if ((p == 38 || p == 48) && i + 2 < n.size() && n[i + 1] == 5) {
        (p == 38 ? foreground_ : background_) = {ModelColor::Kind::kIndexed, static_cast<std::uint32_t>(n[i + 2])};
        // Steps over the 5 and the index, so that they are not read as further attributes; the
        // loop's own increment passes the 38 or 48.
        i += 2;
      } else if ((p == 38 || p == 48) && i + 4 < n.size() && n[i + 1] == 2) {
        (p == 38 ? foreground_ : background_) =
            RgbColor(static_cast<std::uint8_t>(n[i + 2]), static_cast<std::uint8_t>(n[i + 3]),
                     static_cast<std::uint8_t>(n[i + 4]));
        // Likewise steps over the 2 and the three colour components.
        i += 4;
      } else {
        ADD_FAILURE() << "SGR " << p;
      }
    }
  }

  int columns_;
  int rows_;
  std::vector<ModelCell> cells_;
  int row_ = 0;
  int column_ = 0;
  ModelColor foreground_;
  ModelColor background_;
};

}  // namespace ega::testing
