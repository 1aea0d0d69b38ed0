// The character grid's print rules: the scroll on the last two rows, the
// pending wrap at column 80, the item-fits rule, mode and size changes, and
// whole-cell painting in the graphics mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/font.h"
#include "tests/test_support.h"

namespace ega {
namespace {

using testing::ConsoleFixture;
using testing::RowText;

// Marks every row with its number in column 1, so that scrolling shows.
void LabelRows(int rows) {
  for (int row = 1; row <= rows; ++row) {
    // Row 1 gets 'A' and row 25 gets 'Y'. Ending::kNone matters on the bottom rows: a line end
    // there would scroll the labels already placed.
    Locate(row, 1);
    PrintText(std::string(1, static_cast<char>('A' + row - 1)), Ending::kNone);
  }
}

struct CursorAt {
  int row, column;
};

void ExpectCursor(const Console& c, CursorAt at) {
  EXPECT_EQ(c.screen.cursor_row(), at.row);
  EXPECT_EQ(c.screen.cursor_column(), at.column);
}

// The scroll covers rows 1 to 24 of the 25. Each label there moves up one row, so 'B' reaches row
// 1 and 'X' goes from row 24 to row 23, while 'Y' and the text printed beside it stay on row 25.
// The cursor then goes to the row that was blanked, not back to the last row.
TEST(LineEnd, OnTheLastRowScrollsTheWindowButNotTheLastRow) {
  ConsoleFixture fixture;
  LabelRows(25);
  SetColors(Attribute{7}, Attribute{1});
  Locate(25, 10);
  PrintText("abc");
  const Console& c = fixture.console();
  EXPECT_EQ(RowText(c, 25, 1, 12), "Y        abc");  // row 25 stays put
  EXPECT_EQ(RowText(c, 1, 1, 1), "B");              // row 1 is lost
  EXPECT_EQ(RowText(c, 23, 1, 1), "X");
  EXPECT_EQ(RowText(c, 24, 1, 80), std::string(80, ' '));
  // The background is in the high four bits and the foreground in the low four: background 1 and
  // foreground 7 give 0x17. The labels were printed before SetColors, so this value shows that the
  // new row takes the colors in force at the scroll.
  EXPECT_EQ(c.screen.cell(24, 1).attribute, 0x17);  // scrolled in with the current background
  ExpectCursor(c, {24, 1});
}

TEST(LineEnd, WithoutALineEndTheLastRowMovesNothing) {
  ConsoleFixture fixture;
  LabelRows(25);
  Locate(25, 10);
  PrintText("abc", Ending::kNone);
  EXPECT_EQ(RowText(fixture.console(), 1, 1, 1), "A");
  // Three characters from column 10 leave the cursor at 10 + 3 = 13, still on row 25.
  ExpectCursor(fixture.console(), {25, 13});
}

TEST(LineEnd, OnTheRowAboveTheLastScrollsToo) {
  ConsoleFixture fixture;
  LabelRows(25);
  Locate(24, 1);
  // An empty item with the default ending prints nothing but the line end, so the scroll comes
  // from that alone.
  PrintText("");
  EXPECT_EQ(RowText(fixture.console(), 1, 1, 1), "B");
  EXPECT_EQ(RowText(fixture.console(), 25, 1, 1), "Y");
  ExpectCursor(fixture.console(), {24, 1});
}

// The line end on row 41 only moves the cursor to row 42. The second one, on row 42, scrolls and
// leaves the cursor there, which carries the "x" from row 41 up to row 40.
TEST(LineEnd, FortyThreeRowsScrollOnRowsFortyTwoAndFortyThree) {
  ConsoleFixture fixture;
  SetTextSize(80, 43);
  Locate(41, 1);
  PrintText("x");
  ExpectCursor(fixture.console(), {42, 1});
  PrintText("y");
  ExpectCursor(fixture.console(), {42, 1});
  EXPECT_EQ(RowText(fixture.console(), 40, 1, 1), "x");
}

// The 80th character leaves the wrap pending instead of moving the cursor down. The line end then
// uses up that wrap, so the cursor goes from row 3 to row 4; an immediate wrap followed by a line
// end would reach row 5.
TEST(PendingWrap, AFullRowAndALineEndAdvanceOneRow) {
  ConsoleFixture fixture;
  Locate(3, 1);
  PrintText(std::string(80, '\xDB'));
  EXPECT_EQ(RowText(fixture.console(), 3), std::string(80, '\xDB'));
  ExpectCursor(fixture.console(), {4, 1});
}

TEST(PendingWrap, TheNextCharacterGoesToColumnOneOfTheNextRow) {
  ConsoleFixture fixture;
  Locate(3, 80);
  PrintText("a", Ending::kNone);
  ExpectCursor(fixture.console(), {3, TextScreen::kPendingWrapColumn});
  PrintText("b", Ending::kNone);
  EXPECT_EQ(RowText(fixture.console(), 3, 80, 80), "a");
  EXPECT_EQ(RowText(fixture.console(), 4, 1, 1), "b");
  ExpectCursor(fixture.console(), {4, 2});
}

TEST(PendingWrap, ACursorMoveCancelsIt) {
  ConsoleFixture fixture;
  Locate(3, 79);
  PrintText("ab", Ending::kNone);
  // With the column left out, the cursor keeps its column. The pending state counts as column 80
  // here, so the next character lands on row 5 and does not wrap to row 6.
  Locate(5);
  ExpectCursor(fixture.console(), {5, 80});
  PrintText("c", Ending::kNone);
  EXPECT_EQ(RowText(fixture.console(), 5, 80, 80), "c");
}

TEST(ItemFits, AnItemThatDoesNotFitStartsOnTheNextRow) {
  struct Case {
    int column;
    CursorAt start;
  };
  const Case cases[] = {
      {75, {6, 1}},   // 6 columns left: no room for 10 characters
      {71, {5, 71}},  // exactly fits, ending in column 80
      {1, {5, 1}},
  };
  // Each case gets its own console, so digits left by an earlier case cannot satisfy a later one.
  for (const Case& c : cases) {
    ConsoleFixture fixture;
    Locate(5, c.column);
    PrintText("0123456789", Ending::kNone);
    EXPECT_EQ(RowText(fixture.console(), c.start.row, c.start.column, c.start.column + 9), "0123456789")
        << "from column " << c.column;
  }
}

// In the pending state no column is left on row 3, so both characters must land together at the
// start of row 4.
TEST(ItemFits, InThePendingWrapStateATwoCharacterItemMovesWhole) {
  ConsoleFixture fixture;
  Locate(3, 80);
  PrintText("x", Ending::kNone);
  PrintText("ab", Ending::kNone);
  EXPECT_EQ(RowText(fixture.console(), 4, 1, 2), "ab");
}

TEST(ItemFits, EachItemOfAStatementIsCheckedOnItsOwn) {
  ConsoleFixture fixture;
  Locate(2, 75);
  // The braces make two items. "abc" takes columns 75 to 77 and leaves three, too few for the five
  // of "defgh", which moves down alone. As one string of eight characters, the whole text would
  // have missed the six free columns and moved together.
  PrintText({"abc", "defgh"}, Ending::kNone);
  EXPECT_EQ(RowText(fixture.console(), 2, 75, 77), "abc");
  EXPECT_EQ(RowText(fixture.console(), 3, 1, 5), "defgh");
}

// No row can hold 85 characters, so moving the item down would not help: 80 stay on row 2 and 5 go
// on to row 3. The sixth column read must be blank, which catches an extra character.
TEST(ItemFits, ALongItemWrapsAtColumnEighty) {
  ConsoleFixture fixture;
  Locate(2, 1);
  PrintText(std::string(85, 'z'), Ending::kNone);
  EXPECT_EQ(RowText(fixture.console(), 3, 1, 6), "zzzzz ");
}

// Every code, at every place in a run of text, prints as it does alone: a
// string is scanned for control codes several characters at a time.
TEST(PrintText, EveryCodeAnywhereInAStringPrintsAsItDoesAlone) {
  ConsoleFixture fixture;
  const TextScreen& screen = fixture.console().screen;
  // Both ways of printing start from a cleared screen with the cursor home, so their results can
  // be compared directly. The cursor position is added to the cell codes because a code may move
  // the cursor without changing a cell.
  const auto print_and_read = [&](const std::string& text, bool one_by_one) {
    ClearScreen();
    if (one_by_one) {
      for (char c : text) PrintText(std::string(1, c), Ending::kNone);
    } else {
      PrintText(text, Ending::kNone);
    }
    std::vector<std::uint8_t> seen;
    for (int row = 1; row <= 2; ++row) {
      for (int column = 1; column <= kColumns; ++column) seen.push_back(screen.cell(row, column).code);
    }
    seen.push_back(static_cast<std::uint8_t>(screen.cursor_row()));
    seen.push_back(static_cast<std::uint8_t>(screen.cursor_column()));
    return seen;
  };
  for (int code = 0; code < 256; ++code) {
    for (std::size_t place = 0; place < 17; ++place) {
      // The string is joined from two pieces because a hex escape takes in all the hex digits
      // after it: "\xB0abc" in one literal would read a, b and c as part of the number.
      std::string text = std::string(1, '\xB0') + "abcdefghijklmnopqrstuvwxyz\xFF";
      // The count-and-character form of insert also works for code 0, which would end a C string.
      // The text is then 29 characters long, short enough to fit on row 1 when nothing in it moves
      // the cursor.
      text.insert(place, 1, static_cast<char>(code));
      ASSERT_EQ(print_and_read(text, false), print_and_read(text, true)) << "code " << code << " at " << place;
    }
  }
}

TEST(SetScreenMode, TheCurrentModeAgainChangesNothing) {
  ConsoleFixture fixture;
  SetScreenMode(9);
  // In the graphics mode the second argument is a color number that goes into palette entry 0.
  // That entry, the foreground and the cursor now all differ from what a real mode change would
  // leave, so a reset by the second SetScreenMode(9) would show.
  SetColors(Attribute{12}, ColorNumber{36});
  Locate(5, 5);
  SetScreenMode(9);
  const Console& c = fixture.console();
  EXPECT_EQ(c.palette.entry(Attribute{0}), ColorNumber{36});
  EXPECT_EQ(c.colors.foreground, Attribute{12});
  ExpectCursor(c, {5, 5});
}

// The rows, one palette entry and the foreground are all moved off their defaults first. After the
// change only the 43 rows remain; entry 1 is back to color 1 and the colors are back to 7 on 0.
TEST(SetScreenMode, ANewModeClearsResetsPaletteAndColorsAndKeepsRows) {
  ConsoleFixture fixture;
  SetScreenMode(9);
  SetTextSize(80, 43);
  SetPaletteEntry(Attribute{1}, ColorNumber{63});
  SetColors(Attribute{3});
  SetScreenMode(0);
  const Console& c = fixture.console();
  EXPECT_EQ(c.rows(), 43);
  EXPECT_EQ(c.palette.entry(Attribute{1}), ColorNumber{1});
  EXPECT_EQ(c.colors.foreground, Attribute{7});
  EXPECT_EQ(c.colors.background, Attribute{0});
  ExpectCursor(c, {1, 1});
}

TEST(SetTextSize, ANewSizeClearsAndResetsThePaletteButKeepsColors) {
  ConsoleFixture fixture;
  SetColors(Attribute{14}, Attribute{1});
  SetPaletteEntry(Attribute{2}, ColorNumber{38});
  PrintText("hello");
  SetTextSize(80, 43);
  const Console& c = fixture.console();
  EXPECT_EQ(c.palette.entry(Attribute{2}), ColorNumber{2});
  EXPECT_EQ(c.colors.foreground, Attribute{14});
  EXPECT_EQ(RowText(c, 1, 1, 5), "     ");
  // The clear uses the colors that were kept: background 1 and foreground 14 give 0x1E.
  EXPECT_EQ(c.screen.cell(1, 1).attribute, 0x1E);
  EXPECT_THROW(SetTextSize(40, 25), FatalConsoleError);
  EXPECT_THROW(SetTextSize(80, 50), FatalConsoleError);
}

TEST(Locate, RangesRaiseErrorFive) {
  ConsoleFixture fixture;
  // The calls break one range each, in argument order: row 0, row 26 of 25, column 81, a
  // visibility of 2, a first cursor line of 32 and a last one of -1. An argument given as {} is
  // left out. The calls are wrapped in lambdas so that each runs inside EXPECT_THROW.
  const std::array<std::function<void()>, 6> calls = {
      [] { Locate(0, 1); },  [] { Locate(26, 1); },        [] { Locate(1, 81); },
      [] { Locate({}, {}, 2); }, [] { Locate({}, {}, 1, 32); }, [] { Locate({}, {}, 1, 0, -1); },
  };
  for (const auto& call : calls) EXPECT_THROW(call(), FatalConsoleError);
  ExpectCursor(fixture.console(), {1, 1});
}

TEST(Locate, ShowsTheCursorWithAShapeAndHidesIt) {
  ConsoleFixture fixture;
  Locate(8, 33, 1, 10, 11);
  const Console& c = fixture.console();
  EXPECT_TRUE(c.screen.cursor_visible());
  EXPECT_EQ(c.screen.cursor_shape(), (CursorShape{10, 11}));
  // With the last line left out, the shape ends on the line it starts on, so 5 gives {5, 5}. The
  // row and column are left out too.
  Locate({}, {}, 1, 5);
  EXPECT_EQ(c.screen.cursor_shape(), (CursorShape{5, 5}));
  Locate(8, 33, 0);
  EXPECT_FALSE(c.screen.cursor_visible());
}

TEST(ClearScreen, BlanksEveryRowInTheFillAttributeAndHomes) {
  ConsoleFixture fixture;
  Locate(25, 1);
  PrintText("bottom", Ending::kNone);
  SetColors(Attribute{15}, Attribute{4});
  ClearScreen();
  const Console& c = fixture.console();
  EXPECT_EQ(RowText(c, 25, 1, 6), "      ");
  // The last cell of the last row shows that the fill covers row 25 as well, which line-end
  // scrolling leaves alone. Background 4 and foreground 15 give 0x4F.
  EXPECT_EQ(c.screen.cell(25, 80).attribute, 0x4F);
  ExpectCursor(c, {1, 1});
}

TEST(GraphicsMode, APrintedCharacterRepaintsItsWholeCell) {
  ConsoleFixture fixture;
  SetScreenMode(9);
  PixelPlane& plane = fixture.console().plane;
  // Pixels 8 to 15 across and 0 to 13 down are the cell at row 1, column 2, with cells 8 wide and
  // 14 high. Filling it with attribute 2 makes any pixel that printing skips stand out.
  for (int y = 0; y < 14; ++y)
    for (int x = 8; x < 16; ++x) plane.set(x, y, Attribute{2});
  SetColors(Attribute{14});
  Locate(1, 2);
  PrintText(" ", Ending::kNone);
  for (int y = 0; y < 14; ++y)
    for (int x = 8; x < 16; ++x) ASSERT_EQ(plane.at(x, y), Attribute{0}) << x << "," << y;
  // Printing the space moved the cursor on to column 3, so it must be put back to hit the same
  // cell.
  Locate(1, 2);
  PrintText("\xDB", Ending::kNone);
  for (int y = 0; y < 14; ++y)
    for (int x = 8; x < 16; ++x) ASSERT_EQ(plane.at(x, y), Attribute{14}) << x << "," << y;
}

// A string is painted a run of cells at a time, up to a control code that
// prints nothing or the wrap at column 80: a run of one repeated character
// and a run of mixed ones must each give the cells that printing the
// characters one by one gives, in both cell heights, over pixels drawn
// before.
TEST(GraphicsMode, AStringPaintsEveryCellAsItsCharacterAlone) {
  // With 25 rows the cells are 14 pixels high, with 43 rows they are 8.
  for (const int rows : {25, 43}) {
    SCOPED_TRACE(rows);
    ConsoleFixture fixture;
    SetScreenMode(9);
    SetTextSize(80, rows);
    PixelPlane& plane = fixture.console().plane;
    const int height = fixture.console().screen.cell_height();
    // The first two text rows are filled with attribute 2, which neither the ink (13) nor the cell
    // background (0) uses, so an unpainted pixel cannot pass for a painted one.
    for (int y = 0; y < 2 * height; ++y)
      for (int x = 0; x < kPixelWidth; ++x) plane.set(x, y, Attribute{2});
    SetColors(Attribute{13});
    // Led by 69 dashes, one item that starts in column 1 and so wraps.
    const std::string text =
        "   \x01ggg\x01\xDB\xDB"
        "Ag\x02\x18    WRAPS";
    PrintText(std::string(69, '-') + text, Ending::kNone);
    // Where each character that prints lands: columns 70 to 80, then row 2.
    std::string printed;
    for (char c : text) {
      // Code 1 prints nothing and takes no column, so it is dropped here; codes 2 and 24 (\x18) do
      // have glyphs and stay. That leaves 21 of the 23 characters after the dashes.
      if (c != '\x01') printed += c;
    }
    for (std::size_t i = 0; i < printed.size(); ++i) {
      // Eleven characters fill columns 70 to 80. Index 10 lands in column 80 and index 11 in
      // column 1 of row 2.
      const int row = i < 11 ? 1 : 2;
      const int column = i < 11 ? 70 + static_cast<int>(i) : static_cast<int>(i) - 10;
      const std::uint8_t* glyph = GlyphRows(static_cast<std::uint8_t>(printed[i]), height);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < kGlyphWidth; ++x) {
          // The top bit of a glyph byte is the leftmost pixel, so shifting left by x brings pixel
          // x under the 0x80 mask.
          const Attribute want = ((glyph[y] << x) & 0x80) != 0 ? Attribute{13} : Attribute{0};
          ASSERT_EQ(plane.at((column - 1) * kGlyphWidth + x, (row - 1) * height + y), want)
              << "character " << i << " at " << x << "," << y;
        }
      }
      EXPECT_EQ(fixture.console().screen.cell(row, column).code, static_cast<std::uint8_t>(printed[i]));
    }
    // The cell after the string keeps what was drawn there.
    EXPECT_EQ(plane.at((static_cast<int>(printed.size()) - 11) * kGlyphWidth, height), Attribute{2});
    // Of the 21 printed characters 10 are on row 2, so the cursor waits in column 11.
    ExpectCursor(fixture.console(), {2, static_cast<int>(printed.size()) - 10});
  }
}

