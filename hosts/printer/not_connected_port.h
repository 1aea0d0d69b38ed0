// The printer when none is configured: never ready, so that the user meets
// the printer recovery and can go back to the menu with ESC.
#pragma once

#include "console/host.h"
#include "hosts/printer/problem_log.h"

namespace ega {

class NotConnectedPort : public PrinterPort {
 public:
  explicit NotConnectedPort(ProblemSink problems = {}) : problems_(std::move(problems)) {}

  Status Write(std::uint8_t) override {
    problems_.Report("none is set; choose one with --printer DEST or EGACOLORS_PRINTER");
    return Status::kNotReady;
  }

 private:
  ProblemLog problems_;
};

}  // namespace ega
