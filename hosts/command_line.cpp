/*
 * Matches each argument against two tables that pair an option's spelling with the CommandLine
 * member it sets, so a new option of either kind needs only a table row to be parsed. The first
 * unusable argument ends the parse with a UsageError. Rules that span several options are checked
 * after the loop, when their order no longer matters. The help text is separate and has to be kept
 * in step by hand.
 */
#include "hosts/command_line.h"

#include <string_view>

namespace ega {
namespace {

// An option that takes a value, written "--name VALUE" or "--name=VALUE".
struct ValueOption {
  std::string_view name;
  std::string CommandLine::*field;
};

constexpr ValueOption kValueOptions[] = {
    {"--script", &CommandLine::script},
    {"--dump-on-exit", &CommandLine::dump_on_exit},
    {"--snap-on-exit", &CommandLine::snap_on_exit},
};

struct FlagOption {
  std::string_view name;
  bool CommandLine::*field;
};

constexpr FlagOption kFlagOptions[] = {
    {"--headless", &CommandLine::headless},
    {"--no-ega", &CommandLine::no_ega},
    {"--help", &CommandLine::help},
    {"-h", &CommandLine::help},
    {"--version", &CommandLine::version},
};

}  // namespace

// argv[0] is skipped, and a value option given twice keeps its last value.
std::variant<CommandLine, UsageError> ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    bool known = false;
    for (const FlagOption& flag : kFlagOptions) {
      if (arg == flag.name) {
        line.*flag.field = true;
        known = true;
      }
    }
    for (const ValueOption& option : kValueOptions) {
      if (arg == option.name) {
        if (i + 1 >= argc) return UsageError{std::string(option.name) + " needs a value"};
        // The next argument is taken whatever it looks like, and the increment keeps the outer
        // loop from reading it as an option.
        line.*option.field = argv[++i];
        known = true;
      } else if (arg.size() > option.name.size() && arg.substr(0, option.name.size()) == option.name &&
                 arg[option.name.size()] == '=') {
        // For "--script=a.txt" the name has 8 characters, arg[8] is '=' and the value starts at 9;
        // "--script=" stores an empty string.
        line.*option.field = std::string(arg.substr(option.name.size() + 1));
        known = true;
      }
    }
    if (!known) return UsageError{"unknown option \"" + std::string(arg) + "\" (try --help)"};
  }
  // Comes before the --headless check, so "--headless --help" succeeds without a script.
  if (line.help || line.version) return line;
  if (line.headless && line.script.empty()) return UsageError{"--headless needs --script FILE"};
  return line;
}

std::string HelpText() {
  return "Usage: egacolors [OPTION]...\n"
         "Shows the 64 colours of the EGA and how to use them.\n"
         "\n"
         "  --headless            run without a window or sound, on a virtual clock\n"
         "  --script FILE         take the keys from FILE (required with --headless;\n"
         "                        in a window they come before the keyboard's)\n"
         "  --dump-on-exit FILE   write the console's state as JSON when the program ends\n"
         "  --snap-on-exit FILE   write the last picture as a PNG when the program ends\n"
         "  --no-ega              behave as on an adapter without EGA\n"
         "  -h, --help            show this help and exit\n"
         "      --version         show the version and exit\n"
         "\n"
         "Exit status: 0 when the program ended itself, 1 for a fatal console error,\n"
         "2 for a usage error, a bad script line or no display for the window,\n"
         "3 when the script ran out of keys (--headless).\n";
}

}  // namespace ega
