// The error model: a failed statement hands its error to the armed trap,
// which retries it, resumes elsewhere or ends the program; the printer
// channel's errors and what a retry sends again.
#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/test_support.h"

namespace ega {
namespace {

using testing::ConsoleFixture;

// Makes console statements fail on purpose and checks what the armed trap does with the error,
// what reaches the simulated printer, and how a program's end leaves the display. The handlers are
// plain functions without arguments, so they reach the printer through the current console and
// leave the error numbers they saw in a shared list. The trap tests build a ConsoleFixture before
// their first statement, because the statements act on the current console; the tests at the end
// go through RunConsoleProgram instead. The cast to HeadlessHost holds as long as the current
// console runs on such a host.
HeadlessHost& Headless() { return static_cast<HeadlessHost&>(CurrentConsole().host()); }
const std::string& Printed() { return Headless().simulated_printer()->output(); }

std::vector<ErrorNumber> g_trapped;

// Records the error, makes the printer ready and retries.
void RetryWhenReady() {
  g_trapped.push_back(CurrentErrorNumber());
  // Has to come before the retry, or the repeated statement would meet the same printer state
  // again.
  Headless().simulated_printer()->Set(PrinterPort::Status::kReady);
  RetryStatement();
}
const TrapTarget kRetryTarget{"retry", &RetryWhenReady};

// Raises another error while handling one.
void FailAgain() { Sound(50, -1); }
// Its handler fails with a Sound statement of negative length, so a second error comes up before
// the first is settled.
const TrapTarget kFailAgainTarget{"fail-again", &FailAgain};

// Returns without a retry or a resume, which leaves the error undecided.
void Undecided() {}
const TrapTarget kUndecidedTarget{"undecided", &Undecided};

// ResumeAt leaves by throwing ResumeRequest, so nothing after it in a handler would run.
void ResumeAtMenu() { ResumeAt(ResumePoint::kMainMenu); }
const TrapTarget kResumeTarget{"resume", &ResumeAtMenu};

void RecordAndResume() {
  g_trapped.push_back(CurrentErrorNumber());
  ResumeAtMenu();
}

class ErrorTrapTest : public ::testing::Test {
 protected:
  // The list is global and would otherwise carry numbers over from one test to the next.
  void SetUp() override { g_trapped.clear(); }
};

TEST_F(ErrorTrapTest, PrinterErrorsMapToTheirNumbers) {
  using Status = PrinterPort::Status;
  struct Case {
    Status state;
    ErrorNumber expected;
  };
  const Case cases[] = {{Status::kNotReady, ErrorNumber::kDeviceTimeout},
                        {Status::kWriteFault, ErrorNumber::kDeviceFault},
                        {Status::kOutOfPaper, ErrorNumber::kOutOfPaper},
                        {Status::kOtherFailure, ErrorNumber::kDeviceIoError}};
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, so the loop has to clear the list for each case itself.
    g_trapped.clear();
    ConsoleFixture fixture;
    fixture.host().simulated_printer()->Set(c.state);
    SetErrorTrap(kRetryTarget);
    PrintText(kPrinter, "abc");
    EXPECT_EQ(g_trapped, std::vector<ErrorNumber>{c.expected}) << static_cast<int>(c.expected);
    EXPECT_EQ(Printed(), "abc\r\n");
  }
}

TEST_F(ErrorTrapTest, ARetrySendsTheWholeFailedStatementOnce) {
  ConsoleFixture fixture;
  // The printer takes 15 more characters and then runs out of paper. The 10 blanks and " 5 = " use
  // them up, so the error comes in the middle of the PrintUsing statement, at the colour's name.
  fixture.host().simulated_printer()->Set(PrinterPort::Status::kOutOfPaper, 15);
  SetErrorTrap(kRetryTarget);
  PrintText(kPrinter, std::string(10, ' '), Ending::kNone);
  PrintUsing(kPrinter, "## = &", {5, "Magenta            "}, Ending::kNone);
  PrintText(kPrinter, "!");
  EXPECT_EQ(g_trapped.size(), 1u);
  // The retry repeats the failed statement from its start, so " 5 = " is on paper twice. The 10
  // blanks belong to a statement that had finished and are not sent again.
  EXPECT_EQ(Printed(), std::string(10, ' ') + " 5 = " + " 5 = Magenta            !\r\n");
  EXPECT_FALSE(fixture.console().trap.handling());
  EXPECT_EQ(CurrentErrorNumber(), ErrorNumber::kNone);
}

// The trap keeps its own copy of the target: a target changed after it was
// armed, and gone before the error, still takes the error as it was armed.
TEST_F(ErrorTrapTest, TheTrapKeepsItsOwnCopyOfTheTarget) {
  ConsoleFixture fixture;
  {
    TrapTarget target{"armed", &RecordAndResume};
    SetErrorTrap(target);
    // Undecided would leave the error fatal, so the ResumeRequest below can come from the first
    // handler alone. The block then ends the target's life before the error is raised.
    target = TrapTarget{"changed", &Undecided};
  }
  EXPECT_THROW(SetScreenMode(3), ResumeRequest);
  EXPECT_EQ(g_trapped, std::vector<ErrorNumber>{ErrorNumber::kIllegalFunctionCall});
  ASSERT_NE(fixture.console().trap.target(), nullptr);
  EXPECT_STREQ(fixture.console().trap.target()->name, "armed");
}

TEST_F(ErrorTrapTest, StatementsWithoutLineEndsJoinOnePrintedLine) {
  ConsoleFixture fixture;
  PrintText(kPrinter, "a", Ending::kNone);
  PrintText(kPrinter, "b", Ending::kNone);
  // The field "##" is two wide, so 7 prints as a blank and the digit.
  PrintUsing(kPrinter, "##", {7}, Ending::kNone);
  PrintText(kPrinter, "c");
  EXPECT_EQ(Printed(), "ab 7c\r\n");
}

TEST_F(ErrorTrapTest, ThePrinterAppliesTheItemFitsRuleOnItsOwnColumn) {
  ConsoleFixture fixture;
  PrintText(kPrinter, std::string(75, '-'), Ending::kNone);
  // At column 75, ten more characters would reach 85, past the 80 of a line, so a line end goes
  // out first. The 70 that follow fill the new line to exactly 80 and still fit.
  PrintText(kPrinter, "0123456789", Ending::kNone);
  PrintText(kPrinter, std::string(70, '='));
  // A full line of 80 from the first column gets its own line end and no extra one.
  PrintText(kPrinter, std::string(80, '#'));
  EXPECT_EQ(Printed(), std::string(75, '-') + "\r\n0123456789" + std::string(70, '=') + "\r\n" +
                           std::string(80, '#') + "\r\n");
}

TEST_F(ErrorTrapTest, AnErrorWithNoTrapArmedIsFatal) {
  ConsoleFixture fixture;
  fixture.host().simulated_printer()->Set(PrinterPort::Status::kWriteFault);
  try {
    PrintText(kPrinter, "x");
    // Reached if the statement returns normally, which would mean that the error was lost.
    FAIL();
  } catch (const FatalConsoleError& error) {
    EXPECT_EQ(error.number(), ErrorNumber::kDeviceFault);
    EXPECT_STREQ(error.what(), "Device fault");
  }
}

TEST_F(ErrorTrapTest, AnErrorWhileHandlingIsFatal) {
  ConsoleFixture fixture;
  SetErrorTrap(kFailAgainTarget);
  try {
    SetScreenMode(3);
    FAIL();
  } catch (const FatalConsoleError& error) {
    EXPECT_EQ(error.number(), ErrorNumber::kIllegalFunctionCall);
  }
  // A fatal error does not end the handling, unlike a retry or a resume.
  EXPECT_TRUE(fixture.console().trap.handling());
}

TEST_F(ErrorTrapTest, AHandlerThatDecidesNothingLeavesTheErrorFatal) {
  ConsoleFixture fixture;
  SetErrorTrap(kUndecidedTarget);
  EXPECT_THROW(SetScreenMode(3), FatalConsoleError);
}

TEST_F(ErrorTrapTest, ResumeAtAbandonsTheStatementAndEndsHandling) {
  ConsoleFixture fixture;
  SetErrorTrap(kResumeTarget);
  EXPECT_THROW(SetScreenMode(3), ResumeRequest);
  EXPECT_FALSE(fixture.console().trap.handling());
  // The target stays armed after the resume, so a later error would go to it again.
  ASSERT_NE(fixture.console().trap.target(), nullptr);
  EXPECT_EQ(*fixture.console().trap.target(), kResumeTarget);
}

TEST_F(ErrorTrapTest, RetryOrResumeOutsideHandlingIsAnErrorOfItsOwn) {
  ConsoleFixture fixture;
  try {
    RetryStatement();
    FAIL();
  } catch (const FatalConsoleError& error) {
    EXPECT_EQ(error.number(), ErrorNumber::kResumeWithoutError);
  }
  // The second call shows that the failed retry before it did not count as an error being handled.
  EXPECT_THROW(ResumeAt(ResumePoint::kMainMenu), FatalConsoleError);
}

void PrintThenEnd() {
  PrintText("still here");
  EndProgram();
}

// Leaves mode, size and text all different from the start, so the test can see each of them put
// back.
void GraphicsThenEnd() {
  SetScreenMode(9);
  SetTextSize(80, 43);
  PrintText("gone");
  EndProgram();
}

// Records how the program left the display.
struct EndCapture : HeadlessHost {
  EndCapture() : HeadlessHost(std::vector<ScriptCommand>{}) {}
  ScreenMode mode = ScreenMode::kGraphics;
  int rows = 0;
  std::string first_row;
  void ProgramEnded(int, const Console& console) override {
    mode = console.mode();
    rows = console.rows();
    // Columns 1 to 10 are just wide enough for "still here".
    first_row = testing::RowText(console, 1, 1, 10);
  }
};

TEST(EndProgram, KeepsTheLastPictureInTheStartingMode) {
  EndCapture host;
  EXPECT_EQ(RunConsoleProgram(host, {}, &PrintThenEnd).status, 0);
  EXPECT_EQ(host.first_row, "still here");
}

TEST(EndProgram, RestoresAndClearsTheStartingModeAndSize) {
  EndCapture host;
  EXPECT_EQ(RunConsoleProgram(host, {}, &GraphicsThenEnd).status, 0);
  EXPECT_EQ(host.mode, ScreenMode::kText);
  EXPECT_EQ(host.rows, 25);
  // "gone" was printed before the end, so blanks here mean that the screen was cleared.
  EXPECT_EQ(host.first_row, std::string(10, ' '));
}

void FatalProgram() { SetScreenMode(2); }

// RunConsoleProgram does not let the fatal error escape as an exception; it comes back as a status
// and a message.
TEST(RunConsoleProgram, AFatalErrorEndsWithStatusOneAndTheMessage) {
  HeadlessHost host;
  const ProgramResult result = RunConsoleProgram(host, {}, &FatalProgram);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.fatal_message, "Illegal function call");
}

}  // namespace
}  // namespace ega
