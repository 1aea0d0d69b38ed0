// How long an empty poll of the keyboard rests. A program waits for a key by
// polling as fast as it can; a poll must still return at once, but one that
// finds nothing may rest until the next event or briefly. The rest is a
// millisecond while the program is at work; once neither its picture nor
// the keyboard has changed for a while, and no timed wait has ended, the
// program is only waiting for a key, and the rest lasts until the next event or the next moment something
// is due (a blink, a timer of the host, the end of a print job), so that it
// idles like a desktop program. A key ends any rest at once, since rests
// wait for events.
#pragma once

#include <cstdint>
#include <limits>

namespace ega {

class PollPacing {
 public:
  static constexpr double kBusyRestSeconds = 0.001;
  // No limit of its own: the next event or the next thing due ends it.
  static constexpr double kIdleRestSeconds = std::numeric_limits<double>::infinity();
  // How long nothing must change before the program counts as idle.
  static constexpr double kIdleAfterSeconds = 0.25;

  // The rest of an empty poll at `now_seconds`, the console's picture at
  // `revision`.
  double RestSeconds(std::uint64_t revision, double now_seconds) {
    if (revision != revision_) {
      revision_ = revision;
      unchanged_since_seconds_ = now_seconds;
    }
    return now_seconds - unchanged_since_seconds_ >= kIdleAfterSeconds ? kIdleRestSeconds : kBusyRestSeconds;
  }

  // A poll found a key: the program is at work again.
  void KeyArrived(double now_seconds) { unchanged_since_seconds_ = now_seconds; }

  // A timed wait has ended: the program is at work on the clock (it may
  // poll the keyboard between waits with its picture unchanged), so its
  // next polls rest briefly.
  void TimedWaitEnded(double now_seconds) { unchanged_since_seconds_ = now_seconds; }

 private:
  std::uint64_t revision_ = 0;
  double unchanged_since_seconds_ = 0.0;
};

}  // namespace ega
