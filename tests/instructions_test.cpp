// The instructions and the text-mode tutorial, driven page by page through
// the headless host: the cells and attribute bytes of every page, the palette
// each page leaves in force, the shape of the prose, and what each key does.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/screens.h"
#include "console/console.h"
#include "hosts/posix/snapshot.h"
#include "tests/cell_picture.h"
#include "tests/pixel_picture.h"
#include "tests/test_support.h"

namespace ega::testing {
namespace {

constexpr std::string_view kFooter = "Press the space bar to continue, ESC to return to the main menu.";
constexpr AttributeByte kWhiteOnBlack = Colors(15, 0);

using PaletteEntries = std::array<ColorNumber, kAttributeCount>;

// The default palette with entries re-pointed: pairs of attribute and colour number.
PaletteEntries DefaultWith(const std::vector<std::pair<int, int>>& changes) {
  PaletteEntries entries = Palette::kDefaultEntries;
  for (const auto& [attribute, color] : changes) entries[static_cast<std::size_t>(attribute)] = ColorNumber{color};
  return entries;
}

// The palette in force on each page, in the order the pages come.
const std::vector<PaletteEntries> kPagePalettes = {
    DefaultWith({{1, 8}, {2, 32}}),
    DefaultWith({}),
    DefaultWith({{1, 8}}),
    DefaultWith({{1, 8}, {3, 48}}),
    DefaultWith({{1, 8}, {3, 48}, {6, 52}}),
    DefaultWith({{1, 8}, {3, 48}, {6, 52}, {12, 38}}),
    DefaultWith({{1, 8}, {3, 48}, {6, 52}, {12, 38}, {14, 37}}),
};
constexpr int kPageCount = 7;

// A script that takes the pages before page `page` (0 is the instruction page).
std::string SpacesTo(int page) { return page == 0 ? "" : "key Space x" + std::to_string(page); }

// The double frame of both text pages on rows 3 to 23, its inside blank.
void AddFrame(CellPicture& picture, AttributeByte colors) {
  picture.Fill(3, 1, 23, 80, ' ', colors)
      .Fill(3, 2, 3, 79, 205, colors)
      .Fill(23, 2, 23, 79, 205, colors)
      .Fill(4, 1, 22, 1, 186, colors)
      .Fill(4, 80, 22, 80, 186, colors);
  picture.at(3, 1) = Cell{201, colors};
  picture.at(3, 80) = Cell{187, colors};
  picture.at(23, 1) = Cell{200, colors};
  picture.at(23, 80) = Cell{188, colors};
}

// ---- Page 1 ---------------------------------------------------------------

// What the paragraphs must look like: the rows that open one, and the length
// of every line.
constexpr std::array<int, 4> kParagraphStarts = {4, 7, 14, 21};
constexpr std::array<int, 19> kProseLengths = {76, 76, 61,                      //
                                               76, 76, 76, 76, 76, 76, 6,       //
                                               76, 76, 76, 76, 76, 76, 50,      //
                                               76, 35};

bool OpensAParagraph(int row) {
  for (int start : kParagraphStarts) {
    if (row == start) return true;
  }
  return false;
}

// The characters of a prose row, inside the frame, up to its last non-blank one.
std::string ProseLine(const Console& console, int row) {
  std::string line = RowText(console, row, 3, 79);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

void ExpectTheInstructionPage(const Console& console) {
  EXPECT_EQ(console.palette.entries(), kPagePalettes[0]);
  const AttributeByte outside = Colors(15, 2);
  const AttributeByte inside = Colors(15, 1);
  CellPicture want(outside);
  AddFrame(want, inside);
  want.Text(2, 34, "Instructions", outside).Text(25, 8, kFooter, outside);
  // The words are checked on their own; here only that they stand inside the frame, white on attribute 1.
  for (int row = 4; row <= 22; ++row) want.Text(row, 3, RowText(console, row, 3, 78), inside);
  EXPECT_EQ(want.Differences(console), "");
}

TEST(InstructionPage, IsTheFramedProseOnItsOwnPaletteWhateverCameBefore) {
  ConsoleFixture fixture(ScriptedRun().Probe(ExpectTheInstructionPage).Script("key Esc").commands());
  // An earlier screen's palette and colours, and something on the screen.
  SetPaletteEntry(Attribute{1}, ColorNumber{40});
  SetPaletteEntry(Attribute{9}, ColorNumber{5});
  SetColors(Attribute{3}, Attribute{5});
  Locate(10, 10);
  PrintText("left over");
  ShowInstructions();
}

// Checks the shape of every prose line and returns the prose as one text.
std::string CheckProse(const Console& console) {
  std::string prose;
  for (int row = 4; row <= 22; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const std::string line = ProseLine(console, row);
    EXPECT_EQ(static_cast<int>(line.size()), kProseLengths[static_cast<std::size_t>(row - 4)]);
    const std::size_t indent = OpensAParagraph(row) ? 3 : 0;
    EXPECT_EQ(line.find_first_not_of(' '), indent) << line;
    EXPECT_EQ(line.find("   ", indent), std::string::npos) << line;
    prose += line.substr(indent) + " ";
  }
  return prose;
}

TEST(InstructionPage, ProseIsFourParagraphsJustifiedByDoubledBlanks) {
  std::string prose;
  ConsoleFixture fixture(ScriptedRun()
                             .Probe([&prose](const Console& console) { prose = CheckProse(console); })
                             .Script("key Esc")
                             .commands());
  ShowInstructions();
  // The example and the two modes the paragraphs explain, written as the tutorials print them.
  for (std::string_view statement : {"PALETTE 1, 52", "SCREEN 0", "SCREEN 9"}) {
    EXPECT_NE(prose.find(statement), std::string::npos) << statement;
  }
}

// ---- Page 2 and the demonstrations ----------------------------------------

CellPicture TextModePage() {
  CellPicture page(kWhiteOnBlack);
  AddFrame(page, kWhiteOnBlack);
  page.Text(2, 28, "EGA Text Mode (SCREEN 0)", kWhiteOnBlack)
      .Text(25, 8, kFooter, kWhiteOnBlack)
      .Text(4, 14, "Default Colors", kWhiteOnBlack);
  for (int background = 0; background <= 7; ++background) {
    for (int foreground = 0; foreground <= 31; ++foreground) {
      page.at(5 + background, 5 + foreground) = Cell{2, Colors(foreground, background)};
    }
  }
  const std::array<std::string_view, 8> notes = {
      "     Background  colors must  have the", "attributes 0-7.  Foreground colors may",
      "have attributes in the range 0-15. The", "blinking  color numbers  16-31 will be",
      "adjusted with  the new color attribute", "assigned  to  the  non-blinking color.",
      "Just  add 16 to  the attribute to pro-", "duce blinking text.",
  };
  const std::array<std::string_view, 8> defaults = {
      " 0 = Black     8 = Dark Gray", " 1 = Blue      9 = Light Blue",    " 2 = Green    10 = Light Green",
      " 3 = Cyan     11 = Light Cyan", " 4 = Red      12 = Light Red",     " 5 = Magenta  13 = Light Magenta",
      " 6 = Brown    14 = Yellow",    " 7 = Gray     15 = White",
  };
  for (int i = 0; i < 8; ++i) {
    page.Text(5 + i, 40, notes[static_cast<std::size_t>(i)], kWhiteOnBlack);
    page.Text(14 + i, 4, defaults[static_cast<std::size_t>(i)], kWhiteOnBlack);
  }
  return page.Text(22, 6, "Add 16 for blinking text.", kWhiteOnBlack);
}

TEST(TextModePage, ShowsEveryAttributeTheNotesAndTheDefaultNames) {
  ConsoleFixture fixture(ScriptedRun()
                             .Script("key Space")
                             .Probe([](const Console& console) {
                               EXPECT_EQ(console.palette.entries(), kPagePalettes[1]);
                               EXPECT_EQ(TextModePage().Differences(console), "");
                             })
                             .Script("key Esc")
                             .commands());
  ShowInstructions();
}

// Rows 14 to 22 of each step; row 18, the statement, starts in column 48.
using StepLines = std::array<std::string_view, 9>;
const std::array<StepLines, 5> kStepLines = {{
    {"Notice the Changes in the diagram.", "Take note of the blinking colors.", "Color 1 (blue), is now Dark Blue.",
     "This is done with the statement:", "PALETTE 1, 8", "If you use attribute 1 in a COLOR",
     "statement, it will return the new", "palette (dark blue). The blinking", "attribute is COLOR 17."},
    {"Notice the Changes in the diagram.", "Take note of the blinking colors.", "Color 3 (cyan), is now Olive Green.",
     "This is done with the statement:", "PALETTE 3, 48", "If you use attribute 3 in a COLOR",
     "statement, it will return the new", "palette (olive green). The blinking", "attribute is COLOR 19."},
    {"Notice the Changes in the diagram.", "Take note of the blinking colors.", "Color 6 (brown), is now Orange.",
     "This is done with the statement:", "PALETTE 6, 52", "If you use attribute 6 in a COLOR",
     "statement, it will return the new", "palette (orange). The blinking", "attribute is COLOR 22."},
    {"Notice the Changes in the diagram.", "Take note of the background colors.", "Color 12 (light red), is now Gold.",
     "This is done with the statement:", "PALETTE 12, 38", "If you use attribute 12 in a COLOR",
     "statement, it will return the new", "palette (gold). The blinking", "attribute is COLOR 28."},
    {"Notice the Changes in the diagram.", "Take note of the background colors.", "Color 14 (yellow), is now Fuchia.",
     "This is done with the statement:", "PALETTE 14, 37", "If you use attribute 14 in a COLOR",
     "statement, it will return the new", "palette (fuchia). The blinking", "attribute is COLOR 30."},
}};

// Page 2 with one step's lines over it; where an earlier step's line was
// longer, the cells beyond this step's line are blank again.
CellPicture DemonstrationPage(std::size_t step) {
  CellPicture page = TextModePage();
  for (int i = 0; i < 9; ++i) {
    page.Text(14 + i, i == 4 ? 48 : 40, kStepLines[step][static_cast<std::size_t>(i)], kWhiteOnBlack);
  }
  return page;
}

TEST(TextModeDemonstrations, EachStepRepointsOneMoreEntryAndExplainsItOverPageTwo) {
  ScriptedRun run;
  run.Script("key Space");
  for (std::size_t step = 0; step < kStepLines.size(); ++step) {
    run.Script("key Space").Probe([step](const Console& console) {
      SCOPED_TRACE("step " + std::to_string(step + 1));
      EXPECT_EQ(console.palette.entries(), kPagePalettes[step + 2]);
      EXPECT_EQ(DemonstrationPage(step).Differences(console), "");
    }, "text-mode step " + std::to_string(step + 1));
  }
  ConsoleFixture fixture(run.Script("key Esc").commands());
  ShowInstructions();
}

TEST(TextModeDemonstrations, StepTwosShorterStatementCoversAllOfStepOnes) {
  ConsoleFixture fixture(ScriptedRun()
                             .Script("key Space x3")
                             .Probe([](const Console& console) {
                               EXPECT_EQ(RowText(console, 18, 48, 67), "PALETTE 3, 48       ");
                             })
                             .Script("key Esc")
                             .commands());
  ShowInstructions();
}

TEST(TextModeDemonstrations, TheDiagramTakesTheNewColorWithoutBeingDrawnAgain) {
  ConsoleFixture fixture(ScriptedRun()
                             .Script("key Space x4")
                             .Probe([](const Console& console) {
                               const Rgb orange{255, 85, 0};  // colour 52
                               const Frame frame = SnapshotFrame(console);
                               // The top scan line of the cell at row 11, column 5 shows its background, 6.
                               EXPECT_EQ(frame.rgb(8 * 4, 14 * 10), orange);
                               EXPECT_EQ(frame.palette[6], orange);
                               // The default list goes on calling it brown.
                               EXPECT_EQ(RowText(console, 20, 4, 17), " 6 = Brown    ");
                             })
                             .Script("key Esc")
                             .commands());
  ShowInstructions();
}

// ---- Keys -----------------------------------------------------------------

TEST(InstructionKeys, EscLeavesAtOnceFromEveryPage) {
  for (int page = 0; page < kPageCount; ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    ConsoleFixture fixture(SpacesTo(page) + "\nkey Esc\ntext \"z\"");
    ShowInstructions();
    EXPECT_EQ(PollKey(), KeyString::Char('z'));
    EXPECT_EQ(fixture.console().palette.entries(), kPagePalettes[static_cast<std::size_t>(page)]);
    EXPECT_TRUE(fixture.host().tones().empty());
  }
}

// Through the whole program: the menu is drawn anew, its own palette in
// force, and takes the next key. The key before F1 ends the title screen.
void ExpectTheMenu(const Console& console) {
  EXPECT_EQ(RowText(console, 6, 29, 53), " EGA Color Demonstration ");
  EXPECT_EQ(console.palette.entry(Attribute{1}), ColorNumber{1});
  EXPECT_EQ(console.palette.entry(Attribute{2}), ColorNumber{38});
}

TEST(InstructionKeys, EscOnTheInstructionPageGoesBackToAFreshMenu) {
  ScriptedRun run;
  run.Script("text \"t\"\nkey F1")
      .Probe([](const Console& console) { EXPECT_EQ(console.palette.entries(), kPagePalettes[0]); })
      .Script("key Esc")
      .Probe(ExpectTheMenu)
      .Script("key Esc");
  EXPECT_EQ(run.Run(&RunEgaColors).status, 0);
}

// Space on the last step opens the graphics tutorial on its first page; ESC
// there leads out through the instructions to the menu, which takes the next key.
TEST(InstructionKeys, SpaceOnTheLastStepGoesOnIntoTheGraphicsTutorialAndBackToTheMenu) {
  ScriptedRun run;
  run.Script("text \"t\"\nkey F1\nkey Space x7")
      .Probe([](const Console& console) {
        EXPECT_EQ(console.mode(), ScreenMode::kGraphics);
        EXPECT_EQ(console.palette.entry(Attribute{0}), ColorNumber{40});
        EXPECT_EQ(ReadCells(console, 2, 26, 53), "EGA Graphics Mode (SCREEN 9)");
      })
      .Script("key Esc")
      .Probe(ExpectTheMenu)
      .Script("key Esc");
  EXPECT_EQ(run.Run(&RunEgaColors).status, 0);
}

TEST(InstructionKeys, AnyOtherKeyBeepsAndWaitsWithoutRedrawing) {
  const Tone beep{50, 2};
  // A letter, Enter, Tab, a function key, and an arrow held down.
  const std::string others = "text \"x\"\nkey Enter\nkey Tab\nkey F1\nkey Up x3";
  for (int page : {0, 1, 2, 6}) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    std::uint64_t revision = 0;
    ConsoleFixture fixture(ScriptedRun()
                               .Script(SpacesTo(page))
                               .Probe([&revision](const Console& console) { revision = console.revision(); })
                               .Script(others)
                               .Probe([&revision](const Console& console) { EXPECT_EQ(console.revision(), revision); })
                               .Script("key Esc")
                               .commands());
    ShowInstructions();
    EXPECT_EQ(fixture.host().tones(), std::vector<Tone>(7, beep));
    EXPECT_EQ(fixture.console().palette.entries(), kPagePalettes[static_cast<std::size_t>(page)]);
  }
}

}  // namespace
}  // namespace ega::testing
