/*
 * Turns the argument vector into a CommandLine and then checks that the options fit together. Most
 * options are matched against two tables of pointers to members, while --colors and the mute
 * options have parsers of their own. Value texts are first stored as given, and the window size
 * and printer are checked after the whole line has been read. Errors are returned as Failure
 * messages, not printed. The mute setting from the environment and the help and version texts are
 * produced here too.
 */
#include "hosts/posix/command_line.h"

#include <optional>
#include <string>
#include <string_view>

#include "hosts/display_geometry.h"
#include "hosts/posix/printer_destination.h"
#include "hosts/script/quoted.h"

namespace ega {
namespace {

// An option that takes a value, written "--name VALUE" or "--name=VALUE".
struct ValueOption {
  std::string_view name;
  // Where the text goes, as a pointer to member, so that one loop can fill every option in the
  // table.
  std::string CommandLine::*field;
};

constexpr ValueOption kValueOptions[] = {
    {"--script", &CommandLine::script},
    {"--dump-on-exit", &CommandLine::dump_on_exit},
    {"--snap-on-exit", &CommandLine::snap_on_exit},
    {"--printer", &CommandLine::printer},
    {"--size", &CommandLine::size},
};

// Flags are compared as whole words, so "--headless=1" matches none of them and is reported as
// unknown.
struct FlagOption {
  std::string_view name;
  bool CommandLine::*field;
};

constexpr FlagOption kFlagOptions[] = {
    {"--headless", &CommandLine::headless},
    {"--terminal", &CommandLine::terminal},
    {"--no-ega", &CommandLine::no_ega},
    {"--help", &CommandLine::help},
    {"-h", &CommandLine::help},
    {"--version", &CommandLine::version},
    {"--default-palette", &CommandLine::default_palette},
    {"--fullscreen", &CommandLine::fullscreen},
};

// Where the help sends its readers with a problem.
constexpr std::string_view kProblemsUrl = "https://github.com/egacolors/egacolors/issues";

// "--colors", "--colors FORMAT" or "--colors=FORMAT". The FORMAT is optional,
// so a following word is taken only if it is not itself an option. The word
// "default" chooses the default palette in the default format.
bool ParseColorsOption(int argc, const char* const* argv, int& i, CommandLine& line) {
  constexpr std::string_view kName = "--colors";
  const std::string_view arg = argv[i];
  std::optional<std::string> format;
  if (arg == kName) {
    // Taking the word moves the caller's index, so the main loop does not read it again as an
    // argument. In "--colors gpl" the format is "gpl"; in "--colors --help" it stays unset and
    // --help is read next.
    if (i + 1 < argc && argv[i + 1][0] != '-') format = argv[++i];
  } else if (arg.starts_with(kName) && arg[kName.size()] == '=') {
    // The bare name was handled above, so the argument is longer than kName and the index tested
    // is inside it. "--colors=gpl" leaves "gpl".
    format = std::string(arg.substr(kName.size() + 1));
  } else {
    return false;
  }
  line.colors = true;
  // An unset optional equals no text, so a bare --colors skips both branches and leaves the format
  // alone.
  if (format == "default") {
    line.default_palette = true;
  } else if (format) {
    // Stored as given; whether such a format exists is not checked here.
    line.colors_format = format;
  }
  return true;
}

// A whole number of 1 to 5 digits; nothing for any other text.
std::optional<int> ParseSide(std::string_view text) {
  // Five digits keep the result at or below 99999, so the sum cannot overflow an int. Leading
  // zeros count too: "000640" is refused.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int side = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // "640" grows as 6, 64, 640.
    side = side * 10 + (c - '0');
  }
  return side;
}

// --size WIDTHxHEIGHT, such as 1280x960.
Expected<void> ParseWindowSize(CommandLine& line) {
  const std::string_view text = line.size;
  // Splits at the first x. A second one ends up in the height, where ParseSide refuses it:
  // "640x350x2" leaves "350x2".
  const std::size_t x = text.find_first_of("xX");
  // The npos test matters: without it x + 1 would wrap round to 0, both parts would be the whole
  // text, and "1280" would pass as 1280x1280.
  const std::optional<int> width_side = x == std::string_view::npos ? std::nullopt : ParseSide(text.substr(0, x));
  const std::optional<int> height_side = x == std::string_view::npos ? std::nullopt : ParseSide(text.substr(x + 1));
  if (!width_side || !height_side) {
    return Failure{"--size: " + Quoted(line.size) + " is not WIDTHxHEIGHT, such as 1280x960"};
  }
  const int width = *width_side;
  const int height = *height_side;
  // The limits themselves are allowed. A side of 0 is a number to ParseSide, so it gets the range
  // message rather than the one about the form.
  if (width < kSmallestWindowWidth || height < kSmallestWindowHeight || width > kLargestWindowWidth ||
      height > kLargestWindowHeight) {
    return Failure{"--size: " + std::to_string(width) + "x" + std::to_string(height) + " is outside " +
                   std::to_string(kSmallestWindowWidth) + "x" + std::to_string(kSmallestWindowHeight) + " to " +
                   std::to_string(kLargestWindowWidth) + "x" + std::to_string(kLargestWindowHeight)};
  }
  // Set only once both sides have passed, so a failure leaves the window size as it was.
  line.window_width = width;
  line.window_height = height;
  return Done();
}

// --mute and --no-mute: the last one given counts.
bool ParseMuteOption(std::string_view arg, CommandLine& line) {
  if (arg != "--mute" && arg != "--no-mute") return false;
  // The field has three states: unset means that neither option was given, and MuteRequested then
  // turns to the environment.
  line.mute = arg == "--mute";
  return true;
}

// The first option on the line that only a window takes, if any.
std::optional<std::string_view> WindowOption(const CommandLine& line) {
  // Tested in this fixed order, whatever the order typed: "--mute --fullscreen" reports
  // --fullscreen.
  if (line.fullscreen) return "--fullscreen";
  if (!line.size.empty()) return "--size";
  // Compared with true and false separately, because an unset value equals neither and must not
  // count as an option given.
  if (line.mute == true) return "--mute";
  if (line.mute == false) return "--no-mute";
  return std::nullopt;
}

// A window option beside --colors or --headless, which open no window,
// would silently do nothing: it is refused instead.
Expected<void> RefuseWindowOptions(const CommandLine& line) {
  const std::optional<std::string_view> option = WindowOption(line);
  if (!option || !(line.colors || line.headless)) return Done();
  // With both modes on the line, the message names --colors.
  return Failure{std::string(*option) + " is for the window, which " + (line.colors ? "--colors" : "--headless") +
                 " does not open"};
}

}  // namespace

