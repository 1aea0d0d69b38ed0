// The title screen through the whole program on the headless host: what it
// draws, the background cycle and its one poll a step, the key that ends it,
// the logotype's strokes, and a machine without an EGA.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/screens.h"
#include "app/title_screen.h"
#include "console/console.h"
#include "console/font.h"
#include "tests/golden.h"
#include "tests/test_support.h"

namespace ega::testing {
namespace {

constexpr Attribute kInk{1};

// The characters printed in `ink` on a row of the 43-row graphics screen,
// read back from the pixels: '?' for a cell that holds no glyph whole, with
// every other pixel in attribute 0.
std::string GraphicsRowText(const Console& console, int row, int first, int last, Attribute ink = kInk) {
  const int top = (row - 1) * kShortCellHeight;
  std::string text;
  for (int column = first; column <= last; ++column) {
    const int left = (column - 1) * kGlyphWidth;
    std::uint8_t bits[kShortCellHeight] = {};
    bool clean = true;
    for (int y = 0; y < kShortCellHeight; ++y) {
      for (int x = 0; x < kGlyphWidth; ++x) {
        const Attribute pixel = console.plane.at(left + x, top + y);
        clean = clean && (pixel == Attribute{0} || pixel == ink);
        if (pixel == ink) bits[y] = static_cast<std::uint8_t>(bits[y] | (0x80 >> x));
      }
    }
    char found = '?';
    for (int code = 32; clean && code < 127 && found == '?'; ++code) {
      if (std::equal(bits, bits + kShortCellHeight, GlyphRows(static_cast<std::uint8_t>(code), kShortCellHeight))) {
        found = static_cast<char>(code);
      }
    }
    text.push_back(found);
  }
  return text;
}

// How far a pixel lies inside the screen's edge: 0 on the outermost ring.
int Inset(int x, int y) { return std::min({x, y, kPixelWidth - 1 - x, kPixelHeight - 1 - y}); }

void ExpectTitlePicture(const Console& console) {
  EXPECT_EQ(console.mode(), ScreenMode::kGraphics);
  EXPECT_EQ(console.rows(), 43);
  EXPECT_EQ(console.palette.entry(kInk), ColorNumber{63});

  int border_faults = 0;
  int other_attributes = 0;
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      const Attribute pixel = console.plane.at(x, y);
      const int inset = Inset(x, y);
      if (inset < 5 && pixel != kInk) ++border_faults;
      if (inset == 5 && pixel != Attribute{0}) ++border_faults;
      if (pixel != Attribute{0} && pixel != kInk) ++other_attributes;
    }
  }
  EXPECT_EQ(border_faults, 0) << "the border is five pixels of attribute 1, with nothing against its inside";
  EXPECT_EQ(other_attributes, 0) << "everything is drawn in attribute 1";

  EXPECT_EQ(GraphicsRowText(console, 2, 32, 49), " Press any key... ");
  EXPECT_EQ(GraphicsRowText(console, 41, 22, 22), "e");
  const std::string credit = GraphicsRowText(console, 41, 25, 79);
  EXPECT_EQ(credit.find('?'), std::string::npos) << credit;
  EXPECT_NE(credit.find("egacolors"), std::string::npos) << credit;

  // The maker's mark: a circle of radius 9 round the letter's cell.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{163, 323}, {181, 323}, {172, 316}, {172, 330}}) {
    EXPECT_EQ(console.plane.at(x, y), kInk) << x << ", " << y;
  }
}

TEST(TitleScreen, BorderPromptMarkAndLogotypeAtTheFirstPoll) {
  ScriptedRun run;
  run.Probe([](const Console& console) {
       ExpectTitlePicture(console);
       EXPECT_EQ(console.palette.entry(Attribute{0}), ColorNumber{8});
       // To regenerate after a deliberate change: run the tests with
       // EGACOLORS_UPDATE_GOLDEN=1, look at tests/data/title_screen.png, commit it.
       EXPECT_TRUE(MatchesGolden(console, "title_screen"));
     })
      .Script("key Space\nkey Esc");
  EXPECT_EQ(run.Run(&RunEgaColors).status, 0);
}

// The title's background and the clock at each of `polls` polls of the
// keyboard, the last of which finds a key, in a run of `program`.
struct TitlePolls {
  std::vector<ColorNumber> backgrounds;
  std::vector<double> times;
  bool silent = false;  // no tone sounded
};

TitlePolls PollTheTitle(int polls, void (*program)()) {
  TitlePolls seen;
  ScriptedRun run;
  for (int poll = 0; poll < polls; ++poll) {
    run.Probe([&](const Console& console) {
      seen.backgrounds.push_back(console.palette.entry(Attribute{0}));
      seen.times.push_back(console.host().NowSeconds());
    }, "poll " + std::to_string(poll));
    run.Script(poll + 1 < polls ? "wait 1" : "key x");
  }
  run.Script("key Esc");
  EXPECT_EQ(run.Run(program).status, 0);
  seen.silent = run.host().tones().empty();
  return seen;
}

