// A PC speaker on a real sound device, for a host that does not make its
// own: the host hands it each tone and asks it at its waiting points, and
// the program's timing never depends on it (the console keeps the tone
// schedule on the host's clock).
#pragma once

#include "console/types.h"

namespace ega {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Plays `tone` right after the tones already sounding; `now_seconds` is
  // the host's clock.
  virtual void Play(const Tone& tone, double now_seconds) = 0;
  // At the host's waiting points, for the speaker's own upkeep.
  virtual void Tick(double now_seconds) = 0;
  // When Tick next has something to do; infinity when nothing.
  virtual double NextDeadline() const = 0;
};

}  // namespace ega