// Cells are 8 pixels high here, so row 2 starts at pixel row 8 and row 43 at 42 * 8 = 336. After
// the scroll the block from row 2 is at pixel row 0, and the blank row 3 has replaced it at pixel
// row 8.
TEST(GraphicsMode, ScrollingMovesPixelRowsOfTheWindowOnly) {
  ConsoleFixture fixture;
  SetScreenMode(9);
  SetTextSize(80, 43);
  Locate(2, 1);
  PrintText("\xDB", Ending::kNone);
  Locate(43, 1);
  PrintText("\xDB", Ending::kNone);
  PrintText("");  // on the last row: scrolls rows 1 to 42
  const PixelPlane& plane = fixture.console().plane;
  EXPECT_EQ(plane.at(0, 0), Attribute{15});   // row 2 moved to row 1
  EXPECT_EQ(plane.at(0, 8), Attribute{0});
  EXPECT_EQ(plane.at(0, 336), Attribute{15});  // row 43 untouched
}

// The glyphs come from the EGA's character generator: exact cells.
TEST(Font, FullBlockFillsTheCellAndLettersMatchTheirRows) {
  // Code 219 is the '\xDB' block printed by the tests above. Each byte is one row of eight pixels,
  // so 0xFF lights the full width.
  for (int y = 0; y < kTallCellHeight; ++y) EXPECT_EQ(kGlyphs8x14[219][y], 0xFF);
  for (int y = 0; y < kShortCellHeight; ++y) EXPECT_EQ(kGlyphs8x8[219][y], 0xFF);
  // One byte per pixel row, from the top: 0x10 lights the single pixel at x = 3, the tip of the A,
  // and 0xFE is its crossbar.
  const std::uint8_t a_tall[14] = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00};
  const std::uint8_t a_short[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
  EXPECT_TRUE(std::equal(a_tall, a_tall + 14, kGlyphs8x14[std::uint8_t{'A'}]));
  EXPECT_TRUE(std::equal(a_short, a_short + 8, kGlyphs8x8[std::uint8_t{'A'}]));
  for (int y = 0; y < kTallCellHeight; ++y) EXPECT_EQ(kGlyphs8x14[std::uint8_t{' '}][y], 0);
  EXPECT_NE(kGlyphs8x14[2][5], 0);  // the smiling face, not a control code
}

}  // namespace
}  // namespace ega
