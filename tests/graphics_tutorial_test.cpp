// The graphics tutorial, driven page by page through the headless host: the
// pixels of every page and step, the palette each one leaves in force, the
// shape of the prose, and what each key does. The drawings are checked
// against the pixels the drawing rules give, worked out here on their own.
//
// The drawing page and the last palette step are also kept as golden
// pictures in tests/data. After a deliberate change, regenerate them with
//   EGACOLORS_UPDATE_GOLDEN=1 build/egacolors_tests --gtest_filter='GraphicsTutorial*Golden*'
// then look at them and commit them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/screens.h"
#include "console/color.h"
#include "console/console.h"
#include "console/point.h"
#include "hosts/posix/snapshot.h"
#include "tests/golden.h"
#include "tests/pixel_picture.h"
#include "tests/test_support.h"

namespace ega::testing {
namespace {

constexpr std::string_view kFooter = "Press the space bar to continue, ESC to return to the main menu.";
constexpr Attribute kWhite{15};
constexpr Attribute kYellow{14};
const Tone kErrorBeep{50, 2};

using PaletteEntries = std::array<ColorNumber, kAttributeCount>;

// The default palette with entries re-pointed: pairs of attribute and colour number.
PaletteEntries DefaultWith(const std::vector<std::pair<int, int>>& changes) {
  PaletteEntries entries = Palette::kDefaultEntries;
  for (const auto& [attribute, color] : changes) entries[static_cast<std::size_t>(attribute)] = ColorNumber{color};
  return entries;
}

// The palette in force at each of the eleven waits, in the order they come:
// the background page, its four steps, the drawing page, its five steps.
const std::vector<PaletteEntries> kWaitPalettes = {
    DefaultWith({{0, 40}}),
    DefaultWith({{0, 9}}),
    DefaultWith({{0, 32}}),
    DefaultWith({{0, 16}}),
    DefaultWith({{0, 36}}),
    DefaultWith({}),
    DefaultWith({{1, 52}}),
    DefaultWith({{1, 52}, {2, 54}}),
    DefaultWith({{1, 52}, {2, 54}, {4, 33}}),
    DefaultWith({{1, 52}, {2, 54}, {4, 33}, {11, 37}}),
    DefaultWith({{1, 52}, {2, 54}, {4, 33}, {11, 37}, {5, 19}}),
};
constexpr int kWaitCount = 11;
constexpr int kDrawingPageWait = 5;

// A script that goes past the first `waits` waits.
std::string SpacesTo(int waits) { return waits == 0 ? "" : "key Space x" + std::to_string(waits); }

// ---- The background page and its steps -------------------------------------

// The double frame on rows 3 to 23, columns 1 to 80; its blanked inside is
// attribute 0 like the rest.
void AddFrame(PixelPicture& picture) {
  std::string edge(80, '\xCD');
  edge.front() = '\xC9', edge.back() = '\xBB';
  picture.Text(3, 1, edge, kWhite);
  edge.front() = '\xC8', edge.back() = '\xBC';
  picture.Text(23, 1, edge, kWhite);
  for (int row = 4; row <= 22; ++row) picture.Text(row, 1, "\xBA", kWhite).Text(row, 80, "\xBA", kWhite);
}

// The words of the prose are checked on their own; here only that they stand
// on rows 6 to 11 inside the frame, in white.
PixelPicture BackgroundPage(const Console& console) {
  PixelPicture page;
  page.Text(25, 8, kFooter, kWhite).Text(2, 26, "EGA Graphics Mode (SCREEN 9)", kWhite);
  AddFrame(page);
  for (int row = 6; row <= 11; ++row) page.Text(row, 3, ReadCells(console, row, 3, 78), kWhite);
  return page.Text(14, 24, "Let's play with the background!", kWhite);
}

struct Placed {
  int row;
  int column;
  std::string text;
};

struct BackgroundStep {
  ColorNumber background;
  Attribute foreground;
  std::vector<Placed> texts;
};

const std::array<BackgroundStep, 4> kBackgroundSteps = {{
    {ColorNumber{9}, kWhite,
     {{17, 8, "The new background color is 9. This is done with the statement:"}, {19, 36, "COLOR , 9"}}},
    {ColorNumber{32}, kWhite,
     {{17, 8, "The new background color is 32. This is done with the statement:"}, {19, 35, "COLOR , 32"}}},
    {ColorNumber{16}, kWhite,
     {{17, 8, "The new background color is 16. This is done with the statement:"}, {19, 35, "COLOR , 16"}}},
    {ColorNumber{36}, kYellow,
     {{14, 12, "We can change the foreground as well as the background!"},
      {17, 8, "  The new background color is 36, and the foreground is now 14.  "},
      {18, 23, " This is done with the statement: "},
      {19, 34, std::string(20, ' ')},
      {20, 34, "COLOR 14, 36"}}},
}};

// The background page with the texts of steps 1 to `step` + 1 over it.
PixelPicture BackgroundStepPage(const Console& console, std::size_t step) {
  PixelPicture page = BackgroundPage(console);
  for (std::size_t s = 0; s <= step; ++s) {
    for (const Placed& text : kBackgroundSteps[s].texts) {
      page.Text(text.row, text.column, text.text, kBackgroundSteps[s].foreground);
    }
  }
  return page;
}

TEST(GraphicsTutorialBackground, PageIsTheFramedProseOnDeepPurple) {
  ConsoleFixture fixture(ScriptedRun()
                             .Probe([](const Console& console) {
                               EXPECT_EQ(console.mode(), ScreenMode::kGraphics);
                               EXPECT_EQ(console.rows(), 25);
                               EXPECT_EQ(console.palette.entries(), kWaitPalettes[0]);
                               EXPECT_EQ(BackgroundPage(console).Differences(console), "");
                             })
                             .Script("key Esc")
                             .commands());
  ShowGraphicsTutorial();
}

TEST(GraphicsTutorialBackground, ProseIsOneParagraphJustifiedByDoubledBlanks) {
  constexpr std::array<std::size_t, 6> kLengths = {76, 76, 76, 76, 76, 53};
  std::string prose;
  ConsoleFixture fixture(ScriptedRun()
                             .Probe([&](const Console& console) {
                               for (int row = 6; row <= 11; ++row) {
                                 SCOPED_TRACE("row " + std::to_string(row));
                                 std::string line = ReadCells(console, row, 3, 79);
                                 line.erase(line.find_last_not_of(' ') + 1);
                                 EXPECT_EQ(line.size(), kLengths[static_cast<std::size_t>(row - 6)]);
                                 const std::size_t indent = row == 6 ? 3 : 0;
                                 EXPECT_EQ(line.find_first_not_of(' '), indent) << line;
                                 EXPECT_EQ(line.find("   ", indent), std::string::npos) << line;
                                 prose += line.substr(indent) + " ";
                               }
                             })
                             .Script("key Esc")
                             .commands());
  ShowGraphicsTutorial();
  // The statements the paragraph speaks of, as the tutorial prints them.
  for (std::string_view statement : {"PALETTE", "LINE", "CIRCLE", "PAINT", "DRAW"}) {
    EXPECT_NE(prose.find(statement), std::string::npos) << statement;
  }
}

TEST(GraphicsTutorialBackground, EachStepRecolorsTheWholeBackgroundAndCoversTheTextsBefore) {
  ScriptedRun run;
  for (std::size_t step = 0; step < kBackgroundSteps.size(); ++step) {
    run.Script("key Space").Probe([step](const Console& console) {
      SCOPED_TRACE("step " + std::to_string(step + 1));
      EXPECT_EQ(console.palette.entries(), kWaitPalettes[step + 1]);
      EXPECT_EQ(BackgroundStepPage(console, step).Differences(console), "");
    }, "background step " + std::to_string(step + 1));
  }
  run.Probe([](const Console& console) {
    // Where "COLOR , 16" stood, nothing but blanks; step 4's statement is a row lower.
    EXPECT_EQ(ReadCells(console, 19, 2, 79), std::string(78, ' '));
    EXPECT_EQ(ReadCells(console, 20, 34, 45), "COLOR 14, 36");
  });
  ConsoleFixture fixture(run.Script("key Esc").commands());
  ShowGraphicsTutorial();
}

// ---- The drawing page ------------------------------------------------------

// The octant walk with the default aspect, 187/256 on the vertical axis.
PixelSet ReferenceCircle(Point centre, int radius) {
  const auto squash = [](int v) { return (187 * v + 128) / 256; };
  PixelSet pixels;
  int x = 0;
  int y = radius;
  int d = 1 - radius;
  for (;;) {
    for (const auto& [across, down] : {std::pair{y, squash(x)}, std::pair{x, squash(y)}}) {
      for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) pixels.insert({centre.x + sx * across, centre.y + sy * down});
      }
    }
    if (x >= y) break;
    if (d >= 0) d += 2 - 2 * y--;
    d += 2 * x++ + 3;
  }
  return pixels;
}

