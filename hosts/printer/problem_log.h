// How a printer port tells the user why it is not ready: the recovery screen
// only says "not ready", so the reason (a missing device, a full disk, a
// spooler that refused the job) goes to a line on standard error, once per
// problem rather than once per retried byte.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace ega {

// Receives one line of text, without a line end.
using ProblemSink = std::function<void(const std::string& line)>;

// Writes "egacolors: printer: LINE" to standard error.
ProblemSink StandardErrorSink();

class ProblemLog {
 public:
  explicit ProblemLog(ProblemSink sink) : sink_(std::move(sink)) {}

  // Passes `problem` on unless it is the one reported last.
  void Report(const std::string& problem) {
    if (problem == last_) return;
    last_ = problem;
    if (sink_) sink_(problem);
  }
  // The printer works again: the next problem is reported even if it is the old one.
  void Clear() { last_.clear(); }

 private:
  ProblemSink sink_;
  std::string last_;
};

}  // namespace ega
