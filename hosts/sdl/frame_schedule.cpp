#include "hosts/sdl/frame_schedule.h"

#include <algorithm>
#include <cmath>

namespace ega {
namespace {

// Whether a wave of `hz` is in its first half at `seconds`.
bool FirstHalf(double seconds, double hz) { return std::fmod(seconds * hz, 1.0) < 0.5; }

// The next half-period boundary of a wave of `hz` after `seconds`.
double NextHalfBoundary(double seconds, double hz) { return (std::floor(seconds * hz * 2.0) + 1.0) / (hz * 2.0); }

}  // namespace

BlinkPhases BlinkPhasesAt(double now_seconds) {
  return {FirstHalf(now_seconds, kTextBlinkHz), FirstHalf(now_seconds, kCursorBlinkHz)};
}

double NextBlinkFlipSeconds(double now_seconds) {
  return std::min(NextHalfBoundary(now_seconds, kTextBlinkHz), NextHalfBoundary(now_seconds, kCursorBlinkHz));
}

bool FrameSchedule::Due(const FrameState& state, double now_seconds) const {
  return Differs(state) && (!presented_any_ || now_seconds >= last_seconds_ + period_seconds_);
}

void FrameSchedule::Presented(const FrameState& state, double now_seconds) {
  last_ = state;
  last_seconds_ = now_seconds;
  presented_any_ = true;
  repaint_ = false;
}

double FrameSchedule::HeldBackUntil(const FrameState& state, double now_seconds) const {
  if (!Differs(state) || Due(state, now_seconds)) return 0.0;
  return last_seconds_ + period_seconds_;
}

}  // namespace ega
