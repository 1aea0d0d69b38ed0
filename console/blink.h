// The adapter's blinking: blinking text cells and the text cursor flip
// between shown and hidden on the display's own clock, so that a host which
// presents the picture knows which phase to show and when it flips next.
#pragma once

#include <cstdint>

#include "console/frame.h"

namespace ega {

class Console;

// The adapter blinks text once every 32 frames of its 60 Hz display and the
// cursor twice as fast; each blink is half on, half off.
inline constexpr double kTextBlinkHz = 60.0 / 32.0;
inline constexpr double kCursorBlinkHz = 60.0 / 16.0;

struct BlinkPhases {
  bool text_visible = true;  // blinking cells show their glyph
  bool cursor_shown = true;  // the text cursor is drawn
  bool operator==(const BlinkPhases&) const = default;
};

BlinkPhases BlinkPhasesAt(double now_seconds);

// The first moment after `now_seconds` at which a blink phase flips.
double NextBlinkFlipSeconds(double now_seconds);

// The frame of a picture in `phases`.
inline FrameOptions FrameOptionsFor(const BlinkPhases& phases) {
  return FrameOptions{.blink_visible = phases.text_visible, .draw_cursor = phases.cursor_shown};
}

// What blinks in a picture: only the text mode blinks; there, the cells
// whose attribute byte has its blink bit, and the cursor while it is shown.
struct BlinkingParts {
  bool cells = false;
  bool cursor = false;
  bool any() const { return cells || cursor; }
};

BlinkingParts WhatBlinks(const Console& console);

// The blink phases a frame of the console depends on, asked at every
// waiting point: remembers what blinks until the picture changes, so that
// the cells are scanned only after a change.
class BlinkWatch {
 public:
  // The phases at `now_seconds` of the parts that blink; a part that does
  // not blink is always in its shown phase, so that its flips do not count
  // as a change of the picture.
  BlinkPhases RelevantPhases(const Console& console, double now_seconds);
  // What blinks, as of the picture last asked about.
  BlinkingParts parts(const Console& console);

 private:
  BlinkingParts parts_;
  std::uint64_t revision_ = 0;
  bool scanned_ = false;
};

}  // namespace ega
