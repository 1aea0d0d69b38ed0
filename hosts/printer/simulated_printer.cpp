#include "hosts/printer/simulated_printer.h"

namespace ega {

PrinterPort::Status SimulatedPrinter::Write(std::uint8_t byte) {
  if (status_ != Status::kReady) {
    if (accept_before_failing_ == 0) return status_;
    --accept_before_failing_;
  }
  // Trimmed in one go once twice as many are held, so that taking a byte
  // stays cheap whatever the length of the run.
  if (output_.size() == 2 * kKeptBytes) {
    output_.erase(0, kKeptBytes);
    let_go_ += kKeptBytes;
  }
  output_.push_back(static_cast<char>(byte));
  return Status::kReady;
}

}  // namespace ega
