/*
 * Takes printer bytes into output_, or refuses them with the status that belongs to the current
 * failing state. One table links each script name, state and port status, so Write and
 * StateFromName cannot disagree.
 */
#include "hosts/headless/simulated_printer.h"

#include <array>

namespace ega {
namespace {

struct NamedState {
  std::string_view name;
  SimulatedPrinter::State state;
  PrinterPort::Status status;
};

constexpr std::array<NamedState, 5> kStates = {{
    {"ready", SimulatedPrinter::State::kReady, PrinterPort::Status::kReady},
    {"timeout", SimulatedPrinter::State::kTimeout, PrinterPort::Status::kNotReady},
    {"fault", SimulatedPrinter::State::kFault, PrinterPort::Status::kWriteFault},
    {"paper-out", SimulatedPrinter::State::kPaperOut, PrinterPort::Status::kOutOfPaper},
    {"io-error", SimulatedPrinter::State::kIoError, PrinterPort::Status::kOtherFailure},
}};

}  // namespace

PrinterPort::Status SimulatedPrinter::Write(std::uint8_t byte) {
  // In a failing state set with `after` 2, two bytes are taken and the third is refused. A refused
  // byte is not kept, and the failure lasts until the state is set again.
  if (state_ != State::kReady && accept_before_failing_ == 0) {
    for (const NamedState& named : kStates) {
      if (named.state == state_) return named.status;
    }
  }
  if (accept_before_failing_ > 0) --accept_before_failing_;
  output_.push_back(static_cast<char>(byte));
  return Status::kReady;
}

std::optional<SimulatedPrinter::State> SimulatedPrinter::StateFromName(std::string_view name) {
  for (const NamedState& named : kStates) {
    if (named.name == name) return named.state;
  }
  return std::nullopt;
}

}  // namespace ega
