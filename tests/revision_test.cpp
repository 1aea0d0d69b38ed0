// The console's revision: every statement that changes the picture moves
// it, through the layer it writes to; the statements that only wait, sound
// or read the keyboard leave it where it was.
#include <gtest/gtest.h>

#include <functional>

#include "console/console.h"
#include "console/graphics.h"
#include "tests/test_support.h"

namespace ega {
namespace {

using testing::ConsoleFixture;

// One row of either table below. `mode` is the mode the console must already be in when
// `statement` runs, so the switch into it is not counted as the statement's own effect.
struct RevisionCase {
  const char* name;
  ScreenMode mode;
  std::function<void()> statement;
};

// Only the graphics mode needs a step: a text case relies on a new fixture starting in the text
// mode. This must run after the fixture is made and before the revision is first read, or the move
// made by `SetScreenMode(9)` would hide a statement that makes none.
void Prepare(ScreenMode mode) {
  if (mode == ScreenMode::kGraphics) SetScreenMode(9);
}

// Each row runs on a console of its own, so no row can build on what an earlier one drew. The
// `Locate` rows after the first leave the other arguments empty, so that a move can only come from
// the one argument they give.
const RevisionCase kChangesThePicture[] = {
    {"printing text", ScreenMode::kText, [] { PrintText("A", Ending::kNone); }},
    {"a line end alone", ScreenMode::kText, [] { PrintText(""); }},
    {"formatted printing", ScreenMode::kText, [] { PrintUsing("##", {7}, Ending::kNone); }},
    {"clearing the text screen", ScreenMode::kText, [] { ClearScreen(); }},
    {"moving the cursor", ScreenMode::kText, [] { Locate(5, 9); }},
    {"showing the cursor", ScreenMode::kText, [] { Locate({}, {}, 1); }},
    {"the cursor's start line", ScreenMode::kText, [] { Locate({}, {}, {}, 3); }},
    {"the cursor's stop line", ScreenMode::kText, [] { Locate({}, {}, {}, {}, 4); }},
    {"a palette entry", ScreenMode::kText, [] { SetPaletteEntry(Attribute{3}, ColorNumber{48}); }},
    {"resetting the palette", ScreenMode::kText, [] { ResetPalette(); }},
    {"entering the graphics mode", ScreenMode::kText, [] { SetScreenMode(9); }},
    {"43 rows", ScreenMode::kText, [] { SetTextSize(80, 43); }},
    {"the graphics background", ScreenMode::kGraphics, [] { SetColors({}, ColorNumber{36}); }},
    {"printing in the graphics mode", ScreenMode::kGraphics, [] { PrintText("A", Ending::kNone); }},
    {"clearing the graphics screen", ScreenMode::kGraphics, [] { ClearScreen(); }},
    {"a line", ScreenMode::kGraphics, [] { PlotLine(0, 0, 10, 10, Attribute{2}); }},
    {"a rectangle", ScreenMode::kGraphics, [] { PlotRectangle(0, 0, 10, 10, Attribute{2}); }},
    {"a filled rectangle", ScreenMode::kGraphics, [] { FillRectangle(0, 0, 10, 10, Attribute{2}); }},
    {"a circle", ScreenMode::kGraphics, [] { PlotCircle(100, 100, 20, Attribute{2}); }},
    {"a flood fill", ScreenMode::kGraphics, [] { FloodFill(100, 100, Attribute{2}, Attribute{4}); }},
    {"pen commands", ScreenMode::kGraphics, [] { PlotCommands("C3 R10"); }},
    {"a palette entry in the graphics mode", ScreenMode::kGraphics,
     [] { SetPaletteEntry(Attribute{1}, ColorNumber{52}); }},
    {"back to the text mode", ScreenMode::kGraphics, [] { SetScreenMode(0); }},
};

// The statements take no console, so the fixture has to stay alive around both `Prepare` and the
// statement.
TEST(Revision, EveryStatementThatChangesThePictureMovesIt) {
  for (const RevisionCase& change : kChangesThePicture) {
    SCOPED_TRACE(change.name);
    ConsoleFixture fixture;
    Prepare(change.mode);
    const std::uint64_t before = fixture.console().revision();
    change.statement();
    // Greater, not one more: a statement may count several changes, and the test sets no number of
    // them.
    EXPECT_GT(fixture.console().revision(), before);
  }
}

// The script's key arrives at the first poll and none at the second; the
// tones and the waits run on the headless host's clock.
const RevisionCase kLeavesThePicture[] = {
    {"polling a key", ScreenMode::kText, [] { EXPECT_FALSE(PollKey().empty()); }},
    {"polling an empty keyboard", ScreenMode::kText,
     [] {
       // Takes the script's key and drops it, so that the next poll meets an empty keyboard.
       PollKey();
       EXPECT_TRUE(PollKey().empty());
     }},
    {"a tone", ScreenMode::kText, [] { Sound(440, 2); }},
    {"three tones, the last waiting for the first", ScreenMode::kText,
     [] {
       for (int i = 0; i < 3; ++i) Sound(440, 2);
     }},
    {"a wait", ScreenMode::kText, [] { Delay(0.5); }},
    {"printing on the printer", ScreenMode::kText, [] { PrintText(kPrinter, "A"); }},
    {"polling in the graphics mode", ScreenMode::kGraphics, [] { PollKey(); }},
    {"a wait in the graphics mode", ScreenMode::kGraphics, [] { Delay(0.5); }},
};

// The counterpart of the test above, and the stricter one: the revision must be exactly equal, so
// even one needless move fails.
TEST(Revision, PollingSoundingAndWaitingLeaveIt) {
  for (const RevisionCase& statement : kLeavesThePicture) {
    SCOPED_TRACE(statement.name);
    // Every row gets the same script. The key is there for the rows that poll, and the wait after
    // it keeps a second poll from finding another key.
    ConsoleFixture fixture("key a\nwait 1");
    Prepare(statement.mode);
    const std::uint64_t before = fixture.console().revision();
    statement.statement();
    EXPECT_EQ(fixture.console().revision(), before);
  }
}

}  // namespace
}  // namespace ega
