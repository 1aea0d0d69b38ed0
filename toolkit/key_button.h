// A menu choice drawn as a key cap: the key's name on a coloured cap between
// two bright bars, a half-block shadow along the cap's left side and under
// it, and a label to the right.
#pragma once

#include <string_view>

#include "console/types.h"

namespace ega {

// The attributes of a key button, drawn in the text mode (the cap is a
// background as well as a foreground).
struct KeyButtonColors {
  Attribute background;  // around the button: behind the shadow and the label
  Attribute cap;         // the cap, and the label; the bars are 8 brighter
  Attribute shadow;
  Attribute key;         // the key's name on the cap
  Attribute separator;   // the text after the key's name, on the cap
};

// With K and S the lengths of `keyText` and `separatorText`:
//
//   row      col: ▄ (shadow)   col+1: │   keyText   separatorText   │   label
//   row + 1  col to col+K+S+1: ▀ (shadow), one cell short of the closing bar
//
// The bars are in the cap's attribute + 8 on the cap, the key name and the
// separator in their own attributes on the cap, the label in the cap's
// attribute on the background, the shadow on the background. An empty label
// is not printed at all. Leaves the shadow on the background and the cursor
// in column 1 of row `row` + 2.
void DrawKeyButton(int row, int col, const KeyButtonColors& colors, std::string_view keyText,
                   std::string_view separatorText, std::string_view label);

}  // namespace ega