PixelSet TriangleOutline() {
  PixelSet outline = ReferenceLine({150, 185}, {50, 285});
  outline.merge(ReferenceLine({50, 285}, {250, 285}));
  outline.merge(ReferenceLine({250, 285}, {150, 185}));
  return outline;
}

// Between the two exact diagonals, above the base.
PixelSet TriangleInside() {
  PixelSet inside;
  for (int y = 186; y <= 284; ++y) {
    for (int x = 150 - (y - 185) + 1; x < 150 + (y - 185); ++x) inside.insert({x, y});
  }
  return inside;
}

// A statement as printed, with a Y under each character shown in yellow.
struct PrintedStatement {
  int row;
  int column;
  std::string_view text;
  std::string_view yellow;
};

constexpr std::array<PrintedStatement, 4> kStatements = {{
    {12, 4, "LINE (25, 50)-(275, 150), 1, BF",
            "                          Y    "},
    {13, 47, "CIRCLE (450, 100), 75, 2",
             "                       Y"},
    {14, 48, "PAINT (450, 100), 4, 2",
             "                  Y  Y"},
    {22, 4, "DRAW \"C11 BM150,185 G100 R200 H100 BD10 P5,11\"",
            "      YYY                               YY YY "},
}};
static_assert([] {
  for (const PrintedStatement& statement : kStatements) {
    if (statement.yellow.size() != statement.text.size()) return false;
  }
  return true;
}());

