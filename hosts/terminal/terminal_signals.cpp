/*
 * Turns three signals into bits of one atomic word that the host collects with Take(). The state
 * is global because a handler is given no object to work on. The pipe outlives a TerminalSignals,
 * and the next one uses it again.
 */
#include "hosts/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace ega {
namespace {

constexpr int kSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
constexpr int kResizedBit = 1;
constexpr int kSuspendBit = 2;
constexpr int kContinuedBit = 4;

std::atomic<int> g_pending{0};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> g_wake_write_fd{-1};
int g_wake_read_fd = -1;
struct sigaction g_previous[3];

extern "C" void NoteTerminalSignal(int number) {
  const int bit = number == SIGWINCH ? kResizedBit : number == SIGTSTP ? kSuspendBit : kContinuedBit;
  g_pending.fetch_or(bit);
  const int fd = g_wake_write_fd.load();
  if (fd < 0) return;
  // The handler can interrupt code that has yet to read errno after a failed call, so write() must
  // not change it.
  const int saved_errno = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up.
  if (write(fd, &byte, 1) < 0) {
  }
  errno = saved_errno;
}

void Install(int number, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = NoteTerminalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, previous);
}

}  // namespace

TerminalSignals::TerminalSignals() {
  int fds[2];
  if (g_wake_read_fd < 0 && pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_wake_read_fd = fds[0];
    g_wake_write_fd = fds[1];
  }
  for (int i = 0; i < 3; ++i) Install(kSignals[i], &g_previous[i]);
}

TerminalSignals::~TerminalSignals() {
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

int TerminalSignals::wake_fd() const { return g_wake_read_fd; }

TerminalEvents TerminalSignals::Take() {
  // The handler sets its bit before it writes, so a signal between the drain and the exchange
  // costs at most one wake-up with nothing to take. In the other order its byte could be drained
  // while its bit stayed behind.
  char drained[64];
  while (g_wake_read_fd >= 0 && read(g_wake_read_fd, drained, sizeof drained) > 0) {
  }
  const int pending = g_pending.exchange(0);
  return {(pending & kResizedBit) != 0, (pending & kSuspendBit) != 0, (pending & kContinuedBit) != 0};
}

void TerminalSignals::StopProcess() {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, nullptr);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigset_t previous;
  // A blocked SIGTSTP would only stay pending, and raise() would return without stopping.
  pthread_sigmask(SIG_UNBLOCK, &tstp, &previous);
  raise(SIGTSTP);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  Install(SIGTSTP, nullptr);
}

}  // namespace ega
