// When a host shows a new frame. A frame is presented only when what it
// shows would differ from the last one: the console's picture changed, a
// blink phase flipped, or the host's screen needs painting again; and never faster
// than the monitor's refresh rate.
#pragma once

#include <cstdint>

#include "console/blink.h"

namespace ega {

// The refresh rate frames are paced by where the screen tells none: a
// display that reports no rate, a browser's page (browsers draw at this).
inline constexpr double kUsualRefreshHz = 60.0;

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
  // The screen must be painted again whatever the console shows.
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
