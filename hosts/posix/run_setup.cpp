/*
 * Assembles the settings of one run, starting from those common to this system and adding exit
 * files, script and printer. The script is opened before the printer is chosen, so its failure is
 * the one reported when both are bad. Whether its printer lines are allowed is decided only once
 * the printer is known.
 */
#include "hosts/posix/run_setup.h"

#include <cstdlib>

#include "hosts/posix/end_signals.h"
#include "hosts/posix/posix_settings.h"
#include "hosts/posix/printer_destination.h"
#include "hosts/printer/simulated_printer.h"
#include "hosts/script/quoted.h"
#include "hosts/posix/script_file.h"

namespace ega {
namespace {

std::string PrinterLinesRefused(const std::string& script_path, std::int64_t line, DefaultPrinter default_printer) {
  // With a simulated default, a refusal can only come from a printer the user chose; otherwise the
  // default itself rules the lines out.
  const char* why = default_printer == DefaultPrinter::kSimulated
                        ? "printer lines need the simulated printer, not a printer chosen with --printer or "
                          "EGACOLORS_PRINTER"
                        : "printer lines need --headless";
  return Shown(script_path) + ":" + std::to_string(line) + ": " + why;
}

}  // namespace

Expected<HostSettings> PrepareRun(const CommandLine& line, DefaultPrinter default_printer) {
  HostSettings settings = PosixHostSettings();
  settings.exit_files = {.dump = line.dump_on_exit, .snap = line.snap_on_exit};
  std::int64_t first_printer_line = 0;
  if (!line.script.empty()) {
    // An end signal while a long script is read through ends the reading:
    // the run then ends at its first waiting point, before the script plays.
    Expected<std::unique_ptr<ScriptFile>> script =
        ScriptFile::Open(line.script, [] { return PendingEndSignal() != 0; });
    if (!script) return script.failure();
    // Read before the move below, which leaves the script pointer null.
    first_printer_line = (*script)->first_printer_line();
    settings.script = std::move(*script);
  }
  const Expected<std::optional<PrinterDestination>> chosen =
      ChoosePrinter(line.printer, std::getenv(kPrinterEnvironmentVariable));
  if (!chosen) return chosen.failure();
  const std::optional<PrinterDestination>& destination = *chosen;
  const bool simulated = !destination && default_printer == DefaultPrinter::kSimulated;
  if (first_printer_line != 0 && !simulated) {
    return Failure{PrinterLinesRefused(line.script, first_printer_line, default_printer)};
  }
  if (simulated) {
    settings.printer = std::make_unique<SimulatedPrinter>();
  } else {
    settings.printer = MakePrinterPort(destination, StandardErrorSink());
  }
  return settings;
}

}  // namespace ega
