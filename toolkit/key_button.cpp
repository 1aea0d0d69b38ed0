#include "toolkit/key_button.h"

#include <string>

#include "console/console.h"
#include "toolkit/glyphs.h"

namespace ega {

void DrawKeyButton(int row, int col, int background, int capColour, int shadowColour, int keyColour,
                   int separatorColour, std::string_view keyText, std::string_view separatorText,
                   std::string_view label) {
  const int barColour = capColour + 8;
  const std::string bar(1, static_cast<char>(kSingleVertical));

  Locate(row, col);
  SetColors(shadowColour, background);
  PrintText(std::string(1, static_cast<char>(kLowerHalfBlock)), Ending::kNone);
  SetColors(barColour, capColour);
  PrintText(bar, Ending::kNone);
  SetColors(keyColour);
  PrintText(keyText, Ending::kNone);
  if (!separatorText.empty()) {
    SetColors(separatorColour);
    PrintText(separatorText, Ending::kNone);
  }
  SetColors(barColour);
  PrintText(bar, Ending::kNone);
  if (!label.empty()) {
    SetColors(capColour, background);
    PrintText(label);
  }

  // The shadow row starts under the half block left of the cap and stops
  // one cell short of the closing bar.
  const int capInside = static_cast<int>(keyText.size() + separatorText.size());
  Locate(row + 1, col);
  SetColors(shadowColour, background);
  PrintText(Repeat(kUpperHalfBlock, capInside + 2));
}

}  // namespace ega
