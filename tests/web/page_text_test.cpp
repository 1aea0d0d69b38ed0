// The page's copy of the screen for screen readers, natively: rows of
// Unicode from a frame's grid, in the text mode and in the graphics mode,
// and nothing that blinking or colours change.
#include "hosts/web/page_text.h"

#include <gtest/gtest.h>

#include <string>

#include "console/frame.h"

namespace ega {
namespace {

void Put(FrameText& text, int row, int column, std::string_view codes, AttributeByte attribute = 0x07) {
  for (const char c : codes) {
    text.cells[(row - 1) * kColumns + (column - 1)] = {static_cast<std::uint8_t>(c), attribute};
    ++column;
  }
}

std::string Lines(int rows, std::initializer_list<std::pair<int, std::string>> shown) {
  std::string text;
  for (int row = 1; row <= rows; ++row) {
    if (row > 1) text += '\n';
    for (const auto& [at, line] : shown) {
      if (at == row) text += line;
    }
  }
  return text;
}

FrameText Blank(int rows, ScreenMode mode = ScreenMode::kText) {
  FrameText text;
  text.mode = mode;
  text.rows = rows;
  for (Cell& cell : text.cells) cell = {' ', 0x07};
  return text;
}

TEST(PageScreenText, EveryRowOneLineWithoutTheBlanksAtItsEnd) {
  FrameText text = Blank(25);
  Put(text, 1, 1, "F1  Instructions   ");
  Put(text, 25, 71, "last cell");
  EXPECT_EQ(ScreenText(text), Lines(25, {{1, "F1  Instructions"}, {25, std::string(70, ' ') + "last cell"}}));
}

TEST(PageScreenText, CodePage437AsUnicodeAndItsBlanksAsSpaces) {
  FrameText text = Blank(25);
  Put(text, 1, 1, "\xC9\xCD\xBB \x01 \x82t\xE9");           // a frame's corner and bar, a face, é, t, Θ
  Put(text, 2, 1, std::string{'a', '\0', 'b', '\xFF', 'c'});  // 0 and 255 are blanks
  Put(text, 3, 1, std::string{'\xFF', '\xFF', '\0'});        // and are dropped at a row's end
  EXPECT_EQ(ScreenText(text), Lines(25, {{1, "╔═╗ ☺ étΘ"}, {2, "a b c"}}));
}

TEST(PageScreenText, TheGraphicsModeShowsItsRowsOfPrintedText) {
  FrameText text = Blank(43, ScreenMode::kGraphics);
  Put(text, 2, 33, "Press any key...");
  Put(text, 43, 1, "x");
  EXPECT_EQ(ScreenText(text), Lines(43, {{2, std::string(32, ' ') + "Press any key..."}, {43, "x"}}));
}

TEST(PageScreenText, BlinkingColoursAndTheCursorChangeNothing) {
  FrameText text = Blank(25);
  Put(text, 5, 10, "THE PRINTER IS NOT READY!", 0x8E);
  const std::string shown = ScreenText(text);
  const FrameText before = text;
  text.blink_visible = false;
  text.cursor_shown = true;
  text.cursor_row = 5;
  text.cursor_column = 12;
  Put(text, 5, 10, "THE PRINTER IS NOT READY!", 0x1F);
  EXPECT_EQ(ScreenText(text), shown);
  EXPECT_TRUE(SameScreenText(text, before));
}

TEST(PageScreenText, AFrameHasTheSameTextWhenItsRowsHoldTheSameCharacters) {
  const FrameText text = Blank(25);
  FrameText changed = text;
  Put(changed, 25, 80, "x");
  EXPECT_FALSE(SameScreenText(text, changed)) << "the last cell";
  FrameText taller = Blank(43);
  EXPECT_FALSE(SameScreenText(text, taller)) << "more rows";
  FrameText recoloured = text;
  Put(recoloured, 1, 1, " ", 0x4E);
  EXPECT_TRUE(SameScreenText(text, recoloured));
}

}  // namespace
}  // namespace ega
