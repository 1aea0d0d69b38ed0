// Placing text on the 80-column line, and the key idiom of the paged screens.
#pragma once

#include <string_view>

namespace ega {

// The column at which a text of `length` stands centred: (80 - length) / 2
// rounded to the nearest integer, a half going to the even neighbour.
int CenterColumn(int length);

// A text's length as the screen's integer coordinates count it.
inline int TextLength(std::string_view text) { return static_cast<int>(text.size()); }

// Prints `text` centred on `row`, with a line end.
void PrintCentred(int row, std::string_view text);

// The footer of the instructions and both tutorials, centred on row 25.
inline constexpr std::string_view kPagingFooter = "Press the space bar to continue, ESC to return to the main menu.";

// The footer on row 25. Its line end scrolls rows 1 to 24 up by one; they
// are still blank when it is printed, so the scroll does not show.
void PrintFooter();

enum class PageKey { kGoOn, kLeave };

// Polls until a key arrives: space goes on, ESC leaves, any other key
// (function and cursor keys too) sounds the error beep and polls again.
PageKey WaitForPageKey();

// The beep for a key the current screen does not take: 50 Hz for 2 ticks.
void ErrorBeep();

}  // namespace ega
