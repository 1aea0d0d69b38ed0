#include "hosts/sdl/sdl_speaker.h"

#include <algorithm>

#include "hosts/posix/quiet_stderr.h"

namespace ega {
namespace {

constexpr int kSampleRateHz = 48000;
constexpr Uint16 kBufferSamples = 1024;
// A quarter of full scale: clearly audible, never harsh.
constexpr std::int16_t kAmplitude = 8192;
// How long the device stays open after its last tone, so that tones in
// quick succession (a key refused again and again) share one opening.
constexpr double kLingerSeconds = 1.0;

}  // namespace

SdlSpeaker::~SdlSpeaker() {
  Close();
  if (audio_initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Expected<void> SdlSpeaker::Open() {
  // The sound libraries report a missing device on standard error.
  const QuietStderr quiet;
  if (!audio_initialised_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      unavailable_ = true;
      return Failure{std::string("no sound: ") + SDL_GetError()};
    }
    audio_initialised_ = true;
  }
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
    Failure failure{std::string("no sound device: ") + SDL_GetError()};
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_initialised_ = false;
    unavailable_ = true;
    return failure;
  }
  buffer_seconds_ = static_cast<double>(obtained.samples) / obtained.freq;
  {
    const std::lock_guard lock(mutex_);
    wave_.emplace(obtained.freq, kAmplitude);
  }
  return Done();
}

// The wave is silent when this is called, so closing makes no click.
void SdlSpeaker::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  check_at_seconds_ = kNever;
  const std::lock_guard lock(mutex_);
  wave_.reset();
}

void SdlSpeaker::Play(const Tone& tone, double now_seconds) {
  // A speaker without a device stays silent, as the muted one does; the
  // tones still take their time on the console's queue.
  if (device_ == 0 && (unavailable_ || !Open())) return;
  bool start = false;
  {
    const std::lock_guard lock(mutex_);
    // A device just opened starts once it has its first tone, so that the
    // tone begins with the device's first buffer.
    start = wave_->idle();
    wave_->Queue(tone);
  }
  if (start) SDL_PauseAudioDevice(device_, 0);
  sounding_until_ = std::max(sounding_until_, now_seconds) + tone.DurationSeconds();
  check_at_seconds_ = sounding_until_ + kLingerSeconds;
}

void SdlSpeaker::Tick(double now_seconds) {
  if (device_ == 0 || now_seconds < check_at_seconds_) return;
  bool played_out = false;
  {
    const std::lock_guard lock(mutex_);
    played_out = wave_->idle();
  }
  if (played_out) {
    Close();
  } else {
    // The device runs behind the host's clock by its buffers.
    check_at_seconds_ = now_seconds + 2 * buffer_seconds_;
  }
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
