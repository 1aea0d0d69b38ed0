#include "hosts/posix/run_setup.h"

#include <cstdlib>

#include "hosts/posix/posix_settings.h"
#include "hosts/posix/printer_destination.h"
#include "hosts/printer/simulated_printer.h"
#include "hosts/script/script.h"

namespace ega {
namespace {

std::string PrinterLinesRefused(const std::string& script_path, const ScriptCommand& command,
                                DefaultPrinter default_printer) {
  const char* why = default_printer == DefaultPrinter::kSimulated
                        ? "printer lines need the simulated printer, not a printer chosen with --printer or "
                          "EGACOLORS_PRINTER"
                        : "printer lines need --headless";
  return script_path + ":" + std::to_string(command.line) + ": " + why;
}

}  // namespace

std::variant<HostSettings, std::string> PrepareRun(const CommandLine& line, DefaultPrinter default_printer) {
  HostSettings settings = PosixHostSettings();
  settings.exit_files = {.dump = line.dump_on_exit, .snap = line.snap_on_exit};
  if (!line.script.empty()) {
    try {
      settings.script = LoadScript(line.script);
    } catch (const ScriptError& error) {
      return std::string(error.what());
    }
  }
  const PrinterChoice choice = ChoosePrinter(line.printer, std::getenv(kPrinterEnvironmentVariable));
  if (!choice.error.empty()) return choice.error;
  const bool simulated = !choice.destination && default_printer == DefaultPrinter::kSimulated;
  if (const ScriptCommand* command = FirstPrinterCommand(settings.script); command != nullptr && !simulated) {
    return PrinterLinesRefused(line.script, *command, default_printer);
  }
  if (simulated) {
    settings.printer = std::make_unique<SimulatedPrinter>();
  } else {
    settings.printer = MakePrinterPort(choice.destination, StandardErrorSink());
  }
  return settings;
}

}  // namespace ega
