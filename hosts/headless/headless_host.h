// The host without a window or a sound device: a virtual clock (waits and
// tones take no real time), keys from a script only, and nothing shown.
// This is how the screens are tested and how pictures for documentation
// are made.
#pragma once

#include <string>
#include <vector>

#include "hosts/common_host.h"

namespace ega {

// The shorter way to make one, as tests do.
struct HeadlessOptions {
  std::string dump_on_exit;  // empty: none
  std::string snap_on_exit;
  // A printer port to use instead of the simulated one (not owned).
  PrinterPort* printer = nullptr;
};

class HeadlessHost : public CommonHost {
 public:
  explicit HeadlessHost(HostSettings settings);
  explicit HeadlessHost(std::vector<ScriptCommand> script, HeadlessOptions options = {});
  // No script: the first poll ends the run.
  HeadlessHost() : HeadlessHost(std::vector<ScriptCommand>{}) {}

  // Every tone requested, in order.
  const std::vector<Tone>& tones() const { return record().tones().held(); }

 protected:
  double Clock() override { return now_seconds_; }
  void PumpEvents(const EventTarget&) override {}
  void SleepUntil(double seconds, const EventTarget&) override;
  void ShowFrame(const Frame&) override {}
  void StartTone(const Tone&) override {}

 private:
  double now_seconds_ = 0.0;
};

}  // namespace ega
