// Parses the command line, builds a host, runs the program on it and
// returns its exit status.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <variant>

#include "app/palette_export.h"
#include "app/screens.h"
#include "console/console_state.h"
#include "hosts/command_line.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "hosts/printer/printer_destination.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/write_signals.h"

#ifndef EGACOLORS_VERSION
#define EGACOLORS_VERSION "0.0.0"
#endif

namespace {

constexpr int kUsageStatus = 2;
constexpr int kOutputFailedStatus = 1;

// --help and --version: their text on standard output.
int PrintText(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "egacolors: could not write to standard output\n");
    return kOutputFailedStatus;
  }
  return 0;
}

// --colors: the colours on standard output; no host, no window, no sound.
int PrintColors(const ega::CommandLine& line) {
  const std::string format = line.colors_format.value_or(std::string(ega::kDefaultExportFormat));
  const ega::ColorSet set = line.default_palette ? ega::ColorSet::kDefaultPalette : ega::ColorSet::kAllColors;
  if (!ega::WritePaletteExport(format, set, std::cout)) {
    std::fprintf(stderr, "egacolors: unknown colour format \"%s\" (valid: %s, default)\n",
                 format.c_str(), ega::ExportFormatList().c_str());
    return kUsageStatus;
  }
  if (!std::cout.flush()) {
    std::fprintf(stderr, "egacolors: could not write the colours to standard output\n");
    return kOutputFailedStatus;
  }
  return 0;
}

// The printer that --printer or EGACOLORS_PRINTER names; nothing when the
// name is no destination (the reason is shown).
std::optional<ega::PrinterChoice> ChoosePrinter(const ega::CommandLine& line) {
  ega::PrinterChoice choice = ega::ChoosePrinter(line.printer, std::getenv(ega::kPrinterEnvironmentVariable));
  if (choice.error.empty()) return choice;
  std::fprintf(stderr, "egacolors: %s\n", choice.error.c_str());
  return std::nullopt;
}

int RunHeadless(const ega::CommandLine& line) {
  std::vector<ega::ScriptCommand> script;
  try {
    script = ega::LoadScript(line.script);
  } catch (const ega::ScriptError& error) {
    std::fprintf(stderr, "egacolors: %s\n", error.what());
    return kUsageStatus;
  }
  const std::optional<ega::PrinterChoice> printer = ChoosePrinter(line);
  if (!printer) return kUsageStatus;
  // Headless, the simulated printer stands in unless a real one was chosen.
  const std::unique_ptr<ega::PrinterPort> port =
      printer->destination ? ega::MakePrinterPort(printer->destination, ega::StandardErrorSink()) : nullptr;
  ega::HeadlessHost host(std::move(script), {.dump_on_exit = line.dump_on_exit,
                                             .snap_on_exit = line.snap_on_exit,
                                             .printer = port.get()});
  const ega::ProgramResult result =
      ega::RunConsoleProgram(host, {.ega_present = !line.no_ega}, &ega::RunEgaColors);
  if (!result.fatal_message.empty()) std::fprintf(stderr, "egacolors: %s\n", result.fatal_message.c_str());
  if (!host.file_error().empty()) return kUsageStatus;
  return result.status;
}

// The script a window plays, if any: printer states act only on the
// headless host's simulated printer, so a script that sets them is refused.
std::optional<std::vector<ega::ScriptCommand>> LoadWindowScript(const std::string& path) {
  if (path.empty()) return std::vector<ega::ScriptCommand>{};
  try {
    std::vector<ega::ScriptCommand> script = ega::LoadScript(path);
    for (const ega::ScriptCommand& command : script) {
      if (command.kind != ega::ScriptCommand::Kind::kPrinter) continue;
      std::fprintf(stderr, "egacolors: %s:%d: printer lines need --headless\n", path.c_str(), command.line);
      return std::nullopt;
    }
    return script;
  } catch (const ega::ScriptError& error) {
    std::fprintf(stderr, "egacolors: %s\n", error.what());
    return std::nullopt;
  }
}

int RunInWindow(const ega::CommandLine& line) {
  std::optional<std::vector<ega::ScriptCommand>> script = LoadWindowScript(line.script);
  if (!script) return kUsageStatus;
  const std::optional<ega::PrinterChoice> printer = ChoosePrinter(line);
  if (!printer) return kUsageStatus;
  std::string error;
  std::unique_ptr<ega::SdlHost> host =
      ega::SdlHost::Open({.script = std::move(*script),
                          .dump_on_exit = line.dump_on_exit,
                          .snap_on_exit = line.snap_on_exit,
                          .printer = ega::MakePrinterPort(printer->destination, ega::StandardErrorSink())},
                         error);
  if (host == nullptr) {
    std::fprintf(stderr, "egacolors: %s\n", error.c_str());
    return kUsageStatus;
  }
  const ega::ProgramResult result =
      ega::RunConsoleProgram(*host, {.ega_present = !line.no_ega}, &ega::RunEgaColors);
  if (!result.fatal_message.empty()) std::fprintf(stderr, "egacolors: %s\n", result.fatal_message.c_str());
  host->WaitForDismissal();
  if (!host->file_error().empty()) return kUsageStatus;
  return result.status;
}

}  // namespace

int main(int argc, char** argv) {
  ega::IgnoreFileSizeLimitSignal();
  const auto parsed = ega::ParseCommandLine(argc, argv);
  if (const auto* error = std::get_if<ega::UsageError>(&parsed)) {
    std::fprintf(stderr, "egacolors: %s\n", error->message.c_str());
    return kUsageStatus;
  }
  const ega::CommandLine& line = std::get<ega::CommandLine>(parsed);
  if (line.help) return PrintText(ega::HelpText());
  if (line.version) return PrintText(ega::VersionText(EGACOLORS_VERSION));
  if (line.colors) return PrintColors(line);
  if (line.headless) return RunHeadless(line);
  return RunInWindow(line);
}
