// The two signals a write can raise, turned into errors of that write, so
// that a full pipe or a full file size limit is reported like any other
// write that failed instead of ending the program.
#pragma once

#include <csignal>

namespace ega {

// Ignores SIGXFSZ for the rest of the process, so that a write past the
// file size limit (ulimit -f) fails with EFBIG, having written what fitted.
// Children started by the program get the ordinary disposition back.
void IgnoreFileSizeLimitSignal();

// Ignores SIGPIPE for the rest of the process, so that a write to a pipe
// nobody reads fails with EPIPE and is reported like any other write error.
// Children started by the program get the ordinary disposition back.
void IgnoreBrokenPipeSignal();

// Keeps SIGPIPE blocked in this thread for its lifetime and swallows the
// one a write to a vanished reader raises, so that the write fails with
// EPIPE instead of ending the process. The signal's disposition is left
// alone, so that children started later get the ordinary one.
class SigpipeBlock {
 public:
  SigpipeBlock();
  ~SigpipeBlock();
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

  // After EPIPE: takes the SIGPIPE that write raised, unless one was already
  // pending before (that one is not ours to take).
  void DiscardRaised();

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool was_pending_ = false;
};

}  // namespace ega