TEST(TitleScreen, BackgroundStepsFrom8To62AndAgainOnePollAStep) {
  constexpr int kPolls = 130;  // more than two rounds of the 55 colours
  const TitlePolls seen = PollTheTitle(kPolls, &RunEgaColors);
  ASSERT_EQ(seen.backgrounds.size(), static_cast<std::size_t>(kPolls));
  for (int poll = 0; poll < kPolls; ++poll) {
    SCOPED_TRACE("poll " + std::to_string(poll));
    EXPECT_EQ(seen.backgrounds[poll], ColorNumber{8 + poll % 55});
    // A wait of 0.1 s before the colour changes and another after the poll.
    EXPECT_NEAR(seen.times[poll], 0.1 + 0.2 * poll, 1e-9);
  }
  EXPECT_TRUE(seen.silent);
}

// The program with the title's steps slowed to `seconds`, as a host that
// is asked for less motion runs it.
template <int kTenthsOfASecond>
void RunWithTitleSteps() {
  RunEgaColors({.title_step_seconds = [] { return kTenthsOfASecond / 10.0; }});
}

TEST(TitleScreen, AHostMaySlowTheStepsButKeysAreStillPolledEveryTenthOfASecond) {
  constexpr int kPolls = 30;
  constexpr int kPollsAStep = 9;  // one after the colour changes, then one after each further wait
  const TitlePolls seen = PollTheTitle(kPolls, &RunWithTitleSteps<10>);
  ASSERT_EQ(seen.backgrounds.size(), static_cast<std::size_t>(kPolls));
  for (int poll = 0; poll < kPolls; ++poll) {
    SCOPED_TRACE("poll " + std::to_string(poll));
    const int step = poll / kPollsAStep;
    EXPECT_EQ(seen.backgrounds[poll], ColorNumber{8 + step});
    EXPECT_NEAR(seen.times[poll], 0.1 + 1.0 * step + 0.1 * (poll % kPollsAStep), 1e-9);
  }
}

TEST(TitleScreen, AHostCannotMakeTheStepsFaster) {
  std::vector<double> times;
  ScriptedRun run;
  for (int poll = 0; poll < 3; ++poll) {
    run.Probe([&](const Console& console) { times.push_back(console.host().NowSeconds()); });
    run.Script(poll < 2 ? "wait 1" : "key x");
  }
  run.Script("key Esc");
  EXPECT_EQ(run.Run(&RunWithTitleSteps<0>).status, 0);
  ASSERT_EQ(times.size(), 3u);
  for (std::size_t poll = 0; poll < times.size(); ++poll) EXPECT_NEAR(times[poll], 0.1 + 0.2 * poll, 1e-9);
}

struct EndingKey {
  const char* name;
  const char* script;
};

TEST(TitleScreen, AnyKeyEndsItWithoutABeepAndIsConsumed) {
  const std::vector<EndingKey> keys = {
      {"a letter", "key x"}, {"space", "key Space"}, {"ESC", "key Esc"},
      {"F1", "key F1"},      {"an arrow", "key Up"},  {"a key no screen takes", "key Shift+F10"},
  };
  for (const EndingKey& key : keys) {
    SCOPED_TRACE(key.name);
    ScriptedRun run;
    run.Script(std::string("wait 3\n") + key.script)
        .Probe([](const Console& console) {
          // The menu's first poll: the title's key went nowhere else.
          EXPECT_EQ(console.mode(), ScreenMode::kText);
          EXPECT_EQ(RowText(console, 6, 29, 53), " EGA Color Demonstration ");
        })
        .Script("key Esc");
    EXPECT_EQ(run.Run(&RunEgaColors).status, 0);
    EXPECT_TRUE(run.host().tones().empty());
  }
}

TEST(TitleScreen, KeysTypedAheadEndItAtTheFirstPollAndTheRestWait) {
  ConsoleFixture fixture("wait 10");
  for (char key : {'a', 'b', 'c'}) fixture.console().keys.Push(KeyString::Char(static_cast<std::uint8_t>(key)));
  ShowTitleScreen();
  EXPECT_EQ(fixture.host().polls(), 1);
  EXPECT_EQ(fixture.console().mode(), ScreenMode::kText);
  EXPECT_EQ(fixture.console().rows(), 43);
  EXPECT_EQ(PollKey(), KeyString::Char('b'));
  EXPECT_EQ(PollKey(), KeyString::Char('c'));
}

