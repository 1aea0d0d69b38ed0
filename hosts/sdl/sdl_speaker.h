// The PC speaker on the host's sound device: tones play in the background,
// one right after the other, on SDL's audio thread. The device is open only
// while tones sound: it opens at the first tone and closes once every tone
// has been played out and a moment has passed without another, so that a
// program waiting in its menu has no audio thread waking to play silence.
// Without a sound device, or muted, the speaker is silent; the program's
// timing does not depend on it, since the console keeps the tone schedule on
// the host's clock.
#pragma once

#include <SDL.h>

#include <limits>
#include <mutex>
#include <optional>

#include "console/expected.h"
#include "console/types.h"
#include "hosts/square_wave.h"

namespace ega {

class SdlSpeaker {
 public:
  // Opens nothing yet. A muted speaker never opens a device.
  explicit SdlSpeaker(bool muted = false) : unavailable_(muted) {}
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // Plays `tone` right after the tones already sounding, opening the
  // device if it is closed; `now_seconds` is the host's clock.
  void Play(const Tone& tone, double now_seconds);
  // At the host's waiting points: closes the device once its tones have
  // been played out.
  void Tick(double now_seconds);
  // When Tick next has something to do; infinity while the device is closed.
  double NextDeadline() const { return device_ != 0 ? check_at_seconds_ : kNever; }

  bool open() const { return device_ != 0; }

 private:
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  static void SDLCALL FillBuffer(void* speaker, Uint8* stream, int length_bytes);
  // Opens the default device; fails, and is silent from then on, when there
  // is none.
  Expected<void> Open();
  void Close();

  bool audio_initialised_ = false;
  bool unavailable_ = false;  // no device could be opened: the speaker stays silent
  SDL_AudioDeviceID device_ = 0;
  double buffer_seconds_ = 0.0;     // how long one buffer of the device plays
  double sounding_until_ = 0.0;     // when the tones played so far end, on the host's clock
  double check_at_seconds_ = kNever;  // when to see whether they have been played out
  std::mutex mutex_;                // guards wave_, shared with the audio thread
  std::optional<SquareWave> wave_;  // while the device is open
};

}  // namespace ega
