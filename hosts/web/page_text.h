// The screen as text, for the page's copy of it that screen readers read:
// what the grid of a frame holds, row by row, in Unicode. In the graphics
// modes the grid holds what the program printed, so the copy has the
// printed text and none of the drawing.
#pragma once

#include <string>

#include "console/frame.h"

namespace ega {

// The frame's rows as UTF-8, one line each (joined by "\n", all `rows` of
// them), with the blanks at each row's end dropped. Characters show as
// their glyphs do, blinking ones whatever their phase, so that blinking
// changes nothing here; code page 437's blanks (0, 255) are spaces.
std::string ScreenText(const FrameText& text);

// Whether two frames give the same ScreenText: the same rows holding the
// same characters, whatever their colours, blinking and the cursor. Cheaper
// than making the text, for a host that sees many frames whose text is
// unchanged (a blinking page, the title's colours).
bool SameScreenText(const FrameText& a, const FrameText& b);

}  // namespace ega
