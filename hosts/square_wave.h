// The speaker as samples: queued tones played one after the other as square
// waves, with silence when none is queued. It knows nothing of audio
// devices, so that what the speaker plays can be checked sample by sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "console/types.h"

namespace ega {

class SquareWave {
 public:
  SquareWave(int sample_rate_hz, std::int16_t amplitude) : sample_rate_hz_(sample_rate_hz), amplitude_(amplitude) {}

  // Plays `tone` right after the tones already queued.
  void Queue(const Tone& tone);

  // The next `count` samples.
  void Render(std::int16_t* samples, std::size_t count);

  // Nothing sounding and nothing queued.
  bool idle() const { return state_ == State::kSilent && queue_.empty(); }

 private:
  struct QueuedTone {
    int frequency_hz = 0;  // 0 for a rest
    std::int64_t samples = 0;
  };

  enum class State {
    kSilent,
    kSounding,  // the current tone has samples_left_ to go
    // The tone's time is up with nothing queued after it: it sounds on to
    // the end of its current half-cycle, so that it ends on a whole
    // half-wave and not on a short pulse that would click.
    kFinishingHalfCycle,
  };

  // Starts the next queued tone, if there is one.
  void StartNextTone();
  std::int16_t NextSample();
  // Advances the wave by one sample; true when that crossed a half-cycle.
  bool AdvancePhase();

  int sample_rate_hz_;
  std::int16_t amplitude_;
  std::deque<QueuedTone> queue_;
  State state_ = State::kSilent;
  QueuedTone current_;
  std::int64_t samples_left_ = 0;
  // Where the wave stands in its cycle, in 1/sample_rate_hz_ of a cycle:
  // high in the first half, low in the second. Whole numbers keep every
  // half-wave exactly as long as the pitch gives. A tone that follows
  // another goes on from the same point, so the change of pitch makes no
  // extra edge.
  std::int64_t phase_ = 0;
  // The last sample ended a half-cycle.
  bool at_half_cycle_edge_ = false;
};

}  // namespace ega
