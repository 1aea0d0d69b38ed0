#include "hosts/printer/byte_write.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace ega {
namespace {

// Keeps SIGPIPE blocked in this thread for its lifetime and swallows the
// one a write to a vanished reader raises, so that the write fails with
// EPIPE instead of ending the process. The signal's disposition is left
// alone, so that children started later get the ordinary one.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeBlock() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

  // After EPIPE: takes the SIGPIPE that write raised, unless one was already
  // pending before (that one is not ours to take).
  void DiscardRaised() {
    if (was_pending_) return;
    const timespec no_wait{};
    while (sigtimedwait(&pipe_, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool was_pending_ = false;
};

}  // namespace

void PauseBriefly() {
  const timespec pause{0, 10'000'000};
  nanosleep(&pause, nullptr);
}

int WriteByte(int fd, std::uint8_t byte, double busy_timeout_seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(busy_timeout_seconds));
  SigpipeBlock block;
  for (;;) {
    const ssize_t written = write(fd, &byte, 1);
    if (written == 1) return 0;
    const int error = written < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    if (error == EPIPE) block.DiscardRaised();
    if (error != EAGAIN && error != EWOULDBLOCK) return error;
    if (Clock::now() >= deadline) return EAGAIN;
    PauseBriefly();
  }
}

}  // namespace ega
