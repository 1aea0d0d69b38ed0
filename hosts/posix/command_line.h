// The program's command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/expected.h"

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
  std::optional<bool> mute;  // --mute (true) or --no-mute (false), the last given; unset: see MuteRequested
  bool fullscreen = false;   // the window starts fullscreen
  std::string size;          // --size WIDTHxHEIGHT as given; empty: the default size
  int window_width = 0;      // from --size; 0 without it
  int window_height = 0;
  bool help = false;
  bool version = false;
};

// The command line; one that cannot be used fails, saying why.
Expected<CommandLine> ParseCommandLine(int argc, const char* const* argv);

// The environment variable that silences the window's speaker as --mute does.
inline constexpr const char* kMuteEnvironmentVariable = "EGACOLORS_MUTE";

// Whether the window's speaker stays silent: as --mute or --no-mute says,
// else as EGACOLORS_MUTE (its value, null when unset) says: 1, yes, true or
// on mute, 0, no, false, off or nothing do not; any other value is refused.
// Only the sound goes: tones take their time all the same. A value refused
// is a usage error.
Expected<bool> MuteRequested(const CommandLine& line, const char* mute_environment);
// The smallest and largest window --size accepts: the largest is 8192x6144,
// 4:3 at eight times the default, which no screen comes near (a frame of
// it is 192 MiB), where a window the size of a poster would take gigabytes.
inline constexpr int kSmallestWindowWidth = 320;
inline constexpr int kSmallestWindowHeight = 175;
inline constexpr int kLargestWindowWidth = 8192;
inline constexpr int kLargestWindowHeight = 6144;

// The text of --help.
std::string HelpText();

// The text of --version, for the program's `version`.
std::string VersionText(std::string_view version);

}  // namespace ega
