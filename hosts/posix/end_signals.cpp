#include "hosts/posix/end_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace ega {
namespace {

volatile std::sig_atomic_t g_end_signal = 0;
// The pipe of EndSignalWakeFd; -1 until it is made.
int g_wake_read_fd = -1;
volatile std::sig_atomic_t g_wake_write_fd = -1;

extern "C" void NoteEndSignal(int number) {
  if (g_end_signal == 0) g_end_signal = number;
  const int write_fd = g_wake_write_fd;
  if (write_fd >= 0) {
    const int saved_errno = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing is lost.
    if (write(write_fd, &byte, 1) < 0) {
    }
    errno = saved_errno;
  }
}

}  // namespace

void CatchEndSignals() {
  struct sigaction action {};
  action.sa_handler = NoteEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

int PendingEndSignal() { return g_end_signal; }

int EndSignalWakeFd() {
  if (g_wake_read_fd < 0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    g_wake_read_fd = fds[0];
    g_wake_write_fd = fds[1];
  }
  return g_wake_read_fd;
}

}  // namespace ega
