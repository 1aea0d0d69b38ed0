// When the window shows a new frame. A frame is presented only when what it
// shows would differ from the last one: the console's picture changed, a
// blink phase flipped, or the window needs painting again; and never faster
// than the monitor's refresh rate.
#pragma once

#include <cstdint>

namespace ega {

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

// What a frame shows, as far as deciding whether to present it goes.
struct FrameState {
  std::uint64_t revision = 0;  // the console's revision
  BlinkPhases phases;          // only the phases the picture depends on
  bool operator==(const FrameState&) const = default;
};

class FrameSchedule {
 public:
  explicit FrameSchedule(double refresh_hz) : period_seconds_(1.0 / refresh_hz) {}

  // A frame showing `state` is worth presenting at `now_seconds`.
  bool Due(const FrameState& state, double now_seconds) const;
  // A frame showing `state` was presented at `now_seconds`.
  void Presented(const FrameState& state, double now_seconds);
  // The window must be painted again whatever the console shows.
  void RequestRepaint() { repaint_ = true; }
  bool repaint_requested() const { return repaint_; }
  // A frame showing `state` differs from the last one but waits for the
  // refresh period: the moment it may be presented; otherwise 0.
  double HeldBackUntil(const FrameState& state, double now_seconds) const;

 private:
  bool Differs(const FrameState& state) const { return repaint_ || !presented_any_ || state != last_; }

  double period_seconds_;
  FrameState last_;
  double last_seconds_ = 0.0;
  bool presented_any_ = false;
  bool repaint_ = false;
};

}  // namespace ega
