// Parses the command line, builds a host, runs the program on it and
// returns its exit status.
#include <cstdio>
#include <memory>
#include <optional>
#include <variant>

#include "app/screens.h"
#include "console/console_state.h"
#include "hosts/command_line.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "hosts/sdl/sdl_host.h"

#ifndef EGACOLORS_VERSION
#define EGACOLORS_VERSION "0.0.0"
#endif

namespace {

constexpr int kUsageStatus = 2;

int RunHeadless(const ega::CommandLine& line) {
  std::vector<ega::ScriptCommand> script;
  try {
    script = ega::LoadScript(line.script);
  } catch (const ega::ScriptError& error) {
    std::fprintf(stderr, "egacolors: %s\n", error.what());
    return kUsageStatus;
  }
  ega::HeadlessHost host(std::move(script), {.dump_on_exit = line.dump_on_exit, .snap_on_exit = line.snap_on_exit});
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
  std::string error;
  std::unique_ptr<ega::SdlHost> host = ega::SdlHost::Open(
      {.script = std::move(*script), .dump_on_exit = line.dump_on_exit, .snap_on_exit = line.snap_on_exit}, error);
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
  const auto parsed = ega::ParseCommandLine(argc, argv);
  if (const auto* error = std::get_if<ega::UsageError>(&parsed)) {
    std::fprintf(stderr, "egacolors: %s\n", error->message.c_str());
    return kUsageStatus;
  }
  const ega::CommandLine& line = std::get<ega::CommandLine>(parsed);
  if (line.help) {
    std::fputs(ega::HelpText().c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::printf("egacolors %s\n", EGACOLORS_VERSION);
    return 0;
  }
  if (line.headless) return RunHeadless(line);
  return RunInWindow(line);
}
