// The signals that ask a run to end, SIGINT, SIGTERM and SIGHUP, are caught
// rather than obeyed at once, so that the program ends at its next waiting
// point with its exit files written. SIGPIPE is ignored: a write to a pipe
// nobody reads fails with EPIPE and is reported like any other write error.
#pragma once

namespace ega {

// Installs the handlers; once, before the program runs.
void CatchEndSignals();

// The signal that asked the run to end, or 0.
int PendingEndSignal();

// A descriptor that becomes readable once an end signal has come, for a
// host whose waits for events cannot see the signal by themselves: it
// watches this and wakes its wait. Made on the first call; -1 if it could
// not be made.
int EndSignalWakeFd();

}  // namespace ega