// Remembers the text screen the program leaves behind.
class EndRecordingHost : public ProbingHost {
 public:
  using ProbingHost::ProbingHost;
  void ProgramEnded(int status, const Console& console) override {
    for (int row = 1; row <= console.rows(); ++row) last_rows.push_back(RowText(console, row));
    HeadlessHost::ProgramEnded(status, console);
  }
  std::vector<std::string> last_rows;
};

TEST(TitleScreen, WithoutAnEgaTheTrapSaysSoAndNothingOfTheTitleIsDrawn) {
  ScriptedRun script;
  script.Probe([](const Console& console) {
          EXPECT_EQ(console.mode(), ScreenMode::kText);
          EXPECT_EQ(console.rows(), 25);
          EXPECT_EQ(console.palette.entries(), Palette::kDefaultEntries);
          EXPECT_EQ(RowText(console, 1), std::string("Sorry, you must have EGA to run this program.") + std::string(35, ' '));
          EXPECT_EQ(RowText(console, 2), std::string("Press any key to return to DOS...") + std::string(47, ' '));
          for (int row = 3; row <= 25; ++row) EXPECT_EQ(RowText(console, row), std::string(80, ' ')) << row;
        })
      .Script("key x");
  EndRecordingHost host(script.commands());
  const ProgramResult result = RunConsoleProgram(host, ConsoleOptions{.ega_present = false}, &RunEgaColors);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.fatal_message, "");
  EXPECT_EQ(host.last_rows, std::vector<std::string>(25, std::string(80, ' ')));
}

// ---- The logotype ------------------------------------------------------

// A kind of stroke as the table of the logotype counts it.
struct StrokeKind {
  title::Stroke::Kind kind;
  int radius;
  double aspect;  // 0 for the default
  auto operator<=>(const StrokeKind&) const = default;
};

using Kind = title::Stroke::Kind;

struct LogoLine {
  int left, top, right, bottom;
  std::map<StrokeKind, int> counts;
};

const std::vector<LogoLine> kLineExtents = {
    {120, 13, 520, 105, {{{Kind::kArc, 30, 0}, 6}, {{Kind::kLine, 0, 0}, 5}}},
    {139, 125, 490, 205, {{{Kind::kArc, 55, 0}, 1}, {{Kind::kLine, 0, 0}, 8}}},
    {111, 223, 476, 312,
     {{{Kind::kArc, 42, 1.5}, 1},
      {{Kind::kCircle, 30, 0}, 2},
      {{Kind::kArc, 30, 0}, 1},
      {{Kind::kArc, 17, 0}, 2},
      {{Kind::kLine, 0, 0}, 2}}},
};

TEST(TitleLogotype, EachLineHasItsKindsAndCountsOfStrokes) {
  bool some_arc_passes_angle_zero = false;
  for (int line = 0; line < title::kLogoLines; ++line) {
    SCOPED_TRACE("line " + std::to_string(line + 1));
    std::map<StrokeKind, int> counts;
    for (const title::Stroke& stroke : title::LogoLines()[line]) {
      const int radius = stroke.kind == Kind::kLine ? 0 : stroke.radius;
      ++counts[{stroke.kind, radius, stroke.aspect.value_or(0)}];
      if (stroke.kind != Kind::kArc) continue;
      EXPECT_GT(stroke.start_degrees, 0);
      EXPECT_GT(stroke.end_degrees, 0);
      EXPECT_LT(stroke.start_degrees, 360);
      EXPECT_LE(stroke.end_degrees, 360);
      some_arc_passes_angle_zero = some_arc_passes_angle_zero || stroke.start_degrees > stroke.end_degrees;
    }
    EXPECT_EQ(counts, kLineExtents[line].counts);
  }
  EXPECT_TRUE(some_arc_passes_angle_zero);
}

TEST(TitleLogotype, EveryPixelOfALineStaysWithinItsExtent) {
  for (int line = 0; line < title::kLogoLines; ++line) {
    SCOPED_TRACE("line " + std::to_string(line + 1));
    ConsoleFixture fixture;
    SetScreenMode(9);
    for (const title::Stroke& stroke : title::LogoLines()[line]) title::DrawStroke(stroke);
    const LogoLine& extent = kLineExtents[line];
    int drawn = 0;
    int outside = 0;
    for (int y = 0; y < kPixelHeight; ++y) {
      for (int x = 0; x < kPixelWidth; ++x) {
        if (fixture.console().plane.at(x, y) == Attribute{0}) continue;
        ++drawn;
        if (x < extent.left || x > extent.right || y < extent.top || y > extent.bottom) ++outside;
      }
    }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(outside, 0);
  }
}

}  // namespace
}  // namespace ega::testing
