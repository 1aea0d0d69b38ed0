// A menu choice drawn as a key cap: the key's name on a coloured cap between
// two bright bars, a half-block shadow along the cap's left side and under
// it, and a label to the right.
#pragma once

#include <string_view>

namespace ega {

// With K and S the lengths of `keyText` and `separatorText`:
//
//   row      col: ▄ (shadow)   col+1: │   keyText   separatorText   │   label
//   row + 1  col to col+K+S+1: ▀ (shadow), one cell short of the closing bar
//
// The bars are in `capColour` + 8 on `capColour`, the key name and the
// separator in their own colours on the cap, the label in `capColour` on
// `background`, the shadow in `shadowColour` on `background`. An empty label
// is not printed at all. Leaves `shadowColour` on `background` and the cursor
// in column 1 of row `row` + 2.
void DrawKeyButton(int row, int col, int background, int capColour, int shadowColour, int keyColour,
                   int separatorColour, std::string_view keyText, std::string_view separatorText,
                   std::string_view label);

}  // namespace ega