PixelPicture DrawingPage() {
  const PixelSet circle = ReferenceCircle({450, 100}, 75);
  PixelPicture page;
  page.Fill(25, 50, 275, 150, Attribute{1})
      .Set(circle, Attribute{2})
      .Set(InsideOutline(circle), Attribute{4})
      .Set(TriangleOutline(), Attribute{11})
      .Set(TriangleInside(), Attribute{5});
  page.Text(25, 8, kFooter, kWhite).Text(2, 18, "LINE, CIRCLE, PAINT, and DRAW in EGA Colors", kWhite);
  for (const PrintedStatement& statement : kStatements) {
    for (std::size_t i = 0; i < statement.text.size(); ++i) {
      page.Text(statement.row, statement.column + static_cast<int>(i), statement.text.substr(i, 1),
                statement.yellow[i] == 'Y' ? kYellow : kWhite);
    }
  }
  return page.Text(16, 39, "Color attributes are in yellow.", kYellow)
      .Text(17, 39, "The PALETTE statement changes the", kYellow)
      .Text(18, 39, "color of the attribute number.", kYellow)
      .Text(20, 40, "Let's change the palettes!", kWhite);
}

TEST(GraphicsTutorialDrawings, PageIsBackOnBlackWithTheFourDrawingsAndTheirStatements) {
  ConsoleFixture fixture(ScriptedRun()
                             .Script(SpacesTo(kDrawingPageWait))
                             .Probe([](const Console& console) {
                               EXPECT_EQ(console.palette.entries(), kWaitPalettes[kDrawingPageWait]);
                               EXPECT_EQ(DrawingPage().Differences(console), "");
                             })
                             .Script("key Esc")
                             .commands());
  ShowGraphicsTutorial();
}

