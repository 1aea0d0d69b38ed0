// Every tone a run asked the speaker for, in order, for dumps and tests.
// Bounded: a run of any length keeps only its most recent tones and counts
// the ones it let go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "console/types.h"

namespace ega {

class ToneLog {
 public:
  static constexpr std::size_t kKept = 100000;

  void Add(const Tone& tone) {
    // Trimmed in one go once twice as many are held, so that adding stays
    // cheap whatever the length of the run.
    if (tones_.size() == 2 * kKept) {
      tones_.erase(tones_.begin(), tones_.begin() + kKept);
      dropped_ += kKept;
    }
    tones_.push_back(tone);
  }

  // The most recent tones, at most kKept, oldest first.
  std::span<const Tone> recent() const {
    const std::size_t skip = tones_.size() > kKept ? tones_.size() - kKept : 0;
    return std::span<const Tone>(tones_).subspan(skip);
  }
  // How many earlier tones recent() leaves out.
  std::uint64_t dropped() const { return dropped_ + (tones_.size() - recent().size()); }

  // How many tones have been added in all.
  std::uint64_t total() const { return dropped_ + tones_.size(); }

  // Every tone still held: all of them in a run of fewer than kKept.
  const std::vector<Tone>& held() const { return tones_; }

 private:
  std::vector<Tone> tones_;
  std::uint64_t dropped_ = 0;
};

}  // namespace ega
