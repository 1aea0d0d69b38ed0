#include "hosts/sdl/signal_wakeup.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "hosts/posix/end_signals.h"

namespace ega {
namespace {

sigset_t EndSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, number);
  return signals;
}

}  // namespace

// The thread starts with the end signals blocked, and blocks them itself
// too, so that their handler runs on the main thread only, the one that
// reads what it notes.
SignalWakeup::SignalWakeup() {
  const int signal_fd = EndSignalWakeFd();
  event_type_ = SDL_RegisterEvents(1);
  if (signal_fd < 0 || event_type_ == static_cast<Uint32>(-1) || pipe2(stop_fds_, O_CLOEXEC) != 0) return;
  const sigset_t end_signals = EndSignals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &end_signals, &previous);
  thread_ = std::thread([this, signal_fd, end_signals] {
    pthread_sigmask(SIG_BLOCK, &end_signals, nullptr);
    Watch(signal_fd);
  });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

SignalWakeup::~SignalWakeup() {
  if (thread_.joinable()) {
    const char byte = 1;
    if (write(stop_fds_[1], &byte, 1) < 0) {
    }
    thread_.join();
  }
  for (const int fd : stop_fds_) {
    if (fd >= 0) close(fd);
  }
}

void SignalWakeup::Watch(int signal_fd) {
  pollfd watched[2] = {{signal_fd, POLLIN, 0}, {stop_fds_[0], POLLIN, 0}};
  for (;;) {
    watched[0].revents = watched[1].revents = 0;
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[1].revents != 0) return;
    if (watched[0].revents != 0) break;
  }
  // The byte stays in the pipe, so that any later watcher wakes too.
  SDL_Event event{};
  event.type = event_type_;
  SDL_PushEvent(&event);
}

}  // namespace ega
