// The program's command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ega {

struct CommandLine {
  bool headless = false;
  bool terminal = false;     // --terminal: in the terminal it was started from, not a window
  std::string script;        // keys to deliver; required with --headless
  std::string dump_on_exit;  // a JSON dump however the program ends
  std::string snap_on_exit;  // a PNG snapshot however the program ends
  bool no_ega = false;       // behave as an adapter without EGA
  bool colors = false;       // print the colours and exit: --colors or --default-palette
  std::optional<std::string> colors_format;  // the FORMAT given to --colors, if any
  bool default_palette = false;  // the default palette's 16 attributes, not all 64 colours
  std::string printer;       // --printer DEST; empty: EGACOLORS_PRINTER, else the host's default
  bool mute = false;         // --mute: the window's speaker stays silent; see MuteRequested
  bool fullscreen = false;   // the window starts fullscreen
  std::string size;          // --size WIDTHxHEIGHT as given; empty: the default size
  int window_width = 0;      // from --size; 0 without it
  int window_height = 0;
  bool help = false;
  bool version = false;
};

// A command line that cannot be used: the message says why.
struct UsageError {
  std::string message;
};

std::variant<CommandLine, UsageError> ParseCommandLine(int argc, const char* const* argv);

// The environment variable that silences the window's speaker as --mute does.
inline constexpr const char* kMuteEnvironmentVariable = "EGACOLORS_MUTE";

// Whether the speaker stays silent: --mute, or EGACOLORS_MUTE (its value,
// null when unset) set to anything but nothing or 0. Only the sound goes:
// tones take their time all the same.
bool MuteRequested(const CommandLine& line, const char* mute_environment);
// The smallest and largest window --size accepts.
inline constexpr int kSmallestWindowWidth = 320;
inline constexpr int kSmallestWindowHeight = 175;
inline constexpr int kLargestWindowSide = 16384;

// The text of --help.
std::string HelpText();

// The text of --version, for the program's `version`.
std::string VersionText(std::string_view version);

}  // namespace ega
