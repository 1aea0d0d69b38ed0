// Deadlines on the steady clock for the printer ports' waits, which count
// real time whatever the host's clock does.
#pragma once

#include <chrono>

namespace ega {

using SteadyClock = std::chrono::steady_clock;

// The moment `seconds` from now.
inline SteadyClock::time_point SteadyDeadline(double seconds) {
  return SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace ega
