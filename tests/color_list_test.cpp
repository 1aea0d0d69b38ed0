// The colour list behind F3: its screen read back from the pixels, the
// printed page, and what a printer failure in the middle of it leads to.
#include <gtest/gtest.h>

#include "app/color_names.h"
#include "app/screens.h"
#include "console/console.h"
#include "tests/graphics_text.h"
#include "tests/test_support.h"

namespace ega {
namespace {

using testing::GraphicsRowAttribute;
using testing::GraphicsRowText;
using testing::ScriptedRun;

// The list, then a poll, so that a probe can look at what it left.
void ListThenOneKey() {
  // The probes compare the screen with ColorNames, so the table is filled before the list is
  // drawn.
  FillColorNames();
  PrintColorList();
  // Spins until a key arrives, which is what the closing "key x" of the scripts is for; without
  // this wait no probe could look at the state after the list has returned.
  while (PollKey().empty()) {
  }
}

// The count must not be negative: the cast would turn -1 into a huge length and the string
// constructor would throw.
std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// The round parentheses matter: with braces the 80 would be taken as a character and the string
// would be two characters long.
const std::string kBar(80, static_cast<char>(219));
// Rows k = 0 and k = 31, as the layout spells them out.
const std::string kFirstListLine =
    Blanks(10) + " 0 = Black" + Blanks(14) + Blanks(10) + "32 = Deep Red" + Blanks(11);
// Each half is 34 wide: 10 blanks, a two-digit number, " = " and a name padded to 19. "Very Light
// Cyan" has 15 characters, hence the 4 blanks after it.
const std::string kLastListLine =
    Blanks(10) + "31 = Very Light Cyan" + Blanks(4) + Blanks(10) + "63 = White" + Blanks(14);

// The printed page split at its line ends; a trailing piece without one is
// kept last.
std::vector<std::string> PrintedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Two line ends in a row yield an empty entry: "A\r\n\r\nB" gives "A", "" and "B". A line end at
  // the very end adds no empty entry.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// Keeps order and repeats, so that alarms (500) can be counted apart from the key beeps (50) among
// them.
std::vector<Tone> TonesOf(const std::vector<Tone>& tones, int frequency_hz) {
  std::vector<Tone> found;
  for (const Tone& tone : tones) {
    if (tone.frequency_hz == frequency_hz) found.push_back(tone);
  }
  return found;
}

TEST(ColorList, ScreenShowsBarsHeadingAndBothColumns) {
  ScriptedRun run;
  // The probe is queued ahead of the script, so it looks while the list waits for its first key.
  run.Probe([](const Console& c) {
       ASSERT_EQ(c.mode(), ScreenMode::kGraphics);
       ASSERT_EQ(c.rows(), 43);
       EXPECT_EQ(c.palette.entry(Attribute{0}), ColorNumber{8});
       // The bars below carry attribute 4, and it is this entry that turns it into colour 36, so
       // the two are checked separately.
       EXPECT_EQ(c.palette.entry(Attribute{4}), ColorNumber{36});
       for (int row : {1, 41}) {
         EXPECT_EQ(GraphicsRowText(c, row), kBar) << row;
         EXPECT_EQ(GraphicsRowAttribute(c, row), Attribute{4}) << row;
       }
       EXPECT_EQ(GraphicsRowText(c, 3), Blanks(32) + "EGA Colors" + Blanks(38));
       EXPECT_EQ(GraphicsRowText(c, 6), kFirstListLine + Blanks(12));
       EXPECT_EQ(GraphicsRowText(c, 37), kLastListLine + Blanks(12));
       for (int k = 0; k < 32; ++k) {
         const int row = 6 + k;
         // Numbers below 10 get a leading blank to fill columns 11 and 12; the right column starts
         // at 32 and needs no such padding.
         const std::string left = (k < 10 ? " " : "") + std::to_string(k);
         EXPECT_EQ(GraphicsRowText(c, row, 11, 12), left) << k;
         EXPECT_EQ(GraphicsRowText(c, row, 45, 46), std::to_string(k + 32)) << k;
         // Columns 16 to 34 are 19 characters, so an entry of ColorNames has to carry its own
         // trailing blanks to match.
         EXPECT_EQ(GraphicsRowText(c, row, 16, 34), ColorNames[k]) << k;
         EXPECT_EQ(GraphicsRowText(c, row, 50, 68), ColorNames[k + 32]) << k;
         EXPECT_EQ(GraphicsRowAttribute(c, row), Attribute{15}) << k;
       }
       EXPECT_EQ(GraphicsRowText(c, 39, 28, 47), "Prepare the printer!");
       EXPECT_EQ(GraphicsRowText(c, 40, 18, 58), "Press <SPACE> to print <ESC> to cancel...");
       for (int row : {3, 39, 40}) EXPECT_EQ(GraphicsRowAttribute(c, row), Attribute{15}) << row;
       // With the 2 bars, the heading, the 32 list rows and the 2 prompt rows, these 6 blank rows
       // account for all 43.
       for (int row : {2, 4, 5, 38, 42, 43}) EXPECT_EQ(GraphicsRowText(c, row), Blanks(80)) << row;
     })
      .Script("key Esc\nkey x");
  run.Run(&ListThenOneKey);
}

TEST(ColorList, EscAtThePromptPrintsNothingAndReturnsInTextMode) {
  ScriptedRun run;
  run.Script("key Esc")
      .Probe([](const Console& c) {
        EXPECT_EQ(c.mode(), ScreenMode::kText);
        EXPECT_EQ(c.rows(), 25);
        // Leaving by Esc leaves no trap target behind, whereas after a print the "printer" target
        // is still set.
        EXPECT_EQ(c.trap.target(), nullptr);
      })
      .Script("key x");
  EXPECT_EQ(run.Run(&ListThenOneKey).status, 0);
  EXPECT_EQ(run.host().simulated_printer()->output(), "");
  EXPECT_TRUE(run.host().tones().empty());
}

TEST(ColorList, OtherKeysAtThePromptBeepAndKeepWaiting) {
  ScriptedRun run;
  run.Script("key Up\nkey F1\nkey Enter\nkey q")
      .Probe([](const Console& c) { EXPECT_EQ(c.mode(), ScreenMode::kGraphics); })
      .Script("key Esc\nkey x");
  run.Run(&ListThenOneKey);
  // One beep for each of the four refused keys, extended ones and one-character ones alike; Esc
  // adds none.
  EXPECT_EQ(run.host().tones(), std::vector<Tone>(4, Tone{50, 2}));
  EXPECT_EQ(run.host().simulated_printer()->output(), "");
}

TEST(ColorList, SpacePrintsThe35LinesThatTheScreenShows) {
  std::vector<std::string> screen_rows;
  ScriptedRun run;
  run.Probe([&](const Console& c) {
       // Stops at column 68, where a printed line ends; the 12 blanks that fill the screen row are
       // not sent to the printer.
       for (int k = 0; k < 32; ++k) screen_rows.push_back(GraphicsRowText(c, 6 + k, 1, 68));
     })
      .Script("key Space")
      .Probe([](const Console& c) {
        EXPECT_EQ(c.mode(), ScreenMode::kText);
        EXPECT_EQ(c.rows(), 25);
        EXPECT_STREQ(c.trap.target()->name, "printer");
      })
      .Script("key x");
  EXPECT_EQ(run.Run(&ListThenOneKey).status, 0);
  const std::string& printed = run.host().simulated_printer()->output();
  // PrintedLines keeps an unfinished last line too, so the count of 35 alone would not show that
  // the page ends with a line end.
  ASSERT_EQ(printed.substr(printed.size() - 2), "\r\n");
  const std::vector<std::string> lines = PrintedLines(printed);
  // The heading, 2 empty lines and 32 list lines; an assertion, because the indexes up to 34 below
  // depend on it.
  ASSERT_EQ(lines.size(), 35u);
  EXPECT_EQ(lines[0], Blanks(32) + "EGA Colors");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], kFirstListLine);
  EXPECT_EQ(lines[34], kLastListLine);
  for (int k = 0; k < 32; ++k) EXPECT_EQ(lines[3 + k], screen_rows[k]) << k;
  EXPECT_TRUE(run.host().tones().empty());
}

