// The PC speaker on the host's sound device: tones play in the background,
// one right after the other, on SDL's audio thread. Without a sound device,
// or muted, the speaker is silent; the program's timing does not depend on
// it, since the console keeps the tone schedule on the host's clock.
#pragma once

#include <SDL.h>

#include <mutex>
#include <optional>

#include "console/types.h"
#include "hosts/sdl/square_wave.h"

namespace ega {

class SdlSpeaker {
 public:
  // Opens the default sound device, or stays silent when there is none.
  // A muted speaker opens no device at all.
  explicit SdlSpeaker(bool muted = false);
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // Plays `tone` right after the tones already sounding.
  void Play(const Tone& tone);

  bool silent() const { return device_ == 0; }
  // Samples the device asks for at a time, 0 when silent.
  int buffer_samples() const { return buffer_samples_; }

 private:
  static void SDLCALL FillBuffer(void* speaker, Uint8* stream, int length_bytes);

  bool audio_initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  int buffer_samples_ = 0;
  std::mutex mutex_;                // guards wave_, shared with the audio thread
  std::optional<SquareWave> wave_;  // set once the device is open
};

}  // namespace ega
