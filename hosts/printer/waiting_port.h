// A printer port that may have to wait: for a busy device, for a pipe that
// lp has not emptied yet, for lp to start reading. A wait of seconds inside
// a print statement must not freeze the program, so the port lets its host
// do, at every pause, what a waiting point does: handle the events that
// came (a window's repaint, keys typed meanwhile) and see an end signal, at
// which the host ends the wait by throwing the program's end through it.
#pragma once

#include <functional>
#include <utility>

#include "console/host.h"

namespace ega {

class WaitingPort : public PrinterPort {
 public:
  // What the host does at each pause of a wait; nothing without it.
  void set_while_waiting(std::function<void()> while_waiting) { while_waiting_ = std::move(while_waiting); }

 protected:
  // The host's turn in each pause of a wait, after the port's own short
  // sleep (it may throw).
  void LetHostHandleEvents() const {
    if (while_waiting_) while_waiting_();
  }

 private:
  std::function<void()> while_waiting_;
};

}  // namespace ega