// ---- The palette steps -----------------------------------------------------

struct PaletteStep {
  int erase_width;
  std::string_view first_line;
  std::string_view statement;
};

const std::array<PaletteStep, 5> kPaletteSteps = {{
    {40, "Color 1 is now Orange. This is done", "PALETTE 1, 52"},
    {40, "Color 2 is now Bright Yellow. This is done", "PALETTE 2, 54"},
    {42, "Color 4 is now Purple. This is done", "PALETTE 4, 33"},
    {42, "Color 11 is now Fuchia. This is done", "PALETTE 11, 37"},
    {42, "Color 5 is now Mint Green. This is done", "PALETTE 5, 19"},
}};

// The drawing page after steps 1 to `step` + 1: each erases rows 16 to 20
// from column 38 and explains itself there; nothing else is drawn again.
PixelPicture PaletteStepPage(std::size_t step) {
  PixelPicture page = DrawingPage();
  for (std::size_t s = 0; s <= step; ++s) {
    page.Blank(16, 38, 20, 37 + kPaletteSteps[s].erase_width)
        .Text(16, 38, kPaletteSteps[s].first_line, kWhite)
        .Text(17, 38, "with the statement:", kWhite)
        .Text(19, 49, kPaletteSteps[s].statement, kWhite);
  }
  return page;
}

TEST(GraphicsTutorialPalettes, EachStepRepointsOneMoreEntryAndRedrawsOnlyItsExplanation) {
  ScriptedRun run;
  run.Script(SpacesTo(kDrawingPageWait));
  for (std::size_t step = 0; step < kPaletteSteps.size(); ++step) {
    run.Script("key Space").Probe([step](const Console& console) {
      SCOPED_TRACE("step " + std::to_string(step + 1));
      EXPECT_EQ(console.palette.entries(), kWaitPalettes[kDrawingPageWait + 1 + step]);
      EXPECT_EQ(PaletteStepPage(step).Differences(console), "");
      // Step 2's line reaches column 79; from step 3 on the erasure reaches it too.
      if (step == 2) {
        EXPECT_EQ(ReadCells(console, 16, 38, 79), std::string(kPaletteSteps[2].first_line) + "       ");
      }
    }, "palette step " + std::to_string(step + 1));
  }
  ConsoleFixture fixture(run.Script("key Esc").commands());
  ShowGraphicsTutorial();
}

// The first pixel of a text cell that is not in attribute 0.
Point FirstGlyphPixel(const Console& console, int row, int column) {
  for (int y = (row - 1) * 14; y < row * 14; ++y) {
    for (int x = (column - 1) * 8; x < column * 8; ++x) {
      if (console.plane.at(x, y) != Attribute{0}) return {x, y};
    }
  }
  ADD_FAILURE() << "row " << row << " column " << column << " is blank";
  return {};
}

