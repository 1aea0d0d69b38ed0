// Parses the command line, builds a host, runs the program on it and
// returns its exit status.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <variant>

#include "app/palette_export.h"
#include "app/screens.h"
#include "console/console_state.h"
#include "hosts/posix/command_line.h"
#include "hosts/posix/end_signals.h"
#include "hosts/headless/headless_host.h"
#include "hosts/posix/run_setup.h"
#include "hosts/script/quoted.h"
#include "hosts/posix/standard_descriptors.h"
#include "hosts/posix/program_module.h"
#include "hosts/posix/write_signals.h"
#include "hosts/sdl/sdl_module.h"
#include "hosts/terminal/terminal_host.h"

#ifndef EGACOLORS_VERSION
#define EGACOLORS_VERSION "0.0.0"
#endif
// Where an installation keeps the window's module, relative to the
// program's folder.
#ifndef EGACOLORS_INSTALLED_MODULE_FOLDER
#define EGACOLORS_INSTALLED_MODULE_FOLDER "../lib/egacolors"
#endif

namespace {

constexpr int kUsageStatus = 2;
constexpr int kOutputFailedStatus = 1;
constexpr int kOutOfMemoryStatus = 1;

// --help and --version: their text on standard output.
int WriteToStandardOutput(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "egacolors: could not write to standard output: %s\n", std::strerror(errno));
    return kOutputFailedStatus;
  }
  return 0;
}

// --colors: the colours on standard output; no host, no window, no sound.
int ExportColors(const ega::CommandLine& line) {
  const std::string format = line.colors_format.value_or(std::string(ega::kDefaultExportFormat));
  const ega::ColorSet set = line.default_palette ? ega::ColorSet::kDefaultPalette : ega::ColorSet::kAllColors;
  const std::optional<std::string> text = ega::PaletteExport(format, set);
  if (!text) {
    std::fprintf(stderr, "egacolors: unknown colour format %s (valid: %s, default)\n", ega::Quoted(format).c_str(),
                 ega::ExportFormatList().c_str());
    return kUsageStatus;
  }
  // Through stdio, as --help is: the program has no iostreams to set up.
  errno = 0;
  if (std::fwrite(text->data(), 1, text->size(), stdout) != text->size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "egacolors: could not write the colours to standard output: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return kOutputFailedStatus;
  }
  return 0;
}

// What a run is given, or nothing with the reason shown.
std::optional<ega::HostSettings> PrepareSettings(const ega::CommandLine& line) {
  const ega::DefaultPrinter default_printer =
      line.headless ? ega::DefaultPrinter::kSimulated : ega::DefaultPrinter::kNotConnected;
  ega::Expected<ega::HostSettings> prepared = ega::PrepareRun(line, default_printer);
  if (!prepared) {
    std::fprintf(stderr, "egacolors: %s\n", prepared.message().c_str());
    return std::nullopt;
  }
  return std::move(*prepared);
}

// Whether the speaker stays silent, or nothing with the reason shown.
std::optional<bool> Mute(const ega::CommandLine& line) {
  const auto mute = ega::MuteRequested(line, std::getenv(ega::kMuteEnvironmentVariable));
  if (!mute) {
    std::fprintf(stderr, "egacolors: %s\n", mute.message().c_str());
    return std::nullopt;
  }
  return *mute;
}

// The window's module, loaded the first time a window or a speaker is
// asked for: beside the program in a build tree, else where an
// installation puts it.
const ega::Expected<const ega::SdlModule*>& SdlModule() {
  static const ega::Expected<const ega::SdlModule*> module = []() -> ega::Expected<const ega::SdlModule*> {
    const auto entry =
        ega::LoadProgramModule(ega::kSdlModuleFile, {".", EGACOLORS_INSTALLED_MODULE_FOLDER}, ega::kSdlModuleEntry);
    if (!entry) return entry.failure();
    const ega::SdlModule* loaded = reinterpret_cast<const ega::SdlModule* (*)()>(*entry)();
    if (loaded->interface != ega::kSdlModuleInterface) {
      return ega::Failure{std::string(ega::kSdlModuleFile) + " belongs to another build of egacolors"};
    }
    return loaded;
  }();
  return module;
}

// The speaker for a host without a window, or nothing (silence) with the
// reason shown.
std::unique_ptr<ega::Speaker> OpenSpeaker() {
  const auto& module = SdlModule();
  if (!module) {
    std::fprintf(stderr, "egacolors: no sound: %s\n", module.message().c_str());
    return nullptr;
  }
  return (*module)->open_speaker();
}