// The heading and the two empty lines take 44 + 2 + 2 bytes; the first list
// line then sends 10 blanks, so "after 63" fails its "## = &" statement on
// its sixth character.
constexpr int kBytesBeforeFirstLine = 48;
// The statement starts at byte 48 + 10 = 58, so 5 of its bytes, " 0 = ", still reach the paper
// before the B of "Black" fails.
constexpr int kFailAfter = 63;

// Prints the page in a separate run without failures, as the reference for the interrupted ones.
// Its printer and tones are not those of the calling test.
std::string FullPage() {
  ScriptedRun run;
  run.Script("key Space\nkey x");
  run.Run(&ListThenOneKey);
  return run.host().simulated_printer()->output();
}

TEST(ColorList, RetryAfterAFailureMidLineRepeatsOnlyTheFailedStatement) {
  ScriptedRun run;
  run.Script("printer paper-out after 63\nkey Space")
      .Probe([](const Console& c) {
        EXPECT_TRUE(c.trap.handling());
        EXPECT_EQ(c.trap.error(), ErrorNumber::kOutOfPaper);
        // The warning takes columns 26 to 50 and so covers the whole of "Prepare the printer!",
        // which stood in 28 to 47.
        EXPECT_EQ(GraphicsRowText(c, 39, 26, 50), "THE PRINTER IS NOT READY!");
        EXPECT_EQ(GraphicsRowAttribute(c, 39, 26, 50), Attribute{14});
      })
      .Script("key x\nprinter ready\nkey Space\nkey x");
  EXPECT_EQ(run.Run(&ListThenOneKey).status, 0);
  const std::string full = FullPage();
  const std::string first_statement_start = full.substr(kBytesBeforeFirstLine + 10);
  // The 5 bytes that got through stay on the paper and the statement is sent again from its start,
  // so " 0 = " appears twice. The heading and the 10 blanks are not repeated.
  EXPECT_EQ(run.host().simulated_printer()->output(), full.substr(0, kFailAfter) + first_statement_start);
  EXPECT_EQ(TonesOf(run.host().tones(), 500), std::vector<Tone>(1, Tone{500, 5}));
  // This one is for the "key x" pressed during the recovery; Space, which retries, makes no beep.
  EXPECT_EQ(TonesOf(run.host().tones(), 50), std::vector<Tone>(1, Tone{50, 2}));
}

