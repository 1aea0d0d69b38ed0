// A printer that exists only in the program: it takes every byte and keeps
// it, or fails the way a real printer does, on command (a script's printer
// lines, or a switch a host offers its user).
#pragma once

#include <cstdint>
#include <string>

#include "console/host.h"

namespace ega {

class SimulatedPrinter : public PrinterPort {
 public:
  // From now on answers `status`; a failing status with `after` first takes
  // that many more characters.
  void Set(Status status, std::int64_t after = 0) {
    status_ = status;
    accept_before_failing_ = after;
  }
  Status status() const { return status_; }

  Status Write(std::uint8_t byte) override;

  // Every byte taken, in order.
  const std::string& output() const { return output_; }

 private:
  Status status_ = Status::kReady;
  std::int64_t accept_before_failing_ = 0;
  std::string output_;
};

}  // namespace ega
