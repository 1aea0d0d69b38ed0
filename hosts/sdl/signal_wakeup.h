// Wakes the window's wait for events when an end signal comes. The wait
// sleeps in the window system's event queue, for as long as nothing is due,
// and a signal's handler may do almost nothing (pushing an event is not
// among what it may do). So a thread sleeps on the signals' wake-up
// descriptor and, when it turns readable, pushes an event into the queue:
// the wait returns and the host ends the program at once. The thread
// sleeps in poll() and costs nothing until then.
#pragma once

#include <SDL.h>

#include <thread>

namespace ega {

class SignalWakeup {
 public:
  // Starts the watching thread; without a wake-up descriptor, nothing.
  SignalWakeup();
  ~SignalWakeup();
  SignalWakeup(const SignalWakeup&) = delete;
  SignalWakeup& operator=(const SignalWakeup&) = delete;

 private:
  void Watch(int signal_fd);

  Uint32 event_type_ = static_cast<Uint32>(-1);  // of the event it pushes, which means only "look again"
  int stop_fds_[2] = {-1, -1};  // written to end the thread
  std::thread thread_;
};

}  // namespace ega
