// The main menu through the whole program on the headless host: every cell,
// the palette, and the same picture again after every other screen.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/screens.h"
#include "console/console.h"
#include "tests/cell_picture.h"
#include "tests/golden.h"
#include "tests/test_support.h"

namespace ega::testing {
namespace {

const std::array<ColorNumber, 16> kMenuPalette =
    ColorNumbers({0, 1, 38, 32, 4, 8, 0, 7, 56, 57, 13, 36, 63, 52, 62, 63});

struct Button {
  int row;
  std::string key;
  std::string label;
};

// The menu as its designer describes it, cell by cell.
CellPicture MenuPicture() {
  CellPicture picture(Colors(6, 2));  // gold all round
  const AttributeByte outer = Colors(13, 5);
  picture.Outline(3, 2, 22, 79, 219, outer).Fill(4, 3, 21, 78, ' ', outer);

  const AttributeByte title_frame = Colors(11, 3);
  picture.Text(5, 28, "\xDB" + std::string(25, '\xDF') + "\xDB", title_frame)
      .Text(6, 28, "\xDB", title_frame)
      .Text(6, 29, " EGA Color Demonstration ", Colors(12, 3))
      .Text(6, 54, "\xDB", title_frame)
      .Text(7, 28, "\xDB" + std::string(25, '\xDC') + "\xDB", title_frame);

  const AttributeByte panel = Colors(10, 7);
  picture.Outline(10, 29, 20, 53, 219, panel).Fill(11, 30, 19, 52, ' ', panel);

  const std::vector<Button> buttons = {
      {12, "F1", "   Instructions"}, {14, "F2", "   View Colors"}, {16, "F3", "   Print List"}, {18, "ESC", "  Quit"}};
  for (const Button& button : buttons) {
    const int bar = 33 + static_cast<int>(button.key.size());
    picture.Text(button.row, 31, "\xDC", Colors(8, 7))
        .Text(button.row, 32, "\xB3", Colors(9, 1))
        .Text(button.row, 33, button.key, Colors(14, 1))
        .Text(button.row, bar, "\xB3", Colors(9, 1))
        .Text(button.row, bar + 1, button.label, Colors(1, 7))
        .Fill(button.row + 1, 31, button.row + 1, bar - 1, 223, Colors(8, 7));
  }
  return picture;
}

void ExpectMenu(const Console& console) {
  EXPECT_EQ(console.mode(), ScreenMode::kText);
  EXPECT_EQ(console.rows(), 25);
  EXPECT_EQ(console.palette.entries(), kMenuPalette);
  EXPECT_EQ(MenuPicture().Differences(console), "");
  EXPECT_EQ(console.colors.foreground, Attribute{8});
  EXPECT_EQ(console.colors.background, Attribute{7});
  EXPECT_EQ(console.screen.cursor_row(), 20);
  EXPECT_EQ(console.screen.cursor_column(), 1);
}

TEST(MainMenu, EveryCellPaletteAndColors) {
  ScriptedRun run;
  run.Script("key Space").Probe([](const Console& console) {
       ExpectMenu(console);
       EXPECT_TRUE(MatchesGolden(console, "main_menu"));
     })
      .Script("key Esc");
  EXPECT_EQ(run.Run(&RunEgaColors).status, 0);
}

// Key sequences that go from the menu into another screen and back. Each row
// must bring the menu back exactly as it was first drawn, and no key of it
// may be refused on the way: a screen that ended early would leave its keys
// to the menu, which beeps at them.
struct Visit {
  const char* name;
  const char* keys;
  std::vector<Tone> tones = {};
};

const std::vector<Visit> kVisits = {
    {"colour sampler, left at once", "key F2\nkey Enter\nkey Esc"},
    {"colour sampler after stepping both colours", "key F2\ntext \"abc\"\nkey Enter\nkey Up x5\nkey Left x3\nkey Esc"},
    {"colour sampler twice", "key F2\nkey Enter\nkey Esc\nkey F2\ntext \"x\"\nkey Enter\nkey Down\nkey Esc"},
    {"instructions, left on the first page", "key F1\nkey Esc"},
    {"text-mode tutorial, left on a palette step", "key F1\nkey Space x4\nkey Esc"},
    {"graphics tutorial, left on its background page", "key F1\nkey Space x7\nkey Esc"},
    {"graphics tutorial to its end", "key F1\nkey Space x18"},
    {"colour list, left at its prompt", "key F3\nkey Esc"},
    {"colour list, printed", "key F3\nkey Space"},
    {"colour list, given up in the printer alarm", "printer paper-out after 100\nkey F3\nkey Space\nkey Esc",
     {Tone{500, 5}}},
};

TEST(MainMenu, SamePictureAfterReturningFromEveryScreen) {
  for (const Visit& visit : kVisits) {
    SCOPED_TRACE(visit.name);
    ScriptedRun run;
    run.Script("key Space").Script(visit.keys).Probe(ExpectMenu, "the menu after the visit").Script("key Esc");
    EXPECT_EQ(run.Run(&RunEgaColors).status, 0);
    EXPECT_EQ(run.host().tones(), visit.tones);
  }
}

TEST(MainMenu, RedrawnInFullFromTheGraphicsModeWith43Rows) {
  ConsoleFixture fixture;
  SetScreenMode(9);
  SetTextSize(80, 43);
  SetColors(Attribute{12}, ColorNumber{36});
  SetPaletteEntry(Attribute{7}, ColorNumber{3});
  DrawMainMenu();
  ExpectMenu(fixture.console());
}

}  // namespace
}  // namespace ega::testing
