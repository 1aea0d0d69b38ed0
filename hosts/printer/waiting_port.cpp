/*
 * Sleeps briefly, then gives the host its turn, if one is set.
 */
#include "hosts/printer/waiting_port.h"

#include "hosts/printer/byte_write.h"

namespace ega {

void WaitingPort::PauseWhileWaiting() const {
  PauseBriefly();
  if (while_waiting_) while_waiting_();
}

}  // namespace ega
