// The window's speaker for a host without a window (the terminal): SDL's
// audio subsystem alone, without its video, behind the Speaker interface
// that every host may see.
#pragma once

#include "hosts/sdl/sdl_speaker.h"
#include "hosts/speaker.h"

namespace ega {

class StandaloneSpeaker : public Speaker {
 public:
  void Play(const Tone& tone, double now_seconds) override { speaker_.Play(tone, now_seconds); }
  void Tick(double now_seconds) override { speaker_.Tick(now_seconds); }
  double NextDeadline() const override { return speaker_.NextDeadline(); }

 private:
  SdlSpeaker speaker_;
};

}  // namespace ega
