// The host without a window or a sound device: a virtual clock (waits and
// tones take no real time), keys from a script, the simulated printer, and
// snapshots and dumps on command. This is how the screens are tested and
// how pictures for documentation are made.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/host.h"
#include "hosts/headless/script.h"
#include "hosts/headless/script_player.h"
#include "hosts/headless/simulated_printer.h"

namespace ega {

struct HeadlessOptions {
  std::string dump_on_exit;  // empty: none
  std::string snap_on_exit;
  // A printer port to use instead of the simulated one (not owned).
  PrinterPort* printer = nullptr;
};

class HeadlessHost : public Host, private ScriptPlayer::Actions {
 public:
  HeadlessHost(std::vector<ScriptCommand> script, HeadlessOptions options = {});

  double NowSeconds() override { return now_seconds_; }
  void PollEvents(const Console& console, KeyBuffer& keys) override;
  void WaitUntil(double deadline_seconds, const Console& console, KeyBuffer& keys) override;
  void PlayTone(const Tone& tone) override { tones_.push_back(tone); }
  PrinterPort& Printer() override { return options_.printer != nullptr ? *options_.printer : printer_; }
  void ProgramEnded(int status, const Console& console) override;

  // Every tone requested, in order.
  const std::vector<Tone>& tones() const { return tones_; }
  SimulatedPrinter& simulated_printer() { return printer_; }
  const SimulatedPrinter& simulated_printer() const { return printer_; }
  // How many polls the program has made.
  long polls() const { return polls_; }
  // A snapshot or dump that could not be written (the message was shown);
  // the run then ends with status 2.
  const std::string& file_error() const { return file_error_; }

 private:
  void RunHostCommand(const ScriptCommand& command, const Console& console) override;
  void Write(const ScriptCommand& command, const Console& console);

  ScriptPlayer script_;
  HeadlessOptions options_;
  double now_seconds_ = 0.0;
  long polls_ = 0;
  std::vector<Tone> tones_;
  SimulatedPrinter printer_;
  std::string file_error_;
};

}  // namespace ega
