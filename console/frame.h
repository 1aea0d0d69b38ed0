// Turning the console's state into a picture. The palette is looked up here
// and only here: drawing stores attributes, a frame resolves them.
#pragma once

#include <array>
#include <cstdint>

#include "console/types.h"

namespace ega {

class Console;

// A 640x350 picture: the attribute each pixel shows, and the RGB of the 16
// attributes at the moment the frame was made.
struct Frame {
  std::array<std::uint8_t, kPixelWidth * kPixelHeight> attributes{};
  std::array<Rgb, kAttributeCount> palette{};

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

// The frame as 0x00RRGGBB pixels, row by row (640 * 350 of them).
void FrameToXrgb(const Frame& frame, std::uint32_t* pixels);

}  // namespace ega
