/*
 * Paces frames by comparing a state with the one Presented last stored, so a due state stays due
 * until Presented is called.
 */
#include "hosts/frame_schedule.h"

namespace ega {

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
  // 0 means nothing is held back: the state is unchanged or already due.
  if (!Differs(state) || Due(state, now_seconds)) return 0.0;
  return last_seconds_ + period_seconds_;
}

}  // namespace ega
