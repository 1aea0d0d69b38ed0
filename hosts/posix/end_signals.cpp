#include "hosts/posix/end_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <initializer_list>

namespace ega {
namespace {

// What the handlers share with the thread that reads them. Lock-free atomics
// are what a handler may touch, and they keep a handler on another thread
// from racing with the reader.
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

std::atomic<int> g_end_signal{0};
std::atomic<std::uint32_t> g_end_signal_count{0};
// The write ends of the two pipes the handler wakes: the host's, whose byte
// stays so that every later watcher wakes too, and the one that a wait for a
// descriptor empties before it sleeps, so that only a new signal wakes it.
std::atomic<int> g_wake_write_fd{-1};
std::atomic<int> g_interrupt_write_fd{-1};
int g_wake_read_fd = -1;
int g_interrupt_read_fd = -1;
// The pipes are made when first needed, by the thread that reads them, and
// only once the handlers are there to write to them.
bool g_handlers_installed = false;

void WakeThrough(const std::atomic<int>& write_fd) {
  const int fd = write_fd.load();
  if (fd < 0) return;
  const char byte = 1;
  // A full pipe already holds a wake-up; nothing is lost.
  if (write(fd, &byte, 1) < 0) {
  }
}

extern "C" void NoteEndSignal(int number) {
  const int saved_errno = errno;
  int none = 0;
  g_end_signal.compare_exchange_strong(none, number);
  g_end_signal_count.fetch_add(1);
  WakeThrough(g_wake_write_fd);
  WakeThrough(g_interrupt_write_fd);
  errno = saved_errno;
}

bool MakePipe(int& read_fd, std::atomic<int>& write_fd) {
  if (read_fd >= 0) return true;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  read_fd = fds[0];
  write_fd.store(fds[1]);
  return true;
}

void DrainInterrupts() {
  char bytes[64];
  while (g_interrupt_read_fd >= 0 && read(g_interrupt_read_fd, bytes, sizeof bytes) > 0) {
  }
}

int PollTimeoutMs(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration<double, std::milli>(deadline - std::chrono::steady_clock::now()).count();
  if (left <= 0.0) return 0;
  return static_cast<int>(std::ceil(std::min(left, 60'000.0)));
}

}  // namespace

void CatchEndSignals() {
  g_handlers_installed = true;
  struct sigaction action {};
  action.sa_handler = NoteEndSignal;
  sigemptyset(&action.sa_mask);
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, number);
  action.sa_flags = 0;
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

int PendingEndSignal() { return g_end_signal.load(); }

std::uint32_t EndSignalCount() { return g_end_signal_count.load(); }

// A signal that came before the pipe was made left no byte in it: one is
// written for it now. One that comes meanwhile writes its own; either keeps
// the pipe readable.
int EndSignalWakeFd() {
  if (!g_handlers_installed || g_wake_read_fd >= 0) return g_wake_read_fd;
  if (!MakePipe(g_wake_read_fd, g_wake_write_fd)) return -1;
  if (EndSignalCount() != 0) WakeThrough(g_wake_write_fd);
  return g_wake_read_fd;
}

DescriptorWait WaitForDescriptor(int fd, short events, double timeout_seconds, std::uint32_t since) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout_seconds));
  // A signal before the pipe was made is counted, and the count is looked
  // at after it is made.
  if (g_handlers_installed) MakePipe(g_interrupt_read_fd, g_interrupt_write_fd);
  for (;;) {
    DrainInterrupts();
    if (EndSignalCount() != since) return DescriptorWait::kEndSignal;
    pollfd watched[2] = {{fd, events, 0}, {g_interrupt_read_fd, POLLIN, 0}};
    const int ready = poll(watched, g_interrupt_read_fd >= 0 ? 2 : 1, PollTimeoutMs(deadline));
    if (ready < 0 && errno != EINTR) return DescriptorWait::kReady;  // the write that follows names the fault
    if (watched[0].revents != 0) return DescriptorWait::kReady;
    if (ready == 0 && Clock::now() >= deadline) return DescriptorWait::kTimedOut;
  }
}

const char* EndSignalName(int number) {
  struct Named {
    int number;
    const char* name;
  };
  constexpr Named kNames[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (const Named& named : kNames) {
    if (named.number == number) return named.name;
  }
  return "a signal";
}

}  // namespace ega