// Works in three stages: the loop reads every argument, then help, version and the colour list
// return early, and last come the checks that matter only for a run of the program. The first
// error found is the one returned.
Expected<CommandLine> ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool options_ended = false;
  // Starts after the program's name. The body moves i as well when an option takes the following
  // word.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // "--" ends the options; the program takes no other arguments.
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    // A lone "-" is an argument, not an option, and after "--" even "--help" is refused here.
    if (options_ended || !arg.starts_with('-') || arg == "-") {
      return Failure{"unexpected argument " + Quoted(arg) + " (try --help)"};
    }
    // Goes on to the next argument as soon as one of the two has recognised this one; both leave i
    // and the line untouched otherwise.
    if (ParseColorsOption(argc, argv, i, line) || ParseMuteOption(arg, line)) continue;
    bool known = false;
    for (const FlagOption& flag : kFlagOptions) {
      if (arg == flag.name) {
        line.*flag.field = true;
        known = true;
      }
    }
    // The loop goes on after a match, which is harmless: arg still refers to the option's own word
    // even when i has moved on to the value.
    for (const ValueOption& option : kValueOptions) {
      if (arg == option.name) {
        // Unlike a colour FORMAT, a value may start with a dash: "--script --headless" takes
        // "--headless" as the file name.
        if (i + 1 >= argc || *argv[i + 1] == '\0') return Failure{std::string(option.name) + " needs a value"};
        line.*option.field = argv[++i];
        known = true;
      } else if (arg.size() > option.name.size() && arg.substr(0, option.name.size()) == option.name &&
                 arg[option.name.size()] == '=') {
        // Exactly one character longer than the name means that nothing follows the equals sign,
        // as in "--size=".
        if (arg.size() == option.name.size() + 1) return Failure{std::string(option.name) + " needs a value"};
        // Everything after the first equals sign belongs to the value, so "--script=a=b" gives
        // "a=b". When an option is repeated, the last value stays.
        line.*option.field = std::string(arg.substr(option.name.size() + 1));
        known = true;
      }
    }
    if (!known) return Failure{"unknown option " + Quoted(arg) + " (try --help)"};
  }
  // Has to come before the checks below, so that --default-palette alone refuses window options
  // and returns early just as --colors does.
  if (line.default_palette) line.colors = true;
  // Help and version win over options that conflict, but not over errors found in the loop:
  // "--help --nope" still fails.
  if (line.help || line.version) return line;
  if (Expected<void> refused = RefuseWindowOptions(line); !refused) return refused.failure();
  // The list needs no printer, script or mode, so those options are not checked beside it.
  if (line.colors) return line;
  if (!line.printer.empty()) {
    // Parsed only to report a bad destination early; the result is dropped and the line keeps the
    // text.
    const Expected<PrinterDestination> destination = ParsePrinterDestination(line.printer);
    if (!destination) return Failure{"--printer: " + destination.message()};
  }
  // With --headless a size has already been refused above, so only the other modes get this far
  // with one.
  if (!line.size.empty()) {
    if (Expected<void> size = ParseWindowSize(line); !size) return size.failure();
  }
  if (line.headless && line.script.empty()) return Failure{"--headless needs --script FILE"};
  if (line.headless && line.terminal) return Failure{"--headless and --terminal exclude each other"};
  return line;
}

