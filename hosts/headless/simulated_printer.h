// The headless host's printer: takes every byte and keeps it, or fails the
// way a real printer does, on command from the script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/host.h"

namespace ega {

class SimulatedPrinter : public PrinterPort {
 public:
  enum class State { kReady, kTimeout, kFault, kPaperOut, kIoError };

  // Sets the state; a failing state with `after` takes that many more
  // characters before it fails.
  void Set(State state, int after = 0) {
    state_ = state;
    accept_before_failing_ = after;
  }

  Status Write(std::uint8_t byte) override;

  // Every byte taken, in order.
  const std::string& output() const { return output_; }

  static std::optional<State> StateFromName(std::string_view name);

 private:
  State state_ = State::kReady;
  int accept_before_failing_ = 0;
  std::string output_;
};

}  // namespace ega