TEST(GraphicsTutorialPalettes, AfterTheLastStepEveryShapeShowsItsNewColorAndTheTextsTheirOwn) {
  struct Shown {
    const char* what;
    Point pixel;
    int color;
  };
  const std::vector<Shown> shapes = {
      {"the rectangle", {100, 100}, 52},
      {"the circle's outline", {375, 100}, 54},
      {"the circle's inside", {450, 100}, 33},
      {"the triangle's outline", {150, 185}, 37},
      {"the triangle's inside", {150, 250}, 19},
      {"the background", {630, 340}, 0},
  };
  // A glyph pixel of a cell of row 12: the L of LINE, and the 1 after it.
  const std::vector<std::pair<int, int>> texts = {{4, 63}, {30, 62}};
  ConsoleFixture fixture(ScriptedRun()
                             .Script(SpacesTo(kWaitCount - 1))
                             .Probe([&](const Console& console) {
                               const Frame frame = SnapshotFrame(console);
                               for (const Shown& shape : shapes) {
                                 EXPECT_EQ(frame.rgb(shape.pixel.x, shape.pixel.y),
                                           ColorNumberToRgb(ColorNumber{shape.color}))
                                     << shape.what;
                               }
                               for (const auto& [column, color] : texts) {
                                 const Point pixel = FirstGlyphPixel(console, 12, column);
                                 EXPECT_EQ(frame.rgb(pixel.x, pixel.y), ColorNumberToRgb(ColorNumber{color}))
                                     << "column " << column;
                               }
                             })
                             .Script("key Esc")
                             .commands());
  ShowGraphicsTutorial();
}

TEST(GraphicsTutorialGolden, DrawingPageAndLastPaletteStep) {
  ConsoleFixture fixture(
      ScriptedRun()
          .Script(SpacesTo(kDrawingPageWait))
          .Probe([](const Console& console) { EXPECT_TRUE(MatchesGolden(console, "graphics_tutorial_drawings")); },
                 "the drawing page")
          .Script(SpacesTo(kWaitCount - 1 - kDrawingPageWait))
          .Probe([](const Console& console) { EXPECT_TRUE(MatchesGolden(console, "graphics_tutorial_palettes")); },
                 "the last palette step")
          .Script("key Esc")
          .commands());
  ShowGraphicsTutorial();
}

// ---- Keys ------------------------------------------------------------------

TEST(GraphicsTutorialKeys, EscReturnsAtOnceFromEveryWait) {
  for (int wait = 0; wait < kWaitCount; ++wait) {
    SCOPED_TRACE("wait " + std::to_string(wait + 1));
    ConsoleFixture fixture(SpacesTo(wait) + "\nkey Esc\ntext \"z\"");
    ShowGraphicsTutorial();
    EXPECT_EQ(PollKey(), KeyString::Char('z'));
    EXPECT_EQ(fixture.console().mode(), ScreenMode::kGraphics);
    EXPECT_EQ(fixture.console().palette.entries(), kWaitPalettes[static_cast<std::size_t>(wait)]);
    EXPECT_TRUE(fixture.host().tones().empty());
  }
}

TEST(GraphicsTutorialKeys, SpaceOnTheLastStepReturnsAsEscDoes) {
  ConsoleFixture fixture(SpacesTo(kWaitCount) + "\ntext \"z\"");
  ShowGraphicsTutorial();
  EXPECT_EQ(PollKey(), KeyString::Char('z'));
  EXPECT_EQ(fixture.console().palette.entries(), kWaitPalettes.back());
}

TEST(GraphicsTutorialKeys, AnyOtherKeyBeepsAndWaitsWithoutRedrawing) {
  // A letter, Enter, Tab, a function key, and an arrow held down.
  const std::string others = "text \"x\"\nkey Enter\nkey Tab\nkey F1\nkey Up x3";
  for (int wait : {0, 4, kDrawingPageWait, kWaitCount - 1}) {
    SCOPED_TRACE("wait " + std::to_string(wait + 1));
    std::uint64_t revision = 0;
    ConsoleFixture fixture(ScriptedRun()
                               .Script(SpacesTo(wait))
                               .Probe([&revision](const Console& console) { revision = console.revision(); })
                               .Script(others)
                               .Probe([&revision](const Console& console) { EXPECT_EQ(console.revision(), revision); })
                               .Script("key Esc")
                               .commands());
    ShowGraphicsTutorial();
    EXPECT_EQ(fixture.host().tones(), std::vector<Tone>(7, kErrorBeep));
    EXPECT_EQ(fixture.console().palette.entries(), kWaitPalettes[static_cast<std::size_t>(wait)]);
  }
}

}  // namespace
}  // namespace ega::testing
