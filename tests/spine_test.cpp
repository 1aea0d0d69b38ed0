// Start-up and the main menu loop, the centring rule and the colour names.
#include <gtest/gtest.h>

#include <set>

#include "app/color_names.h"
#include "app/layout.h"
#include "app/screens.h"
#include "console/console.h"
#include "tests/test_support.h"

namespace ega {
namespace {

// The left margin on an 80-column line is (80 - length) / 2, and an odd length gives a half that
// goes to the even neighbour: length 3 leaves 38.5 and starts at 38, length 5 leaves 37.5 and
// starts at 38 too. Always rounding up would fail for 3, 7 and 11.
TEST(CenterColumn, RoundsHalvesToTheEvenNeighbour) {
  const std::pair<int, int> cases[] = {{1, 40},  {3, 38},  {5, 38},  {7, 36},  {11, 34}, {19, 30}, {20, 30},
                                       {25, 28}, {27, 26}, {29, 26}, {33, 24}, {35, 22}, {41, 20}, {49, 16},
                                       {73, 4},  {0, 40},  {80, 0}};
  for (auto [length, column] : cases) EXPECT_EQ(CenterColumn(length), column) << length;
}

TEST(ColorNames, AreNineteenCharactersAndAllDifferent) {
  FillColorNames();
  std::set<std::string> seen;
  for (int n = 0; n < kColorCount; ++n) {
    EXPECT_EQ(ColorNames[n].size(), kColorNameLength) << n;
    EXPECT_EQ(ColorNames[n].back(), ' ') << n;
    seen.insert(ColorNames[n]);
  }
  EXPECT_EQ(seen.size(), 64u);
  EXPECT_EQ(ColorNames[0], "Black" + std::string(14, ' '));
  EXPECT_EQ(ColorNames[37], "Fuchia" + std::string(13, ' '));
  // With a space required at the end and no double space allowed, these three names fill all 18
  // characters before it.
  for (int n : {22, 23, 49}) EXPECT_EQ(ColorNames[n].find("  "), std::string::npos) << n;
  // A second fill must give the same names again, not append to them.
  const auto before = ColorNames;
  FillColorNames();
  EXPECT_EQ(ColorNames, before);
}

TEST(MainMenuLoop, RefusedKeysBeepAndRedrawNothing) {
  std::uint64_t revision = 0;
  testing::ScriptedRun run;
  run.Script("key Space\nwait 1")
      .Probe([&](const Console& c) { revision = c.revision(); })
      .Script("key x\nkey Enter\nkey Up\nkey F4\nkey Shift+F1\nwait 1")
      .Probe([&](const Console& c) { EXPECT_EQ(c.revision(), revision); })
      .Script("key Esc");
  const ProgramResult result = run.Run(&RunEgaColors);
  EXPECT_EQ(result.status, 0);
  // One beep of 50 Hz for 2 ticks for each of the five refused keys; later tones are not compared.
  const std::vector<Tone> beeps(5, Tone{50, 2});
  EXPECT_EQ(std::vector<Tone>(run.host().tones().begin(), run.host().tones().begin() + 5), beeps);
}

TEST(PageKeys, SpaceGoesOnEscLeavesOthersBeep) {
  testing::ConsoleFixture fixture("key Up\ntext \"q\"\nwait 3\nkey Space\nkey Esc");
  EXPECT_EQ(WaitForPageKey(), PageKey::kGoOn);
  // Both refused keys beep inside the first call, which leaves Esc for the second.
  EXPECT_EQ(fixture.host().tones(), (std::vector<Tone>{{50, 2}, {50, 2}}));
  EXPECT_EQ(WaitForPageKey(), PageKey::kLeave);
}

}  // namespace
}  // namespace ega
