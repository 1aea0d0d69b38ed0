#include "app/error_recovery.h"

#include <algorithm>
#include <array>

#include "app/default_attributes.h"
#include "app/layout.h"
#include "console/console.h"

namespace ega {
namespace {

// Every error a printer statement can raise. A port that the operating
// system reports as busy or gone arrives as 24, anything unexpected as 57;
// they are offered the same retry as a fault or paper out, so that no
// printer problem ends the program.
constexpr std::array kPrinterErrors = {ErrorNumber::kDeviceTimeout, ErrorNumber::kDeviceFault,
                                       ErrorNumber::kOutOfPaper, ErrorNumber::kDeviceIoError};

bool IsPrinterError(ErrorNumber number) {
  return std::find(kPrinterErrors.begin(), kPrinterErrors.end(), number) != kPrinterErrors.end();
}

[[noreturn]] void TellNoEgaAndEnd() {
  ClearScreen();
  SetTextSize(80, 25);
  SetScreenMode(0);
  SetColors(kGray, kBlack);
  PrintText("Sorry, you must have EGA to run this program.");
  PrintText("Press any key to return to DOS...");
  while (PollKey().empty()) {
  }
  ClearScreen();
  EndProgram();
}

// The user fixes the printer and retries, or gives up and goes back to the
// menu in the 80x25 text mode.
[[noreturn]] void HandlePrinterNotReady() {
  Sound(500, 5);
  Locate(39, CenterColumn(25) - 2);
  SetColors(kYellow);
  PrintText("THE PRINTER IS NOT READY!");
  if (WaitForPageKey() == PageKey::kGoOn) RetryStatement();
  SetScreenMode(0);
  SetTextSize(80, 25);
  ResumeAt(ResumePoint::kMainMenu);
}

[[noreturn]] void HandlePrinterErrors() {
  if (IsPrinterError(CurrentErrorNumber())) HandlePrinterNotReady();
  FailWithCurrentError();
}

void HandleAnyError() {
  if (CurrentErrorNumber() == ErrorNumber::kIllegalFunctionCall) TellNoEgaAndEnd();
  HandlePrinterErrors();
}

}  // namespace

const TrapTarget ErrorTrap{"general", &HandleAnyError};
const TrapTarget PrinterBranch{"printer", &HandlePrinterErrors};

}  // namespace ega
