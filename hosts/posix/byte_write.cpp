/*
 * Writes one byte to a non-blocking descriptor, trying again until a deadline on the steady clock.
 * Each errno is sorted into an immediate retry, a pause or a failure.
 */
#include "hosts/posix/byte_write.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "hosts/posix/end_signals.h"
#include "hosts/posix/steady_deadline.h"
#include "hosts/posix/write_signals.h"

namespace ega {

void PauseBriefly() {
  const timespec pause{0, 10'000'000};
  nanosleep(&pause, nullptr);
}

namespace {

Failure ByteFailure(int error) { return Failure{std::strerror(error), error}; }

}  // namespace

Expected<void> WriteByte(int fd, std::uint8_t byte, double busy_timeout_seconds, const std::function<void()>& pause) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = SteadyDeadline(busy_timeout_seconds);
  // Has to be in place before the first write, since a pipe without a reader raises SIGPIPE along
  // with EPIPE.
  SigpipeBlock block;
  for (;;) {
    const ssize_t written = write(fd, &byte, 1);
    if (written == 1) return Done();
    // A write that returns 0 sets no errno, so it is treated as a busy device.
    const int error = written < 0 ? errno : EAGAIN;
    // Not tried again once an end signal has come: the run is ending.
    if (error == EINTR && PendingEndSignal() != 0) return ByteFailure(EINTR);
    if (error == EINTR) continue;
    if (error == EPIPE) block.DiscardRaised();
    if (error != EAGAIN && error != EWOULDBLOCK) return ByteFailure(error);
    // Checked after a try, so even a timeout of 0 makes one attempt.
    if (Clock::now() >= deadline) return ByteFailure(EAGAIN);
    pause();
  }
}

}  // namespace ega