// The terminal host: the speaker as in a window, or over a remote login
// the terminal's bell, since a speaker would sound on the far machine.
std::unique_ptr<ega::CommonHost> OpenTerminal(ega::HostSettings settings, bool mute) {
  const char* ssh = std::getenv("SSH_CONNECTION");
  const bool remote = ssh != nullptr && *ssh != '\0';
  ega::TerminalSettings terminal{.speaker = nullptr, .bell = remote && !mute};
  if (!mute && !remote) terminal.speaker = OpenSpeaker();
  ega::Expected<std::unique_ptr<ega::TerminalHost>> host =
      ega::TerminalHost::Open(std::move(settings), std::move(terminal));
  if (!host) {
    std::fprintf(stderr, "egacolors: %s\n", host.message().c_str());
    return nullptr;
  }
  return std::move(*host);
}

// Without a window, a run started from a terminal goes on in it; silent
// when the window's module, which has the speaker, could not be loaded
// (the reason has been shown).
std::unique_ptr<ega::CommonHost> TerminalInstead(const ega::CommandLine& line, const std::string& window_error,
                                                 bool mute) {
  if (!ega::IsTerminal(0) || !ega::IsTerminal(1)) {
    std::fprintf(stderr, "egacolors: %s\n", window_error.c_str());
    return nullptr;
  }
  const std::string reason = window_error.substr(0, window_error.find(';'));
  std::fprintf(stderr, "egacolors: %s; running in this terminal instead\n", reason.c_str());
  std::optional<ega::HostSettings> settings = PrepareSettings(line);
  if (!settings) return nullptr;
  return OpenTerminal(std::move(*settings), mute || !SdlModule().ok());
}

// The window, or a failure that says why there is none.
ega::Expected<std::unique_ptr<ega::CommonHost>> OpenWindow(const ega::CommandLine& line, ega::HostSettings settings,
                                                           bool mute) {
  const auto& module = SdlModule();
  if (!module) return ega::Failure{"cannot open a window: " + module.message()};
  const ega::WindowRequest window{
      .size = {line.window_width, line.window_height}, .fullscreen = line.fullscreen, .mute = mute};
  return (*module)->open_window(std::move(settings), window);
}

// The host the command line asks for, or nothing with the reason shown.
std::unique_ptr<ega::CommonHost> MakeHost(const ega::CommandLine& line) {
  std::optional<ega::HostSettings> settings = PrepareSettings(line);
  if (!settings) return nullptr;
  if (line.headless) return std::make_unique<ega::HeadlessHost>(std::move(*settings));
  const std::optional<bool> mute = Mute(line);
  if (!mute) return nullptr;
  if (line.terminal) return OpenTerminal(std::move(*settings), *mute);
  auto window = OpenWindow(line, std::move(*settings), *mute);
  if (!window) return TerminalInstead(line, window.message(), *mute);
  return std::move(*window);
}

// The program, on whichever host; the host reports how it ended.
int RunProgram(const ega::CommandLine& line) {
  // Before the script is read and the window opens, which take time: a
  // signal meanwhile ends the run at its first waiting point, exit files
  // written.
  ega::CatchEndSignals();
  const std::unique_ptr<ega::CommonHost> host = MakeHost(line);
  if (host == nullptr) return kUsageStatus;
  const ega::ProgramResult result = ega::RunConsoleProgram(*host, {.ega_present = !line.no_ega}, &ega::RunEgaColors);
  return host->Finish(result);
}

int Main(int argc, char** argv) {
  const auto parsed = ega::ParseCommandLine(argc, argv);
  if (!parsed) {
    std::fprintf(stderr, "egacolors: %s\n", parsed.message().c_str());
    return kUsageStatus;
  }
  const ega::CommandLine& line = *parsed;
  if (line.help) return WriteToStandardOutput(ega::HelpText());
  if (line.version) return WriteToStandardOutput(ega::VersionText(EGACOLORS_VERSION));
  if (line.colors) return ExportColors(line);
  return RunProgram(line);
}

}  // namespace

int main(int argc, char** argv) {
  ega::ReserveStandardDescriptors();
  // A printer file that reaches the file size limit is a printer failure,
  // not the end of the program; a closed pipe is a write error, reported.
  ega::IgnoreFileSizeLimitSignal();
  ega::IgnoreBrokenPipeSignal();
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("egacolors: out of memory\n", stderr);
    return kOutOfMemoryStatus;
  }
}
