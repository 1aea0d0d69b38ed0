// The colour sampler through the whole program on the headless host: F2 in
// the menu, the text entry, the framed sample, stepping and leaving.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "app/color_names.h"
#include "app/screens.h"
#include "tests/cell_picture.h"
#include "tests/golden.h"
#include "tests/test_support.h"

namespace ega::testing {
namespace {

// The beep for a refused key while the sample is shown. The text entry has its own sounds: {50, 3}
// for Esc and {800, 1} for a full line.
const Tone kErrorBeep{50, 2};
const std::string kDefaultSample = "Your text here, in any of the 64 colors";

// The palette of the sampler with the two sample entries at `background`, `foreground`.
std::array<ColorNumber, 16> SamplerPalette(int background, int foreground) {
  // Only entries 3 and 10 vary. Stepping changes the palette and leaves the attributes in the
  // cells alone, and comparing all 16 entries also catches a step that disturbs one of the fixed
  // ones.
  return ColorNumbers({0, 52, 15, background, 39, 9, 38, 36, 51, 13, foreground, 50, 44, 10, 31, 63});
}

// The color indexes ColorNames, so it must lie in 0 to 63. "%2d" keeps the name in the same
// column: 5 gives "Background =  5  " and then the name.
std::string StatusLine(const char* label, int color) {
  char number[8];
  std::snprintf(number, sizeof number, "%2d", color);
  return std::string(label) + " = " + number + "  " + ColorNames[static_cast<std::size_t>(color)];
}

// The title's foreground and background attributes, by position; the last
// two blanks are never printed.
struct TitleCell {
  int foreground, background;
};
// Cells 1 to 5 hold " EGA " and use 10 on 3, the same pair as the sample, so this part of the
// title changes colour with every step.
const std::array<TitleCell, 20> kTitleCells = {{{0, 0},
                                                {10, 3}, {10, 3}, {10, 3}, {10, 3}, {10, 3},
                                                {5, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {9, 0},
                                                {11, 0}, {12, 0}, {13, 0}, {14, 0}, {1, 0}, {2, 0}, {4, 0}}};

// Where the two sample frames stand for a sample text.
struct SampleFrames {
  // The inner frame is the sample's length plus 4, for a border and a blank on each side, and the
  // panel reaches 4 columns further both ways. One character gives 38 to 42 inside 34 to 46.
  int left, right;              // the panel, rows 10 to 20
  int inner_left, inner_right;  // the framed text, rows 14 to 16
};

// Builds the expected screen in drawing order, later calls overwriting earlier ones. The two
// colour numbers affect only the status texts here; the palette is compared separately by the
// tests.
CellPicture SamplerPicture(const std::string& sample, SampleFrames frames, int background, int foreground) {
  const AttributeByte plain = Colors(15, 0);
  CellPicture picture(plain);
  // The bytes 0x18 and 0x19 are the up and down arrows of the PC character set, 0x1B and 0x1A left
  // and right. The first half is 27 long, so after 19 blanks the second starts in column 50.
  picture.Text(1, 4, "Use \x18\x19 to adjust Background" + std::string(19, ' ') + "Use \x1B\x1A to adjust Foreground",
               plain);

  picture.Outline(3, 28, 5, 51, 219, plain);
  const std::string title = "  EGA  Tintvariorama  ";
  // The title has 22 characters, which is the inside of the box, but the loop stops at 20: columns
  // 49 and 50 keep the plain attribute of the background.
  for (int i = 0; i < 20; ++i) {
    const TitleCell& cell = kTitleCells[static_cast<std::size_t>(i)];
    picture.Text(4, 29 + i, title.substr(static_cast<std::size_t>(i), 1), Colors(cell.foreground, cell.background));
  }

  // Blocks in 0 on 0 cannot be seen, but they are in the cells between and after the two texts, so
  // the picture needs them. The fill must come before the texts or it would wipe them out.
  picture.Fill(8, 1, 8, 80, 219, Colors(0, 0))
      .Text(8, 2, StatusLine("Background", background), plain)
      .Text(8, 45, StatusLine("Foreground", foreground), plain);
  picture.Outline(9, 1, 21, 80, 219, plain);

  const AttributeByte sample_colors = Colors(10, 3);
  picture.Outline(10, frames.left, 20, frames.right, 219, sample_colors)
      .Fill(11, frames.left + 1, 19, frames.right - 1, ' ', sample_colors);
  // The width between the two borders: for "x", 42 - 38 - 1 = 3, the letter with a blank on either
  // side.
  const int inside = frames.inner_right - frames.inner_left - 1;
  picture.Text(14, frames.inner_left, "\xDB" + std::string(static_cast<std::size_t>(inside), '\xDF') + "\xDB", sample_colors)
      .Text(15, frames.inner_left, "\xDB " + sample + " \xDB", sample_colors)
      .Text(16, frames.inner_left, "\xDB" + std::string(static_cast<std::size_t>(inside), '\xDC') + "\xDB", sample_colors);

  picture.Text(23, 33, "ESCape to Quit", plain);
  return picture;
}

// Runs the program into the sampler with `entry` typed, then `keys`; `probe`
// looks at the console while the sampler waits after them.
ScriptedRun& IntoSampler(ScriptedRun& run, const std::string& entry, const std::string& keys, ProbeCheck probe,
                         std::source_location where = std::source_location::current()) {
  // Space passes the title screen and F2 picks the sampler in the menu.
  run.Script("key Space\nkey F2");
  // With an empty entry nothing is typed, so Enter meets an empty line and the sampler takes its
  // default text.
  if (!entry.empty()) run.Script("text \"" + entry + "\"");
  run.Script("key Enter");
  if (!keys.empty()) run.Script(keys);
  // The first Esc leaves the sampler and the second the menu, so the program ends by itself. The
  // default argument for the location is evaluated at the call, so it names the calling test's
  // line, not this one.
  return run.Probe(std::move(probe), "the sampler after the keys", where).Script("key Esc\nkey Esc");
}

// What is typed and what is framed differ only for the empty entry. The default line also sits one
// column further right than typed text: its frame centres on column 41, the others on 40.
struct EntryCase {
  const char* name;
  std::string entry;
  std::string sample;
  SampleFrames frames;
};

TEST(ColorSampler, SampleFramedByTheLengthOfTheText) {
  const std::string longest(45, 'W');
  const std::vector<EntryCase> cases = {
      {"empty entry: the default line", "", kDefaultSample, {16, 66, 20, 62}},
      {"one character", "x", "x", {34, 46, 38, 42}},
      {"45 characters", longest, longest, {12, 68, 16, 64}},
  };
  for (const EntryCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    ScriptedRun run;
    IntoSampler(run, entry.entry, "", [&](const Console& console) {
      // Differences gives an empty string when every compared cell agrees, so a failure prints
      // what differs.
      EXPECT_EQ(SamplerPicture(entry.sample, entry.frames, 0, 0).Differences(console), "");
      EXPECT_EQ(console.palette.entries(), SamplerPalette(0, 0));
      EXPECT_FALSE(console.screen.cursor_visible());
    });
    EXPECT_EQ(run.Run(&RunEgaColors).status, 0);
    EXPECT_TRUE(run.host().tones().empty());
  }
}

TEST(ColorSampler, TextEntryOnRow8WithTheTitlePatchInWhite) {
  ScriptedRun run;
  // Two steps left from the end of "abc" put the cursor on the b, and the X is inserted there, not
  // typed over it.
  run.Script("key Space\nkey F2\ntext \"abc\"\nkey Left x2\ntext \"X\"")
      .Probe([](const Console& console) {
        EXPECT_EQ(RowText(console, 8, 3, 37), "Enter some text or your name: aXbc ");
        EXPECT_EQ(console.screen.cell(8, 33).attribute, Colors(15, 0));
        EXPECT_TRUE(console.screen.cursor_visible());
        EXPECT_EQ(console.screen.cursor_row(), 8);
        // The prompt takes columns 3 to 32, so the a is in 33, the X in 34 and the cursor stands
        // on the b.
        EXPECT_EQ(console.screen.cursor_column(), 35);
        // During the entry the foreground entry is 63, and it drops to 0 once the sample is shown.
        EXPECT_EQ(console.palette.entries(), SamplerPalette(0, 63));
      })
      // ESC does not leave while the text is being entered.
      .Script("key Esc\nkey Enter")
      .Probe([](const Console& console) {
        EXPECT_EQ(RowText(console, 15, 37, 44), "\xDB aXbc \xDB");
      })
      .Script("key Esc\nkey Esc");
  EXPECT_EQ(run.Run(&RunEgaColors).status, 0);
  // The single tone belongs to the Esc that the text entry refused.
  EXPECT_EQ(run.host().tones(), (std::vector<Tone>{{50, 3}}));
}

TEST(ColorSampler, AFullEntryRefusesThe46thCharacter) {
  ScriptedRun run;
  IntoSampler(run, std::string(46, 'a'), "", [](const Console& console) {
    EXPECT_EQ(RowText(console, 15, 16, 64), "\xDB " + std::string(45, 'a') + " \xDB");
  });
  EXPECT_EQ(run.Run(&RunEgaColors).status, 0);
  // Only the surplus character sounds. The 45 before it stay, and Enter still accepts them.
  EXPECT_EQ(run.host().tones(), (std::vector<Tone>{{800, 1}}));
}

// The numbers expected after the keys, counted from 0 and 0, where each visit starts.
struct StepCase {
  const char* keys;
  int background, foreground;
};

TEST(ColorSampler, ArrowsStepAndWrapAround) {
  // Up and Right add one, Down and Left take one away, modulo 64: 64 times Up is back at 0, and 65
  // times Left ends at 63.
  const std::vector<StepCase> cases = {
      {"key Up", 1, 0},
      {"key Down", 63, 0},
      {"key Down\nkey Up", 0, 0},
      {"key Right", 0, 1},
      {"key Left", 0, 63},
      {"key Left\nkey Right", 0, 0},
      {"key Up x3\nkey Right x2\nkey Down", 2, 2},
      {"key Up x64\nkey Left x65", 0, 63},
  };
  for (const StepCase& step : cases) {
    SCOPED_TRACE(step.keys);
    ScriptedRun run;
    IntoSampler(run, "x", step.keys, [&](const Console& console) {
      EXPECT_EQ(console.palette.entries(), SamplerPalette(step.background, step.foreground));
      EXPECT_EQ(SamplerPicture("x", {34, 46, 38, 42}, step.background, step.foreground).Differences(console), "");
    });
    EXPECT_EQ(run.Run(&RunEgaColors).status, 0);
    EXPECT_TRUE(run.host().tones().empty());
  }
}

struct KeyRuleCase {
  const char* name;
  const char* keys;
  std::vector<Tone> tones;
};

TEST(ColorSampler, OtherKeys) {
  const std::vector<KeyRuleCase> cases = {
      // H has the code of Up's scan code, but it is a one-character key.
      {"capital H beeps", "text \"H\"", {kErrorBeep}},
      {"other one-character keys beep", "key Enter\nkey Space\ntext \"8\"", {kErrorBeep, kErrorBeep, kErrorBeep}},
      {"F1 and Home do nothing", "key F1\nkey Home\nkey PgUp", {}},
  };
  for (const KeyRuleCase& rule : cases) {
    SCOPED_TRACE(rule.name);
    ScriptedRun run;
    // Steps to 2 and 1 first, so that a key that wrongly steps or resets either number shows up in
    // the palette and in the status line.
    IntoSampler(run, "x", std::string("key Up x2\nkey Right\n") + rule.keys, [&](const Console& console) {
      EXPECT_EQ(console.palette.entries(), SamplerPalette(2, 1));
      EXPECT_EQ(SamplerPicture("x", {34, 46, 38, 42}, 2, 1).Differences(console), "");
    });
    EXPECT_EQ(run.Run(&RunEgaColors).status, 0);
    EXPECT_EQ(run.host().tones(), rule.tones);
  }
}

TEST(ColorSampler, EscLeavesForTheMenuAndTheNextVisitStartsAfresh) {
  ScriptedRun run;
  run.Script("key Space\nkey F2\ntext \"abc\"\nkey Enter\nkey Up x7\nkey Esc")
      .Probe([](const Console& console) {
        EXPECT_EQ(RowText(console, 6, 29, 53), " EGA Color Demonstration ");
      })
      .Script("key F2")
      .Probe([](const Console& console) {
        EXPECT_EQ(RowText(console, 8, 3, 33), "Enter some text or your name:  ");
        // The 7 steps of the first visit are gone before any new text is entered.
        EXPECT_EQ(console.palette.entry(Attribute{3}), ColorNumber{0});
      })
      .Script("key Enter")
      .Probe([](const Console& console) {
        EXPECT_EQ(console.palette.entries(), SamplerPalette(0, 0));
        EXPECT_EQ(RowText(console, 15, 20, 62), "\xDB " + kDefaultSample + " \xDB");
      })
      .Script("key Esc\nkey Esc");
  EXPECT_EQ(run.Run(&RunEgaColors).status, 0);
  EXPECT_TRUE(run.host().tones().empty());
}

TEST(ColorSampler, GoldenPicture) {
  ScriptedRun run;
  // Nine up and two left give background 9 and foreground 62, so the stored picture covers a
  // wrapped number too.
  IntoSampler(run, "Hello, colors", "key Up x9\nkey Left x2", [](const Console& console) {
    EXPECT_TRUE(MatchesGolden(console, "color_sampler"));
  });
  EXPECT_EQ(run.Run(&RunEgaColors).status, 0);
}

}  // namespace
}  // namespace ega::testing
