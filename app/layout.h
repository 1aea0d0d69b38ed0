// Placing text on the 80-column line, and the key idiom of the paged screens.
#pragma once

#include <string_view>

namespace ega {

// The column at which a text of `length` stands centred: (80 - length) / 2
// rounded to the nearest integer, a half going to the even neighbour.
int CenterColumn(int length);

// The footer of the instructions and both tutorials, centred on row 25.
inline constexpr std::string_view kPagingFooter = "Press the space bar to continue, ESC to return to the main menu.";

enum class PageKey { kGoOn, kLeave };

// Polls until a key arrives: space goes on, ESC leaves, any other key
// (function and cursor keys too) sounds the error beep and polls again.
PageKey WaitForPageKey();

// The beep for a key the current screen does not take: 50 Hz for 2 ticks.
void ErrorBeep();

}  // namespace ega
