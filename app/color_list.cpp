// The colour list behind F3: the 64 colour numbers with their names in two
// columns on one 43-row graphics screen, and, on space, the same list on the
// printer.
#include <string>

#include "app/color_names.h"
#include "app/default_attributes.h"
#include "app/error_recovery.h"
#include "app/layout.h"
#include "app/screens.h"
#include "console/console.h"
#include "toolkit/glyphs.h"

namespace ega {
namespace {

constexpr int kListRows = 32;
// The bars above and below the list, in Bright Red.
constexpr Attribute kBar{4};
constexpr ColorNumber kBarColor{36};
// The whole screen's background: Dark Blue.
constexpr ColorNumber kListBackground{8};

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// The screen and the printer receive the same statements; `to` is empty for
// the screen and kPrinter for the printer.
template <class... To>
void PrintListRow(int k, To... to) {
  PrintText(to..., Blanks(10), Ending::kNone);
  PrintUsing(to..., "## = &", {k, ColorNames[k]}, Ending::kNone);
  PrintText(to..., Blanks(10), Ending::kNone);
  PrintUsing(to..., "## = &", {k + 32, ColorNames[k + 32]});
}

template <class... To>
void PrintListRows(To... to) {
  for (int k = 0; k < kListRows; ++k) PrintListRow(k, to...);
}

void PrintBar() {
  SetColors(kBar);
  PrintText(Repeat(kFullBlock, kColumns));
}

void ShowList() {
  SetScreenMode(9);
  SetTextSize(80, 43);
  SetPaletteEntry(kBar, kBarColor);
  SetColors({}, kListBackground);
  ClearScreen();
  PrintBar();
  SetColors(kWhite);
  PrintText("");
  PrintText(Blanks(CenterColumn(10) - 3) + "EGA Colors" + Blanks(36));
  PrintText("");
  PrintText("");
  PrintListRows();
  Locate(39, CenterColumn(20) - 2);
  PrintText("Prepare the printer!");
  Locate(40, CenterColumn(41) - 2);
  PrintText("Press <SPACE> to print <ESC> to cancel...");
  PrintBar();
}

// A printer statement that fails lands in the trap's printer branch, which
// retries it or gives up for the main menu.
void SendListToPrinter() {
  SetErrorTrap(PrinterBranch);
  PrintText(kPrinter, Blanks(CenterColumn(10) - 3) + "EGA Colors");
  PrintText(kPrinter, "");
  PrintText(kPrinter, "");
  PrintListRows(kPrinter);
}

void BackToTextMode() {
  SetScreenMode(0);
  SetTextSize(80, 25);
}

}  // namespace

void PrintColorList() {
  ShowList();
  if (WaitForPageKey() == PageKey::kGoOn) SendListToPrinter();
  BackToTextMode();
}

}  // namespace ega
