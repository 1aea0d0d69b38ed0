// The colour model: colour numbers to RGB, the palette, and how SetColors
// differs between the text and the graphics mode.
#include <gtest/gtest.h>

#include "console/color.h"
#include "console/console.h"
#include "console/frame.h"
#include "tests/test_support.h"

namespace ega {
namespace {

using testing::ConsoleFixture;

TEST(ColorNumber, EveryNumberFollowsTheTwoThirdsOneThirdRule) {
  for (int n = 0; n < kColorCount; ++n) {
    const auto bit = [n](int b) { return (n >> b) & 1; };
    const Rgb rgb = ColorNumberToRgb(n);
    EXPECT_EQ(rgb.red, 170 * bit(2) + 85 * bit(5)) << n;
    EXPECT_EQ(rgb.green, 170 * bit(1) + 85 * bit(4)) << n;
    EXPECT_EQ(rgb.blue, 170 * bit(0) + 85 * bit(3)) << n;
  }
  EXPECT_EQ(ColorNumberToRgb(20), (Rgb{170, 85, 0}));
  EXPECT_EQ(ColorNumberToRgb(57), (Rgb{85, 85, 255}));
  EXPECT_EQ(ColorNumberToRgb(62), (Rgb{255, 255, 85}));
}

TEST(Palette, StartsAtTheDefaultsAndResetsToThem) {
  ConsoleFixture fixture;
  const std::array<ColorNumber, 16> defaults = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  EXPECT_EQ(fixture.console().palette.entries(), defaults);
  SetPaletteEntry(3, 48);
  SetPaletteEntry(4, -1);
  EXPECT_EQ(fixture.console().palette.entry(3), 48);
  EXPECT_EQ(fixture.console().palette.entry(4), 4);
  ResetPalette();
  EXPECT_EQ(fixture.console().palette.entries(), defaults);
}

// A palette change recolours what is already on the screen, without redrawing.
TEST(Palette, ChangeShowsOnTheNextFrameEverywhere) {
  ConsoleFixture fixture;
  SetColors(3, 0);
  PrintText("\xDB");
  Frame before;
  RenderFrame(fixture.console(), {}, before);
  SetPaletteEntry(3, 48);
  Frame after;
  RenderFrame(fixture.console(), {}, after);
  EXPECT_EQ(before.attributes, after.attributes);
  EXPECT_EQ(before.rgb(0, 0), ColorNumberToRgb(3));
  EXPECT_EQ(after.rgb(0, 0), ColorNumberToRgb(48));
}

TEST(SetColors, TextModeAttributeByte) {
  struct Case {
    int foreground, background;
    AttributeByte expected;
  };
  const Case cases[] = {
      {7, 0, 0x07}, {17, 0, 0x81}, {15, 9, 0x1F}, {31, 15, 0xFF}, {0, 8, 0x00},
  };
  for (const Case& c : cases) {
    ConsoleFixture fixture;
    SetColors(c.foreground, c.background);
    PrintText("x");
    EXPECT_EQ(fixture.console().screen.cell(1, 1).attribute, c.expected) << c.foreground << " on " << c.background;
  }
}

TEST(SetColors, OmittedValuesKeepTheirSetting) {
  ConsoleFixture fixture;
  SetColors(14, 3);
  SetColors({}, 5);
  EXPECT_EQ(fixture.console().colors.foreground, 14);
  SetColors(2);
  EXPECT_EQ(fixture.console().colors.background, 5);
}

TEST(SetColors, GraphicsModeBackgroundIsPaletteEntryZero) {
  ConsoleFixture fixture;
  SetScreenMode(9);
  SetColors({}, 36);
  EXPECT_EQ(fixture.console().palette.entry(0), 36);
  ClearScreen();  // the cleared screen still shows bright red
  EXPECT_EQ(fixture.console().palette.entry(0), 36);
  ResetPalette();
  EXPECT_EQ(fixture.console().palette.entry(0), 0);
  SetColors({}, 36);
  SetTextSize(80, 43);
  EXPECT_EQ(fixture.console().palette.entry(0), 0);
}

TEST(SetColors, OutOfRangeRaisesErrorFiveAndChangesNothing) {
  struct Case {
    int mode;
    Opt foreground, background, border;
  };
  const Case cases[] = {
      {0, 32, {}, {}}, {0, {}, 16, {}}, {0, {}, {}, 16}, {0, -1, {}, {}},
      {9, 16, {}, {}}, {9, {}, 64, {}}, {9, {}, {}, 0},
  };
  for (const Case& c : cases) {
    ConsoleFixture fixture;
    SetScreenMode(c.mode);
    const CurrentColors before = fixture.console().colors;
    const Palette palette_before = fixture.console().palette;
    try {
      SetColors(c.foreground, c.background, c.border);
      ADD_FAILURE() << "no error in mode " << c.mode;
    } catch (const FatalConsoleError& error) {
      EXPECT_EQ(error.number(), ErrorNumber::kIllegalFunctionCall);
    }
    EXPECT_EQ(fixture.console().colors.foreground, before.foreground);
    EXPECT_EQ(fixture.console().colors.background, before.background);
    EXPECT_EQ(fixture.console().palette.entries(), palette_before.entries());
  }
}

TEST(SetPaletteEntry, RangesAndTheMissingEga) {
  {
    ConsoleFixture fixture;
    EXPECT_THROW(SetPaletteEntry(16, 0), FatalConsoleError);
    EXPECT_THROW(SetPaletteEntry(0, 64), FatalConsoleError);
    EXPECT_THROW(SetPaletteEntry(0, -2), FatalConsoleError);
  }
  ConsoleFixture no_ega("", ConsoleOptions{.ega_present = false});
  EXPECT_THROW(SetPaletteEntry(1, 8), FatalConsoleError);
  EXPECT_THROW(SetScreenMode(9), FatalConsoleError);
  EXPECT_EQ(no_ega.console().mode(), ScreenMode::kText);
}

// Blinking is a display-time property: the cell keeps its attribute, the
// frame shows the glyph or only the background.
TEST(Frame, BlinkingCellShowsItsGlyphInOnePhaseOnly) {
  ConsoleFixture fixture;
  SetColors(17, 2);
  PrintText("\xDB");
  Frame on, off;
  RenderFrame(fixture.console(), {.blink_visible = true}, on);
  RenderFrame(fixture.console(), {.blink_visible = false}, off);
  EXPECT_EQ(on.attributes[0], 1);
  EXPECT_EQ(off.attributes[0], 2);
}

TEST(Frame, CursorCoversItsScanLinesInTheCellsForeground) {
  ConsoleFixture fixture;
  SetColors(14, 1);
  ClearScreen();
  Locate(3, 5, 1, 10, 11);
  Frame frame;
  RenderFrame(fixture.console(), {.draw_cursor = true}, frame);
  const int x = 4 * 8, top = 2 * 14;
  for (int line = 0; line < 14; ++line) {
    const bool covered = line == 10 || line == 11;
    EXPECT_EQ(frame.attributes[(top + line) * kPixelWidth + x], covered ? 14 : 1) << line;
  }
  RenderFrame(fixture.console(), {.draw_cursor = false}, frame);
  EXPECT_EQ(frame.attributes[(top + 10) * kPixelWidth + x], 1);
}

}  // namespace
}  // namespace ega
