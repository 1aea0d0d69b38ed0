// The signals that only a terminal program answers: SIGWINCH (the terminal
// changed its size), SIGTSTP (Ctrl+Z: suspend, with the terminal given
// back first) and SIGCONT (going on after a stop, with the screen to draw
// again). Their handlers only note them and wake the host's wait through a
// pipe; the host acts on them at its next waiting point.
#pragma once

namespace ega {

struct TerminalEvents {
  bool resized = false;
  bool suspend = false;
  bool continued = false;
};

class TerminalSignals {
 public:
  // Installs the handlers; the previous ones come back when it goes.
  TerminalSignals();
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // Readable while a signal is waiting to be taken; -1 without a pipe.
  int wake_fd() const;
  // What has come since the last call.
  TerminalEvents Take();
  // Stops the process as Ctrl+Z would have without the handler, and
  // returns once it goes on again.
  void StopProcess();
};

}  // namespace ega
