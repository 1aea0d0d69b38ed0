// The program's command line.
#pragma once

#include <string>
#include <variant>

namespace ega {

struct CommandLine {
  bool headless = false;
  std::string script;        // keys to deliver; required with --headless
  std::string dump_on_exit;  // a JSON dump however the program ends
  std::string snap_on_exit;  // a PNG snapshot however the program ends
  bool no_ega = false;       // behave as an adapter without EGA
  std::string printer;       // --printer DEST; empty: EGACOLORS_PRINTER, else the host's default
  bool help = false;
  bool version = false;
};

// A command line that cannot be used: the message says why.
struct UsageError {
  std::string message;
};

std::variant<CommandLine, UsageError> ParseCommandLine(int argc, const char* const* argv);

// The text of --help.
std::string HelpText();

}  // namespace ega
