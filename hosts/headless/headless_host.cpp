/*
 * Assembles the settings for a run without a window and hands them to CommonHost, which drives the
 * run. The options constructor passes through SettingsFrom, which starts from the POSIX settings
 * and replaces the script, the exit files and the printer. After that the class supplies the
 * clock, which moves only when SleepUntil is called.
 */
#include "hosts/headless/headless_host.h"

#include "hosts/posix/posix_settings.h"

namespace ega {
namespace {

// A printer port that belongs to someone else.
class BorrowedPort : public PrinterPort {
 public:
  explicit BorrowedPort(PrinterPort& port) : port_(port) {}
  Status Write(std::uint8_t byte) override { return port_.Write(byte); }
  void Idle(double now_seconds) override { port_.Idle(now_seconds); }
  void Close() override { port_.Close(); }

 private:
  // Not owned, so the caller's port must outlive this wrapper.
  PrinterPort& port_;
};

HostSettings SettingsFrom(std::vector<ScriptCommand> script, const HeadlessOptions& options) {
  HostSettings settings = PosixHostSettings();
  settings.script = std::make_unique<CommandList>(std::move(script));
  settings.exit_files = {.dump = options.dump_on_exit, .snap = options.snap_on_exit};
  if (options.printer != nullptr) {
    settings.printer = std::make_unique<BorrowedPort>(*options.printer);
  } else {
    settings.printer = std::make_unique<SimulatedPrinter>();
  }
  return settings;
}

}  // namespace

// The refresh rate does not matter: nothing is shown.
HeadlessHost::HeadlessHost(HostSettings settings)
    : CommonHost(std::move(settings), Timing::kVirtual, kUsualRefreshHz) {}

HeadlessHost::HeadlessHost(std::vector<ScriptCommand> script, HeadlessOptions options)
    : HeadlessHost(SettingsFrom(std::move(script), options)) {}

// The clock jumps to the requested time and never goes back: at 5.0, a wait until 3.0 leaves it at
// 5.0.
void HeadlessHost::SleepUntil(double seconds, const EventTarget&) {
  if (seconds > now_seconds_) now_seconds_ = seconds;
}

}  // namespace ega
