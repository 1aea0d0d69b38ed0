// What the terminal host writes for a frame, played into a model terminal:
// the text screen cell for cell in its characters and colours, in each
// colour depth; only changed cells and changed colours written; the cursor
// and blinking as the adapter shows them; half blocks that keep thin lines;
// the sentence for a small terminal; sixel images; the last screen printed.
#include "hosts/terminal/terminal_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "console/color.h"
#include "console/cp437.h"
#include "console/font.h"
#include "hosts/terminal/half_block_picture.h"
#include "hosts/terminal/sixel_picture.h"
#include "hosts/terminal/text_picture.h"
#include "tests/terminal/model_terminal.h"

namespace ega {
namespace {

using testing::ModelColor;
using testing::ModelTerminal;

std::array<Rgb, kAttributeCount> DefaultRgb() { return Palette().ToRgb(); }

std::unique_ptr<Frame> TextFrame() {
  auto frame = std::make_unique<Frame>();
  frame->palette = DefaultRgb();
  frame->text.mode = ScreenMode::kText;
  frame->text.rows = 25;
  return frame;
}

std::unique_ptr<Frame> GraphicsFrame() {
  auto frame = TextFrame();
  frame->text.mode = ScreenMode::kGraphics;
  frame->attributes.fill(1);
  return frame;
}

void Print(Frame& frame, int row, int column, std::string_view text, AttributeByte attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    frame.text.cells[(row - 1) * kColumns + column - 1 + i] = Cell{static_cast<std::uint8_t>(text[i]), attribute};
  }
}

ModelColor Expected(Rgb rgb, ColorDepth depth) {
  const TerminalColor color = EncodeColor(rgb, depth);
  if (depth == ColorDepth::kDirect) return testing::RgbColor(rgb.red, rgb.green, rgb.blue);
  return {ModelColor::Kind::kIndexed, color};
}

// Every cell of the model at `area` shows the frame's text cell.
void ExpectShowsText(const ModelTerminal& model, const Frame& frame, int top, int left, ColorDepth depth) {
  int mismatches = 0;
  for (int row = 1; row <= frame.text.rows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = frame.text.cell(row, column);
      const testing::ModelCell& shown = model.at(top + row - 1, left + column - 1);
      const bool hidden = (cell.attribute & 0x80) != 0 && !frame.text.blink_visible;
      const char32_t character = hidden ? U' ' : TerminalCharacter(cell.code);
      const bool ok = shown.character == character &&
                      shown.background == Expected(frame.palette[(cell.attribute >> 4) & 7], depth) &&
                      (character == U' ' || shown.foreground == Expected(frame.palette[cell.attribute & 15], depth));
      if (!ok && ++mismatches <= 3) ADD_FAILURE() << "cell " << row << "," << column;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(TerminalScreen, TextScreenCellForCellInEveryColourDepth) {
  auto frame = TextFrame();
  // Every code in every attribute byte's foreground and background.
  for (int i = 0; i < kColumns * 25; ++i) {
    frame->text.cells[i] = Cell{static_cast<std::uint8_t>(i % 256), static_cast<AttributeByte>((i * 7) % 128)};
  }
  for (const ColorDepth depth : {ColorDepth::kDirect, ColorDepth::k256, ColorDepth::k16}) {
    TerminalScreen screen(depth, {80, 25, 0, 0});
    ModelTerminal model(80, 25);
    std::string out;
    screen.Show(*frame, out);
    model.autowrap = false;
    model.Apply(out);
    ExpectShowsText(model, *frame, 0, 0, depth);
  }
}

TEST(TerminalScreen, DefaultPaletteFindsItsOwnSixteenAnsiColours) {
  const std::array<Rgb, kAttributeCount> palette = DefaultRgb();
  // Attribute order (blue first) against ANSI order (red first).
  constexpr int kAnsiOfAttribute[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int attribute = 0; attribute < kAttributeCount; ++attribute) {
    EXPECT_EQ(Nearest16(palette[attribute]), kAnsiOfAttribute[attribute]) << attribute;
  }
  // Each of the 64 colours lands in xterm's cube within one step of it.
  for (int number = 0; number < kColorCount; ++number) {
    const Rgb rgb = ColorNumberToRgb(ColorNumber{number});
    const int index = Nearest256(rgb);
    ASSERT_GE(index, 16) << number;
    if (index < 232) {
      const int levels[6] = {0, 95, 135, 175, 215, 255};
      const int cube = index - 16;
      EXPECT_LE(std::abs(levels[cube / 36] - rgb.red), 20) << number;
      EXPECT_LE(std::abs(levels[cube / 6 % 6] - rgb.green), 20) << number;
      EXPECT_LE(std::abs(levels[cube % 6] - rgb.blue), 20) << number;
    }
  }
}

TEST(TerminalScreen, ColourDepthFromColortermAndTerm) {
  struct Case {
    const char* colorterm;
    const char* term;
    ColorDepth depth;
  };
  const Case cases[] = {
      {"truecolor", "xterm", ColorDepth::kDirect},
      {"24bit", "screen", ColorDepth::kDirect},
      {nullptr, "xterm-direct", ColorDepth::kDirect},
      {nullptr, "xterm-256color", ColorDepth::k256},
      {"", "tmux-256color", ColorDepth::k256},
      {nullptr, "xterm", ColorDepth::k16},
      {"yes", "linux", ColorDepth::k16},
      {nullptr, nullptr, ColorDepth::k16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorDepthFor(c.colorterm, c.term), c.depth)
        << (c.colorterm ? c.colorterm : "-") << " " << (c.term ? c.term : "-");
  }
}

TEST(TerminalScreen, UnchangedFrameWritesNothing) {
  auto frame = TextFrame();
  Print(*frame, 3, 10, "Hello", 0x1e);
  TerminalScreen screen(ColorDepth::kDirect, {80, 25, 0, 0});
  std::string first;
  screen.Show(*frame, first);
  EXPECT_FALSE(first.empty());
  std::string second;
  screen.Show(*frame, second);
  EXPECT_EQ(second, "");
}

TEST(TerminalScreen, OnlyChangedCellsAndChangedColoursAreWritten) {
  auto frame = TextFrame();
  Print(*frame, 5, 1, std::string(80, 'x'), 0x1e);
  TerminalScreen screen(ColorDepth::kDirect, {80, 25, 0, 0});
  std::string out;
  screen.Show(*frame, out);
  // One colour change for the whole row of one colour (after the clear).
  EXPECT_EQ(out.find("\x1b[38;2;", out.find("\x1b[38;2;") + 1), std::string::npos) << "a second foreground";

  Print(*frame, 5, 40, "y", 0x1e);
  out.clear();
  screen.Show(*frame, out);
  EXPECT_EQ(out, "\x1b[5;40H\x1b[48;2;0;0;170my");

  // Two changes close together on the row: the cell between is written
  // again rather than jumped over.
  Print(*frame, 5, 10, "a", 0x1e);
  Print(*frame, 5, 12, "b", 0x1e);
  out.clear();
  screen.Show(*frame, out);
  EXPECT_EQ(out, "\x1b[5;10Haxb");

  // A change of colour alone sets the colour that changed.
  Print(*frame, 5, 20, "x", 0x1c);
  out.clear();
  screen.Show(*frame, out);
  EXPECT_EQ(out, "\x1b[7C\x1b[38;2;255;85;85mx") << "a jump along the row";
}

// Random frames one after the other: the terminal always ends up showing
// exactly the last one, whatever the painter chose to skip.
TEST(TerminalScreen, SuccessiveFramesAlwaysLeaveTheTerminalShowingTheLast) {
  std::mt19937 random(7);
  for (const ColorDepth depth : {ColorDepth::kDirect, ColorDepth::k256, ColorDepth::k16}) {
    TerminalScreen screen(depth, {80, 25, 0, 0});
    ModelTerminal model(80, 25);
    model.autowrap = false;
    auto frame = TextFrame();
    for (int step = 0; step < 40; ++step) {
      const int changes = static_cast<int>(random() % 50);
      for (int i = 0; i < changes; ++i) {
        frame->text.cells[random() % (kColumns * 25)] =
            Cell{static_cast<std::uint8_t>(random() % 256), static_cast<AttributeByte>(random() % 256)};
      }
      frame->text.blink_visible = random() % 2 == 0;
      std::string out;
      screen.Show(*frame, out);
      model.Apply(out);
      ExpectShowsText(model, *frame, 0, 0, depth);
    }
  }
}

TEST(TerminalScreen, BlinkingCellsShowTheirBackgroundInTheHiddenPhase) {
  auto frame = TextFrame();
  Print(*frame, 1, 1, "Blink", 0x80 | 0x1e);
  Print(*frame, 1, 7, "Still", 0x1e);
  TerminalScreen screen(ColorDepth::kDirect, {80, 25, 0, 0});
  ModelTerminal model(80, 25);
  model.autowrap = false;
  std::string out;
  screen.Show(*frame, out);
  model.Apply(out);
  EXPECT_EQ(model.RowText(0).substr(0, 11), "Blink Still");
  frame->text.blink_visible = false;
  out.clear();
  screen.Show(*frame, out);
  model.Apply(out);
  EXPECT_EQ(model.RowText(0).substr(0, 11), "      Still");
  EXPECT_EQ(model.at(0, 0).background, testing::RgbColor(0, 0, 170));
  EXPECT_LT(out.size(), 30u) << "only the five blinking cells";
}

TEST(TerminalScreen, CursorIsTheTerminalsOwnWhereAndWhenTheAdapterDrawsIt) {
  auto frame = TextFrame();
  frame->text.cursor_shown = true;
  frame->text.cursor_row = 12;
  frame->text.cursor_column = 34;
  frame->text.cursor_shape = {12, 13};
  TerminalScreen screen(ColorDepth::kDirect, {100, 30, 0, 0});
  ModelTerminal model(100, 30);
  model.autowrap = false;
  std::string out;
  screen.Show(*frame, out);
  model.Apply(out);
  EXPECT_TRUE(model.cursor_visible);
  // Centred: 10 columns and 2 rows of the bigger terminal around the screen.
  EXPECT_EQ(model.cursor_row(), 2 + 11);
  EXPECT_EQ(model.cursor_column(), 10 + 33);
  EXPECT_EQ(model.cursor_style, 4) << "an underline";
  // The blink's hidden phase hides it, with nothing else written.
  frame->text.cursor_shown = false;
  out.clear();
  screen.Show(*frame, out);
  EXPECT_EQ(out, "\x1b[?25l");
  frame->text.cursor_shown = true;
  frame->text.cursor_shape = {0, 13};
  out.clear();
  screen.Show(*frame, out);
  model.Apply(out);
  EXPECT_TRUE(model.cursor_visible);
  EXPECT_EQ(model.cursor_style, 2) << "a block";
}

TEST(TerminalScreen, SmallTerminalShowsOneCentredSentence) {
  auto frame = TextFrame();
  Print(*frame, 1, 1, "Menu", 0x1e);
  for (const TerminalSize size : {TerminalSize{60, 20, 0, 0}, TerminalSize{79, 25, 0, 0}, TerminalSize{30, 10, 0, 0}}) {
    TerminalScreen screen(ColorDepth::kDirect, size);
    ModelTerminal model(size.columns, size.rows);
    model.autowrap = false;
    std::string out;
    screen.Show(*frame, out);
    model.Apply(out);
    std::string all;
    int first_row = -1;
    for (int row = 0; row < size.rows; ++row) {
      const std::string text = model.RowText(row);
      if (text.find_first_not_of(' ') == std::string::npos) continue;
      if (first_row < 0) first_row = row;
      all +=
          text.substr(text.find_first_not_of(' '), text.find_last_not_of(' ') - text.find_first_not_of(' ') + 1) + " ";
    }
    EXPECT_NE(all.find("at least 80"), std::string::npos) << all;
    EXPECT_EQ(all.find("Menu"), std::string::npos);
    EXPECT_GT(first_row, 0) << "centred";
  }
  // A text screen of 43 rows asks for 43 rows.
  frame->text.rows = 43;
  TerminalScreen screen(ColorDepth::kDirect, {80, 25, 0, 0});
  std::string out;
  screen.Show(*frame, out);
  EXPECT_NE(out.find("43"), std::string::npos);
}

// A line one pixel wide, across or down the picture, shows in every cell
// it crosses, at the smallest terminal and a bigger one.
TEST(TerminalScreen, HalfBlocksKeepLinesOnePixelWide) {
  for (const TerminalSize size : {TerminalSize{80, 25, 0, 0}, TerminalSize{160, 50, 0, 0}}) {
    for (const bool vertical : {false, true}) {
      auto frame = GraphicsFrame();
      for (int i = 0; i < (vertical ? kPixelHeight : kPixelWidth); ++i) {
        const int x = vertical ? 321 : i;
        const int y = vertical ? i : 173;
        frame->attributes[y * kPixelWidth + x] = 15;
      }
      const CellRect area = PictureArea(size, size.rows);
      const CellGrid grid = HalfBlockGrid(*frame, size, area);
      const Rgb blue = frame->palette[1];
      int crossed = 0;
      for (int row = 0; row < area.rows; ++row) {
        for (int column = 0; column < area.columns; ++column) {
          const TerminalCell& cell = grid.at(area.row + row, area.column + column);
          for (const Rgb& half : {cell.foreground, cell.background}) {
            // A third of the way from blue to white or more.
            if (half.red >= 85) ++crossed;
          }
        }
      }
      // Down: every half cell of one column; across: one half cell of every column.
      EXPECT_GE(crossed, vertical ? 2 * area.rows : area.columns) << size.columns << (vertical ? " down" : " across");
      EXPECT_EQ(grid.at(area.row, area.column).background, blue);
    }
  }
}

// Paints `text` into the pixels as the graphics mode prints it, and notes
// it in the frame's text grid.
void PrintInGraphics(Frame& frame, int row, int column, std::string_view text, std::uint8_t attribute) {
  const int height = frame.text.rows == 43 ? kShortCellHeight : kTallCellHeight;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(text[i]);
    const int x0 = (column - 1 + static_cast<int>(i)) * kGlyphWidth;
    for (int line = 0; line < height; ++line) {
      for (int x = 0; x < kGlyphWidth; ++x) {
        const bool lit = ((GlyphRows(code, height)[line] >> (7 - x)) & 1) != 0;
        frame.attributes[((row - 1) * height + line) * kPixelWidth + x0 + x] = lit ? attribute : 0;
      }
    }
    frame.text.cells[(row - 1) * kColumns + column - 1 + i] = Cell{code, attribute};
  }
}

// In a terminal of 80 by 25, the 25-row graphics screen is drawn cell for
// cell: its printed text as text, wherever drawing has not covered it.
TEST(TerminalScreen, GraphicsTextAtCellResolutionIsText) {
  auto frame = GraphicsFrame();
  frame->attributes.fill(0);
  PrintInGraphics(*frame, 3, 5, "EGA", 14);
  PrintInGraphics(*frame, 4, 5, "Lined", 15);
  // A line drawn across the second word's cells.
  for (int x = 0; x < kPixelWidth; ++x) frame->attributes[(3 * 14 + 5) * kPixelWidth + x] = 4;
  TerminalScreen screen(ColorDepth::kDirect, {80, 25, 0, 0});
  ModelTerminal model(80, 25);
  model.autowrap = false;
  std::string out;
  screen.Show(*frame, out);
  model.Apply(out);
  EXPECT_EQ(model.RowText(2).substr(4, 3), "EGA");
  EXPECT_EQ(model.at(2, 4).foreground, testing::RgbColor(255, 255, 85));
  EXPECT_EQ(model.at(2, 4).background, testing::RgbColor(0, 0, 0));
  // Covered: half blocks, the red line in them.
  EXPECT_EQ(model.at(3, 4).character, U'\u2580');
  // A bigger terminal has room for a 4:3 picture: half blocks throughout.
  TerminalScreen big(ColorDepth::kDirect, {160, 50, 0, 0});
  out.clear();
  big.Show(*frame, out);
  EXPECT_EQ(out.find("EGA"), std::string::npos);
}

TEST(TerminalScreen, PictureIsFourToThreeAndCentred) {
  EXPECT_EQ(PictureArea({80, 25, 0, 0}, 25), (CellRect{6, 0, 67, 25}));
  EXPECT_EQ(PictureArea({160, 50, 0, 0}, 50), (CellRect{13, 0, 133, 50}));
  // Wide cells: the width limits the picture.
  EXPECT_EQ(PictureArea({80, 60, 10, 10}, 60), (CellRect{0, 0, 80, 60}));
  EXPECT_EQ(PictureArea({80, 80, 10, 10}, 80), (CellRect{0, 10, 80, 60}));
  EXPECT_EQ(ImagePixels({80, 25, 9, 18}, PictureArea({80, 25, 9, 18}, 24)), (PixelSize{576, 432}));
}

TEST(TerminalScreen, SixelImageWhereTheTerminalShowsThem) {
  auto frame = GraphicsFrame();
  for (int x = 0; x < kPixelWidth; ++x) frame->attributes[200 * kPixelWidth + x] = 14;
  TerminalScreen screen(ColorDepth::kDirect, {80, 25, 9, 18});
  screen.SetSixel(true);
  ModelTerminal model(80, 25);
  model.autowrap = false;
  std::string out;
  screen.Show(*frame, out);
  model.Apply(out);
  EXPECT_EQ(model.images, 1);
  const std::size_t start = out.find("\x1bP");
  ASSERT_NE(start, std::string::npos);
  EXPECT_NE(out.find("\"1;1;576;432", start), std::string::npos) << "4:3 in the rows above the last";
  EXPECT_NE(out.find("#14;2;100;100;33", start), std::string::npos) << "yellow's register";
  EXPECT_TRUE(out.ends_with("\x1b\\"));
  // The same picture again is not sent again; a new palette is.
  out.clear();
  screen.Show(*frame, out);
  EXPECT_EQ(out, "");
  frame->palette[1] = Rgb{0, 170, 0};
  screen.Show(*frame, out);
  EXPECT_NE(out.find("\x1bP"), std::string::npos);
  // Back to text: the screen is cleared of the image first.
  auto text = TextFrame();
  out.clear();
  screen.Show(*text, out);
  model.Apply(out);
  EXPECT_EQ(model.clears, 2);
}

TEST(TerminalScreen, SmallerSixelImageKeepsLinesOnePixelWide) {
  auto frame = GraphicsFrame();
  for (int y = 0; y < kPixelHeight; ++y) frame->attributes[y * kPixelWidth + 333] = 15;
  const std::string scaled = ScaledAttributes(*frame, {300, 225});
  for (int y = 0; y < 225; ++y) {
    const std::string_view row(&scaled[static_cast<std::size_t>(y * 300)], 300);
    EXPECT_NE(row.find('\x0f'), std::string_view::npos) << "row " << y;
  }
}

TEST(TerminalScreen, LastScreenPrintedDownToItsLastRowThatShowsAnything) {
  auto frame = TextFrame();
  Print(*frame, 2, 3, "Goodbye.", 0x4f);
  const std::string printed = PrintedTextScreen(*frame, ColorDepth::kDirect);
  ModelTerminal model(80, 25);
  model.Apply(printed, true);
  EXPECT_EQ(model.RowText(1).substr(0, 12), "  Goodbye.  ");
  EXPECT_EQ(model.at(1, 2).background, testing::RgbColor(170, 0, 0));
  EXPECT_EQ(model.at(1, 0).background, ModelColor{}) << "blanks on black in the terminal's colours";
  EXPECT_EQ(model.cursor_row(), 2);
  EXPECT_TRUE(printed.ends_with("\x1b[0m\r\n"));
}

}  // namespace
}  // namespace ega
