// Frame composition against a pixel-by-pixel reference: RenderFrame and
// PackFrame work a row of eight pixels at a time, and must show exactly
// what the cells, the cursor, the blink phase and the palette say for each
// single pixel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/font.h"
#include "console/frame.h"
#include "hosts/packed_pixels.h"
#include "tests/test_support.h"

namespace ega {
namespace {

using testing::ConsoleFixture;

bool ReferenceCursorCovers(const CursorShape& shape, int line) {
  if (shape.start_line <= shape.stop_line) return line >= shape.start_line && line <= shape.stop_line;
  return line >= shape.start_line || line <= shape.stop_line;
}

// What one pixel of the text mode shows, worked out for that pixel alone.
std::uint8_t ReferenceTextPixel(const TextScreen& screen, const FrameOptions& options, int x, int y) {
  const int height = screen.cell_height();
  const int row = y / height + 1;
  // Text rows need not fill the picture's height. With cells of 8 lines, 43 rows end at y 343, and
  // the lines from 344 down must show attribute 0.
  if (row > screen.rows()) return 0;
  const int column = x / kGlyphWidth + 1;
  const int line = y % height;
  const Cell& cell = screen.cell(row, column);
  // While a wrap is pending the cursor's column may lie past the last one, so it is capped to show
  // on the last cell.
  const bool cursor_here = options.draw_cursor && screen.cursor_visible() && row == screen.cursor_row() &&
                           column == std::min(screen.cursor_column(), kColumns);
  // The cursor is decided before blinking, so it shows in the cell's foreground even while the
  // character under it is blinked off.
  if (cursor_here && ReferenceCursorCovers(screen.cursor_shape(), line)) return cell.attribute & 15;
  const bool hidden = (cell.attribute & 0x80) != 0 && !options.blink_visible;
  // Bit 7 of a glyph row is its leftmost pixel, hence the shift by 7 at the cell's left edge and
  // by 0 at its right.
  const bool glyph_pixel = !hidden && ((GlyphRows(cell.code, height)[line] >> (7 - x % kGlyphWidth)) & 1) != 0;
  // Attribute 0x9E has foreground 14, background 1 and the blink bit set; the mask of 7 keeps that
  // bit out of the background.
  return glyph_pixel ? cell.attribute & 15 : (cell.attribute >> 4) & 7;
}

std::uint32_t ReferenceXrgb(const Rgb& rgb) { return rgb.red * 0x10000u + rgb.green * 0x100u + rgb.blue; }

void ExpectXrgbMatchesPalette(const Frame& frame, const std::string& label) {
  std::vector<std::uint32_t> pixels(frame.attributes.size());
  PackFrame(frame, kXrgb8888, pixels.data());
  int mismatches = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] == ReferenceXrgb(frame.palette[frame.attributes[i] & 15])) continue;
    // Only the first three wrong pixels are named, since a fault in packing could touch all
    // 224,000. The count checked below still includes the rest.
    if (++mismatches <= 3) ADD_FAILURE() << label << ": XRGB pixel " << i % kPixelWidth << "," << i / kPixelWidth;
  }
  EXPECT_EQ(mismatches, 0) << label;
}

// The frame's text grid holds the screen's cells and the cursor as drawn.
void ExpectTextMatchesScreen(const FrameText& text, const TextScreen& screen, const FrameOptions& options,
                             const std::string& label) {
  EXPECT_EQ(text.mode, screen.mode()) << label;
  ASSERT_EQ(text.rows, screen.rows()) << label;
  int mismatches = 0;
  for (int row = 1; row <= FrameText::kMaxRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // The grid has room for kMaxRows whatever the screen's size, and rows past the screen's last
      // must hold default cells.
      const Cell expected = row <= screen.rows() ? screen.cell(row, column) : Cell{};
      if (text.cell(row, column) == expected) continue;
      if (++mismatches <= 3) ADD_FAILURE() << label << ": text cell " << row << "," << column << " differs";
    }
  }
  EXPECT_EQ(mismatches, 0) << label;
  EXPECT_EQ(text.blink_visible, options.blink_visible) << label;
  // A visible cursor that was asked for is still reported as not shown in the graphics mode.
  const bool cursor_drawn = screen.mode() == ScreenMode::kText && options.draw_cursor && screen.cursor_visible();
  EXPECT_EQ(text.cursor_shown, cursor_drawn) << label;
  EXPECT_EQ(text.cursor_row, screen.cursor_row()) << label;
  EXPECT_EQ(text.cursor_column, std::min(screen.cursor_column(), kColumns)) << label;
  EXPECT_EQ(text.cursor_shape, screen.cursor_shape()) << label;
}

