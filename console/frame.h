// Turning the console's state into a picture. The palette is looked up here
// and only here: drawing stores attributes, a frame resolves them to the
// RGB of that moment, and a host packs those into its own pixels.
#pragma once

#include <array>
#include <cstdint>

#include "console/text_screen.h"
#include "console/types.h"

namespace ega {

class Console;

// The character grid behind a frame, for a host that shows characters
// rather than pixels (a terminal, a screen reader's copy of the screen).
struct FrameText {
  static constexpr int kMaxRows = 43;

  ScreenMode mode = ScreenMode::kText;
  int rows = 25;
  // Row by row, kColumns to a row, the first `rows` rows in use. In the
  // graphics mode each cell holds the character last printed there with its
  // foreground attribute; drawing may have covered it since, and a cell
  // never printed holds a space.
  std::array<Cell, kColumns * kMaxRows> cells{};
  // Blinking cells show their glyph in this frame.
  bool blink_visible = true;
  // The text cursor as drawn in this frame: shown only in the text mode,
  // when visible and asked for; column 1 to 80 (a pending wrap shows in 80).
  bool cursor_shown = false;
  int cursor_row = 1;
  int cursor_column = 1;
  CursorShape cursor_shape;

  const Cell& cell(int row, int column) const { return cells[(row - 1) * kColumns + (column - 1)]; }
  bool operator==(const FrameText&) const = default;
};

// A 640x350 picture: the attribute each pixel shows, and the RGB of the 16
// attributes at the moment the frame was made; and the text grid it shows.
struct Frame {
  std::array<std::uint8_t, kPixelWidth * kPixelHeight> attributes{};
  std::array<Rgb, kAttributeCount> palette{};
  FrameText text;

  Rgb rgb(int x, int y) const { return palette[attributes[y * kPixelWidth + x]]; }
};

struct FrameOptions {
  // Blinking text cells in the phase that shows their glyph.
  bool blink_visible = true;
  // The text cursor drawn over its scan lines, when it is visible.
  bool draw_cursor = false;
};

void RenderFrame(const Console& console, const FrameOptions& options, Frame& frame);

// The frame a snapshot shows: blinking cells in their visible phase, no cursor.
Frame SnapshotFrame(const Console& console);

}  // namespace ega
