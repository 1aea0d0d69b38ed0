#include "hosts/printer/simulated_printer.h"

namespace ega {

PrinterPort::Status SimulatedPrinter::Write(std::uint8_t byte) {
  if (status_ != Status::kReady) {
    if (accept_before_failing_ == 0) return status_;
    --accept_before_failing_;
  }
  output_.push_back(static_cast<char>(byte));
  return Status::kReady;
}

}  // namespace ega
