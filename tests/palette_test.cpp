// The colour model: colour numbers to RGB, the palette, and how SetColors
// differs between the text and the graphics mode.
#include <gtest/gtest.h>

#include "console/color.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/graphics.h"
#include "tests/test_support.h"

namespace ega {
namespace {

using testing::ConsoleFixture;

// A colour number and an attribute are told apart by the statements'
// signatures: neither a bare number nor the other kind compiles.
template <class... Args>
concept CanSetColors = requires(Args... args) { SetColors(args...); };
template <class... Args>
concept CanSetPaletteEntry = requires(Args... args) { SetPaletteEntry(args...); };
// The two coordinates are fixed at 0, so the pack holds only the colour arguments whose kinds are
// being tested.
template <class... Args>
concept CanFloodFill = requires(Args... args) { FloodFill(0, 0, args...); };

// A background may be an Attribute or a ColorNumber at compile time. Which of them suits the
// current mode is decided only at run time, as OutOfRangeRaisesErrorFiveAndChangesNothing checks.
static_assert(CanSetColors<Attribute> && CanSetColors<Attribute, Attribute> && CanSetColors<Attribute, ColorNumber>);
static_assert(!CanSetColors<int> && !CanSetColors<ColorNumber> && !CanSetColors<Attribute, int>);
static_assert(CanSetPaletteEntry<Attribute, ColorNumber>);
static_assert(!CanSetPaletteEntry<ColorNumber, Attribute> && !CanSetPaletteEntry<int, int> &&
              !CanSetPaletteEntry<Attribute, Attribute> && !CanSetPaletteEntry<Attribute, int>);
static_assert(CanFloodFill<Attribute, Attribute> && !CanFloodFill<ColorNumber, Attribute> && !CanFloodFill<int, int>);

TEST(ColorNumber, EveryNumberFollowsTheTwoThirdsOneThirdRule) {
  for (int n = 0; n < kColorCount; ++n) {
    const auto bit = [n](int b) { return (n >> b) & 1; };
    const Rgb rgb = ColorNumberToRgb(ColorNumber{n});
    EXPECT_EQ(rgb.red, 170 * bit(2) + 85 * bit(5)) << n;
    EXPECT_EQ(rgb.green, 170 * bit(1) + 85 * bit(4)) << n;
    EXPECT_EQ(rgb.blue, 170 * bit(0) + 85 * bit(3)) << n;
  }
  // Three values fixed by hand, apart from the formula above. 20 is binary 010100: bit 2 gives red
  // 170 and bit 4 gives green 85. 57 is 111001: red 85, green 85, blue 170 + 85 = 255.
  EXPECT_EQ(ColorNumberToRgb(ColorNumber{20}), (Rgb{170, 85, 0}));
  EXPECT_EQ(ColorNumberToRgb(ColorNumber{57}), (Rgb{85, 85, 255}));
  EXPECT_EQ(ColorNumberToRgb(ColorNumber{62}), (Rgb{255, 255, 85}));
}

TEST(Palette, StartsAtTheDefaultsAndResetsToThem) {
  ConsoleFixture fixture;
  // Attributes 0 to 7 hold their own number except 6, which holds 20; attributes 8 to 15 hold 56
  // to 63.
  const std::array<ColorNumber, 16> defaults = ColorNumbers({0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63});
  EXPECT_EQ(fixture.console().palette.entries(), defaults);
  SetPaletteEntry(Attribute{3}, ColorNumber{48});
  // kUnchangedColor is accepted and leaves the entry alone, so attribute 4 still holds 4 below.
  SetPaletteEntry(Attribute{4}, kUnchangedColor);
  EXPECT_EQ(fixture.console().palette.entry(Attribute{3}), ColorNumber{48});
  EXPECT_EQ(fixture.console().palette.entry(Attribute{4}), ColorNumber{4});
  ResetPalette();
  EXPECT_EQ(fixture.console().palette.entries(), defaults);
}

// A palette change recolours what is already on the screen, without redrawing.
TEST(Palette, ChangeShowsOnTheNextFrameEverywhere) {
  ConsoleFixture fixture;
  SetColors(Attribute{3}, Attribute{0});
  // Character 0xDB is the full block, so every pixel of the first cell, (0, 0) included, shows the
  // foreground.
  PrintText("\xDB");
  Frame before;
  RenderFrame(fixture.console(), {}, before);
  SetPaletteEntry(Attribute{3}, ColorNumber{48});
  Frame after;
  RenderFrame(fixture.console(), {}, after);
  // A frame keeps attributes and palette apart, so only the colour looked up for the pixel may
  // differ, not the attribute.
  EXPECT_EQ(before.attributes, after.attributes);
  EXPECT_EQ(before.rgb(0, 0), ColorNumberToRgb(ColorNumber{3}));
  EXPECT_EQ(after.rgb(0, 0), ColorNumberToRgb(ColorNumber{48}));
}

TEST(SetColors, TextModeAttributeByte) {
  // Bits 0 to 3 hold the foreground, bits 4 to 6 the background and bit 7 blinking. Foreground 17
  // is 16 + 1, so it gives 0x80 + 1 = 0x81. Background 9 keeps only its low three bits, 1, so 15
  // on 9 gives 0x1F, and 0 on 8 gives 0x00.
  struct Case {
    int foreground, background;
    AttributeByte expected;
  };
  const Case cases[] = {
      {7, 0, 0x07}, {17, 0, 0x81}, {15, 9, 0x1F}, {31, 15, 0xFF}, {0, 8, 0x00},
  };
  for (const Case& c : cases) {
    ConsoleFixture fixture;
    SetColors(Attribute{c.foreground}, Attribute{c.background});
    PrintText("x");
    EXPECT_EQ(fixture.console().screen.cell(1, 1).attribute, c.expected) << c.foreground << " on " << c.background;
  }
}

TEST(SetColors, OmittedValuesKeepTheirSetting) {
  ConsoleFixture fixture;
  SetColors(Attribute{14}, Attribute{3});
  // The empty first argument leaves the foreground at 14, and the shorter call below leaves the
  // background at 5.
  SetColors({}, Attribute{5});
  EXPECT_EQ(fixture.console().colors.foreground, Attribute{14});
  SetColors(Attribute{2});
  EXPECT_EQ(fixture.console().colors.background, Attribute{5});
}

TEST(SetColors, GraphicsModeBackgroundIsPaletteEntryZero) {
  ConsoleFixture fixture;
  SetScreenMode(9);
  SetColors({}, ColorNumber{36});
  EXPECT_EQ(fixture.console().palette.entry(Attribute{0}), ColorNumber{36});
  ClearScreen();  // the cleared screen still shows bright red
  EXPECT_EQ(fixture.console().palette.entry(Attribute{0}), ColorNumber{36});
  ResetPalette();
  EXPECT_EQ(fixture.console().palette.entry(Attribute{0}), ColorNumber{0});
  // ResetPalette has just put entry 0 back, so it is changed again to show that SetTextSize
  // restores it too.
  SetColors({}, ColorNumber{36});
  SetTextSize(80, 43);
  EXPECT_EQ(fixture.console().palette.entry(Attribute{0}), ColorNumber{0});
}

TEST(SetColors, OutOfRangeRaisesErrorFiveAndChangesNothing) {
  struct Case {
    int mode;
    // An empty optional stands for an argument left out, so each case has exactly one value that
    // must be refused. The text-mode cases sit just past the limits: foreground 31 and background
    // 15 are accepted in TextModeAttributeByte, 32 and 16 are not. In mode 9 even border 0 is an
    // error.
    std::optional<Attribute> foreground;
    std::optional<Background> background;
    std::optional<Attribute> border;
  };
  const Case cases[] = {
      {0, Attribute{32}, {}, {}},
      {0, {}, Attribute{16}, {}},
      {0, {}, {}, Attribute{16}},
      {0, Attribute{-1}, {}, {}},
      {9, Attribute{16}, {}, {}},
      {9, {}, ColorNumber{64}, {}},
      {9, {}, {}, Attribute{0}},
      // A background of the other mode's kind, however small its number.
      {0, {}, ColorNumber{1}, {}},
      {9, {}, Attribute{1}, {}},
  };
  for (const Case& c : cases) {
    ConsoleFixture fixture;
    SetScreenMode(c.mode);
    // Taken after SetScreenMode, so that a difference below can come only from the refused
    // SetColors.
    const CurrentColors before = fixture.console().colors;
    const Palette palette_before = fixture.console().palette;
    // Caught by hand rather than with EXPECT_THROW, because the error number has to be looked at
    // as well.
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
    EXPECT_THROW(SetPaletteEntry(Attribute{16}, ColorNumber{0}), FatalConsoleError);
    EXPECT_THROW(SetPaletteEntry(Attribute{0}, ColorNumber{64}), FatalConsoleError);
    // Not every negative number means "leave unchanged": kUnchangedColor is accepted, -2 is out of
    // range.
    EXPECT_THROW(SetPaletteEntry(Attribute{0}, ColorNumber{-2}), FatalConsoleError);
  }
  ConsoleFixture no_ega("", ConsoleOptions{.ega_present = false});
  // Attribute 1 and colour 8 are both in range, so the error comes from the missing EGA alone.
  EXPECT_THROW(SetPaletteEntry(Attribute{1}, ColorNumber{8}), FatalConsoleError);
  EXPECT_THROW(SetScreenMode(9), FatalConsoleError);
  EXPECT_EQ(no_ega.console().mode(), ScreenMode::kText);
}

// Blinking is a display-time property: the cell keeps its attribute, the
// frame shows the glyph or only the background.
TEST(Frame, BlinkingCellShowsItsGlyphInOnePhaseOnly) {
  ConsoleFixture fixture;
  // Foreground 17 is attribute 1 with blinking. The full block then shows 1 in the visible phase
  // and the background, 2, in the other.
  SetColors(Attribute{17}, Attribute{2});
  PrintText("\xDB");
  Frame on, off;
  RenderFrame(fixture.console(), {.blink_visible = true}, on);
  RenderFrame(fixture.console(), {.blink_visible = false}, off);
  EXPECT_EQ(on.attributes[0], 1);
  EXPECT_EQ(off.attributes[0], 2);
}

TEST(Frame, CursorCoversItsScanLinesInTheCellsForeground) {
  ConsoleFixture fixture;
  SetColors(Attribute{14}, Attribute{1});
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
