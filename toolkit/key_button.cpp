#include "toolkit/key_button.h"

#include <string>

#include "console/console.h"
#include "toolkit/glyphs.h"

namespace ega {

void DrawKeyButton(int row, int col, const KeyButtonColors& colors, std::string_view keyText,
                   std::string_view separatorText, std::string_view label) {
  const Attribute barColor{colors.cap.value + 8};
  const std::string bar(1, static_cast<char>(kSingleVertical));

  Locate(row, col);
  SetColors(colors.shadow, colors.background);
  PrintText(std::string(1, static_cast<char>(kLowerHalfBlock)), Ending::kNone);
  SetColors(barColor, colors.cap);
  PrintText(bar, Ending::kNone);
  SetColors(colors.key);
  PrintText(keyText, Ending::kNone);
  if (!separatorText.empty()) {
    SetColors(colors.separator);
    PrintText(separatorText, Ending::kNone);
  }
  SetColors(barColor);
  PrintText(bar, Ending::kNone);
  if (!label.empty()) {
    SetColors(colors.cap, colors.background);
    PrintText(label);
  }

  // The shadow row starts under the half block left of the cap and stops
  // one cell short of the closing bar.
  const int capInside = static_cast<int>(keyText.size() + separatorText.size());
  Locate(row + 1, col);
  SetColors(colors.shadow, colors.background);
  PrintText(Repeat(kUpperHalfBlock, capInside + 2));
}

}  // namespace ega
