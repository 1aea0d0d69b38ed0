/*
 * Turns SIGXFSZ and SIGPIPE into write errors, by ignoring them process-wide or, for SIGPIPE, by
 * blocking it in one thread while a SigpipeBlock lives.
 */
#include "hosts/posix/write_signals.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace ega {

void IgnoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void IgnoreBrokenPipeSignal() { std::signal(SIGPIPE, SIG_IGN); }

SigpipeBlock::SigpipeBlock() {
  sigemptyset(&pipe_);
  sigaddset(&pipe_, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  sigset_t pending;
  sigpending(&pending);
  was_pending_ = sigismember(&pending, SIGPIPE) == 1;
}

SigpipeBlock::~SigpipeBlock() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

// Must run before the destructor: restoring a mask that lets SIGPIPE through delivers one still
// pending.
void SigpipeBlock::DiscardRaised() {
  if (was_pending_) return;
  const timespec no_wait{};
  while (sigtimedwait(&pipe_, nullptr, &no_wait) < 0 && errno == EINTR) {
  }
}

}  // namespace ega
