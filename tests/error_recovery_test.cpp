// The program's error trap: the no-EGA ending, the printer recovery from
// either target, and the errors that no branch handles.
#include <gtest/gtest.h>

#include "app/error_recovery.h"
#include "console/console.h"
#include "tests/graphics_text.h"
#include "tests/test_support.h"

namespace ega {
namespace {

using testing::GraphicsRowAttribute;
using testing::GraphicsRowText;
using testing::RowText;
using testing::ProbeCommand;
using testing::ProbingHost;
using testing::ScriptedRun;

// Runs small programs under the two trap targets, ErrorTrap and PrinterBranch, and checks what the
// user sees and how the run ends. A script plays the user and the printer, and probes placed
// between its commands look at the screen while the program is still waiting. The programs are
// passed as plain functions without arguments, so the tests with several cases hand over the
// current one through a global pointer, set before the run.
const std::string kSorry = "Sorry, you must have EGA to run this program.";
const std::string kPressAnyKey = "Press any key to return to DOS...";

// Keeps the rows of the last picture, which the console no longer holds
// once the run is over.
class RecordingHost : public ProbingHost {
 public:
  using ProbingHost::ProbingHost;
  // Called while the console still exists, so the rows are copied here and not after the run.
  void ProgramEnded(int status, const Console& console) override {
    for (int row = 1; row <= console.rows(); ++row) final_rows.push_back(RowText(console, row));
    final_mode = console.mode();
    HeadlessHost::ProgramEnded(status, console);
  }
  std::vector<std::string> final_rows;
  // Starts as graphics, so the test's expectation of text mode also proves that ProgramEnded ran.
  ScreenMode final_mode = ScreenMode::kGraphics;
};

// What the title screen does first: arm the trap, then try the graphics mode.
void StartLikeTheTitleScreen() {
  // The trap has to be armed first: without an EGA it is the mode change that fails, and with no
  // trap that error would be fatal.
  SetErrorTrap(ErrorTrap);
  SetScreenMode(9);
  PrintText("the title screen");
}

TEST(NoEga, TwoLinesInLightGreyThenAnyKeyClearsAndEndsWithZero) {
  std::vector<ScriptCommand> script;
  // The probe stands before the key in the script, so it sees the message while the program waits.
  // The first line has 45 characters and 35 blanks after it, the second 33 and 47.
  script.push_back(ProbeCommand([](const Console& c) {
    EXPECT_EQ(c.mode(), ScreenMode::kText);
    EXPECT_EQ(c.rows(), 25);
    EXPECT_EQ(RowText(c, 1), kSorry + std::string(80 - kSorry.size(), ' '));
    EXPECT_EQ(RowText(c, 2), kPressAnyKey + std::string(80 - kPressAnyKey.size(), ' '));
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(c.screen.cell(1, column).attribute, 0x07) << column;
      EXPECT_EQ(c.screen.cell(2, column).attribute, 0x07) << column;
    }
    for (int row = 3; row <= 25; ++row) EXPECT_EQ(RowText(c, row), std::string(80, ' ')) << row;
    EXPECT_EQ(c.screen.cursor_row(), 3);
  }));
  // Any key string ends it, a function key too.
  for (ScriptCommand& command : ParseScript("key F1", "test")) script.push_back(command);
  RecordingHost host(script);
  const ProgramResult result = RunConsoleProgram(host, {.ega_present = false}, &StartLikeTheTitleScreen);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.fatal_message, "");
  EXPECT_EQ(host.final_mode, ScreenMode::kText);
  // The key clears the message too: all 25 rows are blank at the end.
  EXPECT_EQ(host.final_rows, std::vector<std::string>(25, std::string(80, ' ')));
}

// Set before each run; PrintOneLine takes no arguments and reads its target here.
const TrapTarget* g_target = nullptr;

// A 43-row graphics screen like the colour list's, one poll to let the
// script set the printer, then one printer statement and one more poll.
void PrintOneLine() {
  SetScreenMode(9);
  SetTextSize(80, 43);
  SetErrorTrap(*g_target);
  // Without this poll the statement below could print before the script has put the printer into
  // its failing state.
  PollKey();
  PrintText(kPrinter, "abc");
  // Keeps the program alive after the print until a key arrives: the script's "x", since Space was
  // used up by the recovery.
  while (PollKey().empty()) {
  }
}

TEST(PrinterRecovery, EveryPrinterErrorFromEitherTargetOffersARetry) {
  struct Case {
    const char* state;
    ErrorNumber error;
  };
  const Case cases[] = {{"timeout", ErrorNumber::kDeviceTimeout},
                        {"fault", ErrorNumber::kDeviceFault},
                        {"paper-out", ErrorNumber::kOutOfPaper},
                        {"io-error", ErrorNumber::kDeviceIoError}};
  for (const TrapTarget* target : {&ErrorTrap, &PrinterBranch}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(target->name) + " " + c.state);
      g_target = target;
      ScriptedRun run;
      // The printer fails, the probe looks at the prompt, the printer becomes ready, Space asks
      // for the retry, and "x" ends the program. Were Space to come before "printer ready", the
      // retry would meet the same fault.
      run.Script(std::string("printer ") + c.state + "\nwait 1")
          .Probe([&](const Console& console) {
            EXPECT_EQ(console.trap.error(), c.error);
            EXPECT_EQ(GraphicsRowText(console, 39, 26, 50), "THE PRINTER IS NOT READY!");
            EXPECT_EQ(GraphicsRowAttribute(console, 39), Attribute{14});
          })
          .Script("printer ready\nkey Space\nkey x");
      const ProgramResult result = run.Run(&PrintOneLine);
      EXPECT_EQ(result.status, 0);
      // The line arrives once and whole, so the retry neither lost nor doubled any of it.
      EXPECT_EQ(run.host().simulated_printer()->output(), "abc\r\n");
      // A single tone shows that the recovery was entered once, with no second error after the
      // retry.
      EXPECT_EQ(run.host().tones(), std::vector<Tone>(1, Tone{500, 5}));
    }
  }
}

void RaiseIllegalFunctionCall() { SetColors(Attribute{99}); }
// No error is being handled at this point, so asking for a retry is itself the error.
void RaiseResumeWithoutError() { RetryStatement(); }

struct FatalCase {
  const TrapTarget* target;
  void (*raise)();
  const char* message;
};
// Points into the test's local array, which outlives each run.
const FatalCase* g_fatal_case = nullptr;

void ArmAndRaise() {
  SetErrorTrap(*g_fatal_case->target);
  g_fatal_case->raise();
}

TEST(ErrorRecovery, ErrorsNoBranchHandlesEndTheProgramWithTheirMessage) {
  const FatalCase cases[] = {
      {&PrinterBranch, &RaiseIllegalFunctionCall, "Illegal function call"},
      {&ErrorTrap, &RaiseResumeWithoutError, "RESUME without error"},
      {&PrinterBranch, &RaiseResumeWithoutError, "RESUME without error"},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(std::string(c.target->name) + ": " + c.message);
    g_fatal_case = &c;
    ScriptedRun run;
    const ProgramResult result = run.Run(&ArmAndRaise);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.fatal_message, c.message);
    // The printer recovery sounds a tone, so silence shows that these errors did not end up in it.
    EXPECT_TRUE(run.host().tones().empty());
  }
}

}  // namespace
}  // namespace ega
