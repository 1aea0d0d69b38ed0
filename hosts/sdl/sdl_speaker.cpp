#include "hosts/sdl/sdl_speaker.h"

#include "hosts/sdl/quiet_stderr.h"

namespace ega {
namespace {

constexpr int kSampleRateHz = 48000;
constexpr Uint16 kBufferSamples = 1024;
// A quarter of full scale: clearly audible, never harsh.
constexpr std::int16_t kAmplitude = 8192;

}  // namespace

SdlSpeaker::SdlSpeaker(bool muted) {
  if (muted) return;
  // The sound libraries report a missing device on standard error.
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  audio_initialised_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRateHz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = &SdlSpeaker::FillBuffer;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    // Silent from now on; the sound system's threads need not run.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_initialised_ = false;
    return;
  }
  buffer_samples_ = obtained.samples;
  {
    const std::lock_guard lock(mutex_);
    wave_.emplace(obtained.freq, kAmplitude);
  }
  SDL_PauseAudioDevice(device_, 0);
}

SdlSpeaker::~SdlSpeaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audio_initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::Play(const Tone& tone) {
  const std::lock_guard lock(mutex_);
  if (wave_) wave_->Queue(tone);
}

void SDLCALL SdlSpeaker::FillBuffer(void* speaker, Uint8* stream, int length_bytes) {
  auto& self = *static_cast<SdlSpeaker*>(speaker);
  const std::lock_guard lock(self.mutex_);
  if (!self.wave_) {
    SDL_memset(stream, 0, static_cast<std::size_t>(length_bytes));
    return;
  }
  self.wave_->Render(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length_bytes) / sizeof(std::int16_t));
}

}  // namespace ega
