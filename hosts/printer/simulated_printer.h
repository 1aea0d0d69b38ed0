// A printer that exists only in the program: it takes every byte and keeps
// the most recent of them, or fails the way a real printer does, on command
// (a script's printer lines, or a switch a host offers its user). Bounded,
// as the tone log is: a run of any length keeps its last kKeptBytes and
// counts the ones it let go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/host.h"

namespace ega {

class SimulatedPrinter : public PrinterPort {
 public:
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 20;

  // From now on answers `status`; a failing status with `after` first takes
  // that many more characters.
  void Set(Status status, std::int64_t after = 0) {
    status_ = status;
    accept_before_failing_ = after;
  }
  Status status() const { return status_; }

  Status Write(std::uint8_t byte) override;

  // Every byte taken and still held, in order: all of them in a run that
  // printed fewer than kKeptBytes.
  const std::string& output() const { return output_; }
  // Where output() starts among all the bytes taken.
  std::uint64_t held_from() const { return let_go_; }
  // The most recent bytes taken, at most kKeptBytes.
  std::string_view recent() const {
    const std::size_t skip = output_.size() > kKeptBytes ? output_.size() - kKeptBytes : 0;
    return std::string_view(output_).substr(skip);
  }
  // How many earlier bytes recent() leaves out.
  std::uint64_t dropped() const { return let_go_ + (output_.size() - recent().size()); }

 private:
  Status status_ = Status::kReady;
  std::int64_t accept_before_failing_ = 0;
  std::string output_;
  std::uint64_t let_go_ = 0;  // bytes taken and no longer held
};

}  // namespace ega