TEST(ColorList, TwoFailuresAtTheSameStatementSoundTheAlarmTwice) {
  ScriptedRun run;
  run.Script("printer paper-out after 63\nkey Space\nkey Space")
      .Probe([](const Console& c) {
        EXPECT_EQ(c.trap.error(), ErrorNumber::kOutOfPaper);
        EXPECT_EQ(GraphicsRowText(c, 39, 26, 50), "THE PRINTER IS NOT READY!");
        EXPECT_EQ(c.screen.cursor_row(), 40);
      })
      .Script("printer ready\nkey Space\nkey x");
  EXPECT_EQ(run.Run(&ListThenOneKey).status, 0);
  // The second Space comes while the paper is still out, so the retry fails at once and raises the
  // alarm again.
  EXPECT_EQ(TonesOf(run.host().tones(), 500), std::vector<Tone>(2, Tone{500, 5}));
  const std::string full = FullPage();
  // The failed retry adds no bytes: the paper looks just as it does after a single failure.
  EXPECT_EQ(run.host().simulated_printer()->output(),
            full.substr(0, kFailAfter) + full.substr(kBytesBeforeFirstLine + 10));
}

TEST(ColorList, EscInThePrinterRecoveryGoesBackToAFreshMenu) {
  ScriptedRun run;
  // The first key is for the title screen.
  run.Script("key x\nkey F3\nprinter timeout\nkey Space")
      .Probe([](const Console& c) { EXPECT_EQ(GraphicsRowText(c, 39, 26, 50), "THE PRINTER IS NOT READY!"); })
      .Script("key Esc")
      .Probe([](const Console& c) {
        EXPECT_EQ(c.mode(), ScreenMode::kText);
        EXPECT_EQ(c.rows(), 25);
        EXPECT_FALSE(c.trap.handling());
        EXPECT_EQ(c.trap.error(), ErrorNumber::kNone);
      })
      .Script("printer ready\nkey F3")
      .Probe([](const Console& c) {
        EXPECT_EQ(c.mode(), ScreenMode::kGraphics);
        // The second visit shows the ordinary prompt again, not the warning that the first one
        // ended with.
        EXPECT_EQ(GraphicsRowText(c, 39, 28, 47), "Prepare the printer!");
      })
      .Script("key Esc\nkey Esc");
  EXPECT_EQ(run.Run(&RunEgaColors).status, 0);
  // The timeout strikes before a byte is printed, and the second visit is cancelled at the prompt.
  EXPECT_EQ(run.host().simulated_printer()->output(), "");
  EXPECT_EQ(TonesOf(run.host().tones(), 500), std::vector<Tone>(1, Tone{500, 5}));
}

}  // namespace
}  // namespace ega
