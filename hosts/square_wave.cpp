#include "hosts/square_wave.h"

#include <cmath>

namespace ega {

void SquareWave::Queue(const Tone& tone) {
  QueuedTone queued;
  queued.samples = std::llround(tone.DurationSeconds() * sample_rate_hz_);
  // Above half the sample rate a square wave cannot be played; it would
  // fold back to an unrelated audible pitch. Such tones, and frequency 0,
  // are rests of the same length.
  const bool playable = tone.frequency_hz > 0 && 2 * tone.frequency_hz < sample_rate_hz_;
  queued.frequency_hz = playable ? tone.frequency_hz : 0;
  queue_.push_back(queued);
}

void SquareWave::StartNextTone() {
  while (!queue_.empty() && queue_.front().samples <= 0) queue_.pop_front();
  if (queue_.empty()) return;
  // After silence or a rest a tone starts on a fresh cycle; after a tone it
  // goes on from where that one stands.
  const bool follows_tone = state_ != State::kSilent && current_.frequency_hz != 0;
  if (!follows_tone) phase_ = 0;
  current_ = queue_.front();
  queue_.pop_front();
  samples_left_ = current_.samples;
  state_ = State::kSounding;
}

bool SquareWave::AdvancePhase() {
  const bool was_high = 2 * phase_ < sample_rate_hz_;
  phase_ += current_.frequency_hz;
  const bool wrapped = phase_ >= sample_rate_hz_;
  if (wrapped) phase_ -= sample_rate_hz_;
  return wrapped || (was_high && 2 * phase_ >= sample_rate_hz_);
}

std::int16_t SquareWave::NextSample() {
  if (state_ == State::kSounding && samples_left_ == 0) {
    const bool audible = current_.frequency_hz != 0;
    state_ = audible && !at_half_cycle_edge_ ? State::kFinishingHalfCycle : State::kSilent;
  }
  if (state_ != State::kSounding) StartNextTone();
  if (state_ == State::kSilent) return 0;
  if (current_.frequency_hz == 0) {
    --samples_left_;
    return 0;
  }
  const std::int16_t sample = 2 * phase_ < sample_rate_hz_ ? amplitude_ : static_cast<std::int16_t>(-amplitude_);
  at_half_cycle_edge_ = AdvancePhase();
  if (state_ == State::kSounding) {
    --samples_left_;
  } else if (at_half_cycle_edge_) {
    state_ = State::kSilent;
  }
  return sample;
}

void SquareWave::Render(std::int16_t* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) samples[i] = NextSample();
}

}  // namespace ega
