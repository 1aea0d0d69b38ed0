#include "hosts/sdl/signal_wakeup.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "hosts/posix/end_signals.h"

namespace ega {

SignalWakeup::SignalWakeup() {
  const int signal_fd = EndSignalWakeFd();
  event_type_ = SDL_RegisterEvents(1);
  if (signal_fd < 0 || event_type_ == static_cast<Uint32>(-1) || pipe2(stop_fds_, O_CLOEXEC) != 0) return;
  thread_ = std::thread([this, signal_fd] { Watch(signal_fd); });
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
      if (errno == EINTR) continue;  // the signal itself, most likely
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