std::string HelpText() {
  // Starting with a std::string makes each + join strings. The default window size is taken from
  // its constants, so the help changes along with them.
  return std::string("Usage: egacolors [OPTION]...\n"
         "  or:  egacolors --terminal [OPTION]...\n"
         "  or:  egacolors --headless --script FILE [OPTION]...\n"
         "  or:  egacolors --colors [FORMAT] [--default-palette]\n"
         "Show the 64 colours of the EGA and how to use them: a colour sampler,\n"
         "tutorials on the text and the graphics mode, and a colour list to print.\n"
         "It runs in a window, in a terminal, or headless with its keys taken from a\n"
         "script.\n"
         "\n"
         "      --terminal           run in this terminal instead of a window (also what\n"
         "                             happens without a display, from a terminal)\n"
         "      --headless           run without a window or sound, on a virtual clock\n"
         "      --script FILE        take the keys from FILE (required with --headless;\n"
         "                             in a window they come before the keyboard's)\n"
         "      --dump-on-exit FILE  write the console's state as JSON at the end\n"
         "      --snap-on-exit FILE  write the last picture as a PNG at the end\n"
         "      --no-ega             behave as on an adapter without EGA\n"
         "      --printer DEST       print the colour list to DEST: a device or file\n"
         "                             path, lp (the system spooler) or lp:QUEUE\n"
         "      --mute               no sound, nor the terminal's bell; tones still take\n"
         "                             their time, so the program runs as with sound\n"
         "      --no-mute            sound, whatever EGACOLORS_MUTE says\n"
         "      --fullscreen         start the window fullscreen (Alt+Enter or F11\n"
         "                             switch it on and off)\n"
         "      --size WIDTHxHEIGHT  open the window at this size, such as 1280x960\n"
         "                             (default ") +
         std::to_string(kDefaultWindowWidth) + "x" + std::to_string(kDefaultWindowHeight) +
         ", smaller on a smaller screen)\n"
         "      --colors [FORMAT]    print the 64 colours and exit: FORMAT is table (the\n"
         "                             default), gpl, pal, hex, css or json; \"default\"\n"
         "                             gives the table of the default palette\n"
         "      --default-palette    print the 16 attributes of the default palette\n"
         "                             instead of the 64 colours, in the FORMAT given\n"
         "  -h, --help               display this help and exit\n"
         "      --version            output version information and exit\n"
         "      --                   end of the options\n"
         "\n"
         "Without --printer, EGACOLORS_PRINTER names the printer; with neither, the\n"
         "window has none and headless runs print to a simulated one.\n"
         "EGACOLORS_MUTE=1 (or yes, true, on) silences the program as --mute does. In\n"
         "a terminal over SSH (SSH_CONNECTION set), each beep rings the terminal's bell\n"
         "instead.\n"
         "EGACOLORS_RENDERER=gpu draws the window through the graphics card instead\n"
         "of the processor (software, the default). Without a graphics card it runs on\n"
         "a software GL: some ten times the processor time, 110 MiB and 30 threads.\n"
         "\n"
         "Exit status: 0 when the program ended itself or its window was closed or\n"
         "interrupted; 1 for a fatal console error, output that could not be written or\n"
         "memory that ran out; 2 for a usage error, a bad script line, a snapshot or\n"
         "dump that could not be written, or no display for the window; 3 when the\n"
         "script ran out of keys (--headless); 128+N when signal N ended a headless run.\n"
         "\n"
         "The keys of every screen, the script language and the printer settings are\n"
         "described in the manual: man egacolors\n"
         "\n"
         "Report problems at <" +
         std::string(kProblemsUrl) + ">.\n";
}

// An option on the command line decides alone, and the environment is then not even looked at, so
// a bad word there causes no failure. Otherwise a null pointer, an unset variable, counts as empty
// text and means sound.
Expected<bool> MuteRequested(const CommandLine& line, const char* mute_environment) {
  if (line.mute) return *line.mute;
  struct Word {
    std::string_view text;
    bool muted;
  };
  static constexpr Word kWords[] = {
      {"1", true}, {"yes", true}, {"true", true}, {"on", true},
      {"0", false}, {"no", false}, {"false", false}, {"off", false}, {"", false},
  };
  std::string value = mute_environment != nullptr ? mute_environment : "";
  // Lowers only the letters A to Z, without regard to the locale, so "YES" and "Yes" both match
  // "yes".
  for (char& c : value) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const Word& word : kWords) {
    if (value == word.text) return word.muted;
  }
  // The pointer cannot be null here, because null became the empty text, which is in the table.
  // The message quotes the value as it was spelled, not the lowered copy.
  return Failure{std::string(kMuteEnvironmentVariable) + ": \"" + mute_environment +
                 "\" is not 1, yes, true or on, nor 0, no, false or off"};
}

// The caller supplies the version number; the rest of the text is fixed and ends with a newline.
std::string VersionText(std::string_view version) {
  return "egacolors " + std::string(version) +
         "\n"
         "Copyright (C) 2026 the egacolors developers\n"
         "License MIT: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n"
         "The character glyphs come from The Ultimate Oldschool PC Font Pack by VileR,\n"
         "licensed under CC BY-SA 4.0.\n";
}

}  // namespace ega
