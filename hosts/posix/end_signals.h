// The signals that ask a run to end, SIGINT, SIGTERM and SIGHUP, are caught
// rather than obeyed at once, so that the program ends at its next waiting
// point with its exit files written. They are caught without SA_RESTART: a
// call that blocks (a write to a full pipe) returns EINTR when one comes,
// and is not tried again once one is pending.
#pragma once

#include <cstdint>

namespace ega {

// Installs the handlers; once, as the first thing a run does, so that a
// signal during start-up is not lost. Their wake-up pipes are made when
// first asked for, so that a run that never waits on a descriptor makes none.
void CatchEndSignals();

// The signal that asked the run to end, or 0.
int PendingEndSignal();

// How many end signals have come so far: a wait that began at one count is
// cut short by a signal that comes after it.
std::uint32_t EndSignalCount();

// A descriptor that becomes readable once an end signal has come, and stays
// readable, for a host whose waits for events cannot see the signal by
// themselves: it watches this and wakes its wait. -1 if the handlers are not
// installed or the pipe could not be made.
int EndSignalWakeFd();

// How a wait for a descriptor ended.
enum class DescriptorWait {
  kReady,      // `fd` is ready for what was asked
  kTimedOut,   // the time ran out first
  kEndSignal,  // an end signal came after the count `since`
};

// Waits up to `timeout_seconds` for `fd` to be ready for `events` (as
// poll(2) names them), or until an end signal comes that was not already
// counted in `since` (see EndSignalCount).
DescriptorWait WaitForDescriptor(int fd, short events, double timeout_seconds, std::uint32_t since);

// "SIGTERM" for SIGTERM, and so on; "a signal" for another.
const char* EndSignalName(int number);

}  // namespace ega
