// The text screen in a terminal: one terminal cell for each of the
// adapter's cells, its character as the Unicode character of its code page
// 437 glyph, in its foreground and background colour. A blinking cell in
// the phase that hides it shows its background alone, and the cursor is the
// terminal's own, put where the adapter draws it.
#pragma once

#include <cstdint>
#include <string>

#include "console/frame.h"
#include "hosts/terminal/cell_grid.h"
#include "hosts/terminal/grid_painter.h"
#include "hosts/terminal/picture_area.h"
#include "hosts/terminal/terminal_colors.h"

namespace ega {

// The character a terminal shows for code `code`: its glyph's character,
// and a space for the blank glyphs 0, 32 and 255.
char32_t TerminalCharacter(std::uint8_t code);

// The cell that shows the adapter's `cell` with `palette`.
TerminalCell TextCell(const Cell& cell, const std::array<Rgb, kAttributeCount>& palette, bool blink_visible);

// The whole terminal of `size` showing the text screen of `frame` in `area`.
CellGrid TextGrid(const Frame& frame, const TerminalSize& size, const CellRect& area);

// The terminal's cursor where the frame draws the adapter's.
TerminalCursor TextCursor(const FrameText& text, const CellRect& area);

// A terminal too small for the picture: blank, with one sentence in the
// middle asking for `columns` by `rows`.
CellGrid SizeNotice(const TerminalSize& size, int columns, int rows);

// The text screen of `frame` as lines to print into the terminal's normal
// screen after the program, as the adapter's display keeps its last screen:
// its rows down to the last that shows anything, in their colours, with
// the blanks on black left in the terminal's own colours.
std::string PrintedTextScreen(const Frame& frame, ColorDepth depth);

}  // namespace ega
