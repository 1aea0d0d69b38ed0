// The speaker's queue: at most two tones sounding or waiting. The console
// keeps the schedule on the host's clock; the host plays the tones.
#pragma once

#include <cstddef>
#include <deque>

namespace ega {

class ToneQueue {
 public:
  static constexpr std::size_t kDepth = 2;

  // Forgets the tones that have finished by `now_seconds`.
  void Expire(double now_seconds) {
    while (!end_times_.empty() && end_times_.front() <= now_seconds) end_times_.pop_front();
  }
  bool full() const { return end_times_.size() >= kDepth; }
  std::size_t size() const { return end_times_.size(); }
  // When the oldest queued tone ends; a full queue waits until then.
  double first_end() const { return end_times_.front(); }

  // Schedules a tone of `duration_seconds` after the queued ones. Returns
  // when it ends.
  double Add(double now_seconds, double duration_seconds) {
    const double start = end_times_.empty() || end_times_.back() < now_seconds ? now_seconds : end_times_.back();
    end_times_.push_back(start + duration_seconds);
    return end_times_.back();
  }

 private:
  std::deque<double> end_times_;  // seconds on the host's clock, ascending
};

}  // namespace ega