void ExpectFrameMatchesReference(const Console& console, const FrameOptions& options, const std::string& label) {
  auto frame = std::make_unique<Frame>();
  // Reference pixels are at most 15, so a pixel RenderFrame leaves unwritten keeps 0xEE and is
  // counted as a mismatch.
  frame->attributes.fill(0xEE);
  RenderFrame(console, options, *frame);
  EXPECT_EQ(frame->palette, console.palette.ToRgb()) << label;
  int mismatches = 0;
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      const std::uint8_t expected = ReferenceTextPixel(console.screen, options, x, y);
      if (frame->attributes[y * kPixelWidth + x] == expected) continue;
      if (++mismatches <= 3) {
        ADD_FAILURE() << label << ": pixel " << x << "," << y << " is "
                      << int{frame->attributes[y * kPixelWidth + x]} << ", expected " << int{expected};
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << label;
  ExpectXrgbMatchesPalette(*frame, label);
  ExpectTextMatchesScreen(frame->text, console.screen, options, label);
}

// Every code that can reach a cell, in every attribute byte, in varying
// pairs; ends with a wrap pending after the last cell.
void FillEveryCodeAndAttribute(int rows) {
  std::string codes;
  for (int code = 0; code < 256; ++code) {
    // This leaves 229 codes. As that differs from the 256 attributes, the pairs shift along the
    // screen: cell 229 has the first code again, but with attribute 229.
    if (code >= 32 || code == 2 || (code >= 24 && code <= 27)) codes.push_back(static_cast<char>(code));
  }
  int cell = 0;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= kColumns; ++column, ++cell) {
      const int attribute = cell % 256;
      // The blink bit is set by adding 16 to the foreground: 0x9E is asked for as foreground 30 on
      // background 1.
      SetColors(Attribute{(attribute & 15) | ((attribute & 0x80) ? 16 : 0)}, Attribute{(attribute >> 4) & 7});
      // Each cell is located afresh, so the wrap left pending after column 80 does not decide
      // where the next character goes.
      Locate(row, column);
      PrintText(std::string(1, codes[cell % codes.size()]), Ending::kNone);
    }
  }
}

// A palette unlike the default, so that a wrong attribute shows as a wrong colour.
void ScramblePalette() {
  for (int attribute = 0; attribute < kAttributeCount; ++attribute) {
    // 37 is odd and so shares no factor with 64, which gives the 16 attributes 16 different
    // colours: 11, 48, 21 and so on.
    SetPaletteEntry(Attribute{attribute}, ColorNumber{(attribute * 37 + 11) % 64});
  }
}

TEST(FrameComposition, TextModeMatchesThePixelByPixelReference) {
  struct CursorCase {
    const char* name;
    int row, column, start_line, stop_line;  // row 0: the wrap left pending by the fill
  };
  const CursorCase cursors[] = {
      {"pending wrap on the last row", 0, 0, 0, 0},
      {"two lines in the middle", 7, 33, 3, 4},
      {"start below stop wraps round", 2, 80, 12, 2},
      {"lines past the cell's height", 1, 1, 5, 20},
  };
  for (const int rows : {25, 43}) {
    ConsoleFixture fixture;
    SetTextSize(80, rows);
    FillEveryCodeAndAttribute(rows);
    ScramblePalette();
    for (const CursorCase& cursor : cursors) {
      // This case must come first in the table, because locating the cursor for a later one gives
      // up the wrap left by the fill. Leaving out the row and column here turns the cursor on
      // without moving it.
      if (cursor.row == 0) {
        ASSERT_TRUE(fixture.console().screen.pending_wrap());
        Locate({}, {}, 1);
      } else {
        Locate(cursor.row, cursor.column, 1, cursor.start_line, cursor.stop_line);
      }
      for (const bool blink_visible : {true, false}) {
        for (const bool draw_cursor : {true, false}) {
          const std::string label = std::to_string(rows) + " rows, " + cursor.name + ", blink " +
                                    (blink_visible ? "on" : "off") + (draw_cursor ? ", cursor" : "");
          ExpectFrameMatchesReference(fixture.console(), {.blink_visible = blink_visible, .draw_cursor = draw_cursor},
                                      label);
        }
      }
    }
  }
}

TEST(FrameComposition, HiddenCursorIsNeverDrawn) {
  ConsoleFixture fixture;
  FillEveryCodeAndAttribute(25);
  // The third argument 0 hides the cursor, while the options below still ask for it to be drawn.
  Locate(10, 10, 0, 0, 13);
  ExpectFrameMatchesReference(fixture.console(), {.draw_cursor = true}, "hidden cursor");
}

TEST(FrameComposition, GraphicsModeShowsThePlane) {
  ConsoleFixture fixture;
  SetScreenMode(9);
  ScramblePalette();
  PixelPlane& plane = fixture.console().plane;
  for (int y = 0; y < kPixelHeight; ++y) {
    // 7 and 3 are not multiples of 16, so neighbours differ both across and down, and a picture
    // shifted by one pixel cannot match.
    for (int x = 0; x < kPixelWidth; ++x) plane.set(x, y, Attribute{(x * 7 + y * 3) % 16});
  }
  auto frame = std::make_unique<Frame>();
  RenderFrame(fixture.console(), {}, *frame);
  EXPECT_TRUE(std::equal(frame->attributes.begin(), frame->attributes.end(), plane.data()));
  ExpectXrgbMatchesPalette(*frame, "graphics");
}

// In the graphics mode the text grid keeps what was printed, with its
// foreground attribute, for a host that shows text as characters.
TEST(FrameComposition, GraphicsModeTextHoldsWhatWasPrinted) {
  ConsoleFixture fixture;
  SetScreenMode(9);
  SetTextSize(80, 43);
  SetColors(Attribute{14});
  // The two characters end exactly in the last column of the last row, the far corner of the
  // 43-row grid.
  Locate(43, 79);
  PrintText("Hi", Ending::kNone);
  auto frame = std::make_unique<Frame>();
  RenderFrame(fixture.console(), {.draw_cursor = true}, *frame);
  EXPECT_EQ(frame->text.mode, ScreenMode::kGraphics);
  EXPECT_EQ(frame->text.cell(43, 79), (Cell{'H', 14}));
  EXPECT_EQ(frame->text.cell(43, 80), (Cell{'i', 14}));
  EXPECT_EQ(frame->text.cell(1, 1).code, ' ');
  EXPECT_FALSE(frame->text.cursor_shown);
  ExpectTextMatchesScreen(frame->text, fixture.console().screen, {.draw_cursor = true}, "graphics");
}

}  // namespace
}  // namespace ega
