// When a print job is over. The program sends no "end of job": like a PC
// whose printer output is redirected, a job ends once no output has come for
// a short while, so that a list printed in one go arrives as one job.
#pragma once

#include <limits>
#include <optional>

namespace ega {

class JobIdleTimer {
 public:
  static constexpr double kDefaultIdleSeconds = 2.0;

  explicit JobIdleTimer(double idle_seconds = kDefaultIdleSeconds) : idle_seconds_(idle_seconds) {}

  // A byte went out.
  void Output() { output_since_poll_ = true; }

  // At a poll of the keyboard, with the host's clock: true when output has
  // come and then stopped for the idle time. The first poll after output
  // starts the count, so only the host's clock is needed.
  bool Expired(double now_seconds) {
    if (output_since_poll_) {
      output_since_poll_ = false;
      last_output_seconds_ = now_seconds;
      return false;
    }
    return last_output_seconds_ && now_seconds - *last_output_seconds_ >= idle_seconds_;
  }

  // When Expired may next be true: at once after output (the next poll
  // starts the count), the end of the idle time while it runs, else never.
  double Deadline() const {
    if (output_since_poll_) return 0.0;
    if (last_output_seconds_) return *last_output_seconds_ + idle_seconds_;
    return std::numeric_limits<double>::infinity();
  }

  // The job was ended: nothing to wait for until the next output.
  void Reset() {
    output_since_poll_ = false;
    last_output_seconds_.reset();
  }

 private:
  double idle_seconds_;
  bool output_since_poll_ = false;
  std::optional<double> last_output_seconds_;
};

}  // namespace ega
