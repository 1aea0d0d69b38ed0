// --help and --version as the built program gives them, and the options that
// the help, the manual page and the parser agree on.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "hosts/posix/command_line.h"

#include "tests/temp_files.h"

namespace ega {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

struct CommandLineRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with `args`; standard output goes to `stdout_path` when
// one is given, otherwise it is captured.
CommandLineRun RunWith(const std::string& args, const std::string& stdout_path = "") {
  const fs::path dir = fs::temp_directory_path() / ("egacolors_command_line_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path out = dir / "out", err = dir / "err";
  const std::string command = std::string(EGACOLORS_BINARY) + " " + args + " >" +
                              (stdout_path.empty() ? out.string() : stdout_path) + " 2>" + err.string();
  const int raw = std::system(command.c_str());
  CommandLineRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, stdout_path.empty() ? ReadFile(out) : "", ReadFile(err)};
  fs::remove_all(dir);
  return run;
}

std::vector<std::string> OutputLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Help and version win over everything else on the line, including options
// that would otherwise be refused or open a window.
TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
  struct Case {
    std::string args;
    std::string first_line;
  };
  const Case cases[] = {
      {"--help", "Usage: egacolors [OPTION]..."},
      {"-h", "Usage: egacolors [OPTION]..."},
      {"--headless --help", "Usage: egacolors [OPTION]..."},
      {"--colors css --help", "Usage: egacolors [OPTION]..."},
      {"--version", "egacolors "},
      {"--printer 'lp:two words' --version", "egacolors "},
  };
  for (const Case& c : cases) {
    const CommandLineRun run = RunWith(c.args);
    EXPECT_EQ(run.status, 0) << c.args;
    EXPECT_EQ(run.err, "") << c.args;
    EXPECT_EQ(run.out.rfind(c.first_line, 0), 0u) << c.args << " gives:\n" << run.out;
  }
}

TEST(CommandLine, HelpFitsATerminalAndPointsToTheManual) {
  const std::string help = RunWith("--help").out;
  for (const std::string& line : OutputLines(help)) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_NE(help.find("man egacolors"), std::string::npos);
  ASSERT_FALSE(OutputLines(help).empty());
  EXPECT_TRUE(std::regex_match(OutputLines(help).back(), std::regex(R"(Report problems at <https://[^ >]+>\.)")))
      << "the help does not end with where to report problems: " << OutputLines(help).back();
}

Expected<CommandLine> ParseArguments(std::vector<const char*> args) {
  args.insert(args.begin(), "egacolors");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

// "--" ends the options, and the program takes no other argument: a word
// that is no option is refused as such, before or after "--".
TEST(CommandLine, DoubleDashEndsTheOptions) {
  struct Case {
    std::vector<const char*> args;
    std::string error;  // empty: the line parses
  };
  const Case cases[] = {
      {{"--"}, ""},
      {{"--mute", "--"}, ""},
      {{"--headless", "--script", "keys.txt", "--"}, ""},
      {{"--script", "--", "--headless"}, ""},  // a value is taken as it stands
      {{"--", "--help"}, "unexpected argument \"--help\" (try --help)"},
      {{"--", "--"}, "unexpected argument \"--\" (try --help)"},
      {{"keys.txt"}, "unexpected argument \"keys.txt\" (try --help)"},
      {{"-"}, "unexpected argument \"-\" (try --help)"},
      {{"--bogus"}, "unknown option \"--bogus\" (try --help)"},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseArguments(c.args);
    const std::string where = c.args.empty() ? "" : c.args.back();
    if (c.error.empty()) {
      EXPECT_TRUE(parsed.ok()) << where << ": " << parsed.message();
    } else {
      ASSERT_FALSE(parsed.ok()) << where;
      EXPECT_EQ(parsed.message(), c.error);
    }
  }
  const auto after_script = ParseArguments({"--script", "--", "--headless"});
  EXPECT_EQ(after_script->script, "--");
  EXPECT_TRUE(after_script->headless);
}

// --mute or --no-mute, the last given, else EGACOLORS_MUTE's word for yes
// or no in any case; an unknown word is refused, naming the variable.
TEST(CommandLine, MuteComesFromTheOptionsOrTheEnvironment) {
  struct Case {
    std::vector<const char*> options;
    const char* environment;
    std::optional<bool> muted;  // unset: refused
  };
  const Case cases[] = {
      // The environment alone.
      {{}, nullptr, false}, {{}, "", false}, {{}, "0", false}, {{}, "no", false}, {{}, "false", false},
      {{}, "off", false}, {{}, "OFF", false}, {{}, "1", true}, {{}, "yes", true}, {{}, "true", true},
      {{}, "on", true}, {{}, "Yes", true}, {{}, "TRUE", true}, {{}, "2", {}}, {{}, "maybe", {}}, {{}, " 1", {}},
      // An option overrides it, even a word it would refuse; the last option counts.
      {{"--mute"}, nullptr, true}, {{"--mute"}, "0", true}, {{"--mute"}, "maybe", true},
      {{"--no-mute"}, "1", false}, {{"--no-mute"}, "maybe", false},
      {{"--mute", "--no-mute"}, "1", false}, {{"--no-mute", "--mute"}, nullptr, true},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseArguments(c.options);
    ASSERT_TRUE(parsed.ok());
    const auto muted = MuteRequested(*parsed, c.environment);
    std::string where = "EGACOLORS_MUTE=" + std::string(c.environment ? c.environment : "(unset)");
    for (const char* option : c.options) where += std::string(" ") + option;
    if (c.muted) {
      ASSERT_TRUE(muted.ok()) << where;
      EXPECT_EQ(*muted, *c.muted) << where;
    } else {
      ASSERT_FALSE(muted.ok()) << where;
      EXPECT_EQ(muted.message(),
                "EGACOLORS_MUTE: \"" + std::string(c.environment) + "\" is not 1, yes, true or on, nor 0, no, false or off");
    }
  }
  // The program refuses it before it opens the window, in one line.
  const char* inherited = std::getenv(kMuteEnvironmentVariable);
  const std::optional<std::string> saved = inherited ? std::optional<std::string>(inherited) : std::nullopt;
  ::setenv(kMuteEnvironmentVariable, "maybe", 1);
  const CommandLineRun run = RunWith("");
  saved ? ::setenv(kMuteEnvironmentVariable, saved->c_str(), 1) : ::unsetenv(kMuteEnvironmentVariable);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "egacolors: EGACOLORS_MUTE: \"maybe\" is not 1, yes, true or on, nor 0, no, false or off\n");
}

// The window's options beside --headless or --colors, which open no window,
// are a usage error naming the first of them; --help and --version still win.
TEST(CommandLine, WindowOptionsAreRefusedWithoutAWindow) {
  struct Case {
    std::string args;
    std::string error;  // empty: the line is taken
  };
  const Case cases[] = {
      {"--headless --script k --fullscreen", "--fullscreen is for the window, which --headless does not open"},
      {"--headless --script k --size 800x600", "--size is for the window, which --headless does not open"},
      {"--headless --script k --mute", "--mute is for the window, which --headless does not open"},
      {"--no-mute --headless --script k", "--no-mute is for the window, which --headless does not open"},
      {"--colors --size=800x600", "--size is for the window, which --colors does not open"},
      {"--default-palette --mute", "--mute is for the window, which --colors does not open"},
      {"--colors css --fullscreen --headless", "--fullscreen is for the window, which --colors does not open"},
      {"--colors --size big", "--size is for the window, which --colors does not open"},
      {"--fullscreen --size 800x600 --mute", ""},
      {"--headless --script k --fullscreen --help", ""},
      {"--colors --mute --version", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    std::istringstream split(c.args);
    for (std::string word; split >> word;) words.push_back(word);
    std::vector<const char*> args;
    for (const std::string& word : words) args.push_back(word.c_str());
    const auto parsed = ParseArguments(args);
    if (c.error.empty()) {
      EXPECT_TRUE(parsed.ok()) << c.args;
    } else {
      ASSERT_FALSE(parsed.ok()) << c.args;
      EXPECT_EQ(parsed.message(), c.error);
    }
  }
  const CommandLineRun run = RunWith("--colors --fullscreen");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "egacolors: --fullscreen is for the window, which --colors does not open\n");
}

TEST(CommandLine, VersionNamesTheVersionAndTheLicence) {
  const std::vector<std::string> lines = OutputLines(RunWith("--version").out);
  ASSERT_GE(lines.size(), 2u);
  // A release, or a commit after one: 0.1.0, 0.2.0~rc1, 0.1.0+git20261224.2585b7a.
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(egacolors \d+\.\d+\.\d+(~\w+)?(\+git\d{8}\.[0-9a-f]{7})?)")))
      << lines[0];
  EXPECT_NE(lines[1].find("Copyright"), std::string::npos) << lines[1];
  bool licence = false;
  for (const std::string& line : lines) licence = licence || line.starts_with("License MIT");
  EXPECT_TRUE(licence);
}

TEST(CommandLine, HelpAndVersionThatCannotBeWrittenEndWithStatusOne) {
  const testing::TempDir dir;
  const fs::path full = testing::MakeFullDevice(dir);
  if (full.empty()) GTEST_SKIP() << "making device nodes needs root";
  for (const char* option : {"--help", "--version"}) {
    const CommandLineRun run = RunWith(option, full.string());
    EXPECT_EQ(run.status, 1) << option;
    EXPECT_NE(run.err.find("standard output"), std::string::npos) << run.err;
  }
}

TEST(CommandLine, SizeTakesWidthByHeightWithinTheWindowsLimits) {
  struct Case {
    const char* value;
    int width, height;  // 0 x 0: refused
  };
  const Case cases[] = {
      {"1280x960", 1280, 960}, {"800X600", 800, 600},   {"320x175", 320, 175}, {"8192x6144", 8192, 6144},
      {"16384x16384", 0, 0},   {"8193x6144", 0, 0},     {"8192x6145", 0, 0},
      {"1280", 0, 0},          {"x960", 0, 0},          {"1280x", 0, 0},       {"1280x960x2", 0, 0},
      {"-800x600", 0, 0},      {"800x-600", 0, 0},      {"+800x600", 0, 0},    {"800 x 600", 0, 0},
      {"319x240", 0, 0},       {"640x174", 0, 0},       {"16385x100", 0, 0},   {"99999999999x1", 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<const char*> argv = {"egacolors", "--size", c.value};
    const auto parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (c.width == 0) {
      ASSERT_FALSE(parsed.ok()) << c.value;
      EXPECT_TRUE(parsed.message().starts_with("--size: ")) << parsed.message();
      continue;
    }
    ASSERT_TRUE(parsed.ok()) << c.value;
    const CommandLine* line = &*parsed;
    EXPECT_EQ(line->window_width, c.width) << c.value;
    EXPECT_EQ(line->window_height, c.height) << c.value;
  }
  const CommandLineRun run = RunWith("--size big");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "egacolors: --size: \"big\" is not WIDTHxHEIGHT, such as 1280x960\n");
  EXPECT_EQ(RunWith("--size 16384x16384").err, "egacolors: --size: 16384x16384 is outside 320x175 to 8192x6144\n");
}

// The long options a text names: "--name" followed by a blank, "=", "[" or
// the end of a word. The manual writes its hyphens as "\-".
std::set<std::string> LongOptions(std::string text) {
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  std::set<std::string> names;
  const std::regex option(R"(--[a-z][a-z-]*[a-z])");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
    names.insert(it->str());
  }
  return names;
}

// An option in the help but not in the manual, or the other way round, is
// one that the documentation forgot; every one of them must parse.
TEST(CommandLine, HelpAndManualNameTheSameOptions) {
  const fs::path manual = fs::path(EGACOLORS_TEST_DATA).parent_path().parent_path() / "docs" / "egacolors.1";
  const std::string page = ReadFile(manual);
  ASSERT_FALSE(page.empty()) << manual;
  const std::size_t options_start = page.find(".SH OPTIONS");
  const std::size_t options_end = page.find(".SH ", options_start + 1);
  ASSERT_NE(options_start, std::string::npos);
  // "--option=VALUE" is the manual's way of writing any option with a value.
  std::set<std::string> from_manual = LongOptions(page.substr(options_start, options_end - options_start));
  from_manual.erase("--option");
  const std::set<std::string> from_help = LongOptions(HelpText());
  EXPECT_EQ(from_help, from_manual);
  for (const std::string& name : from_help) {
    std::vector<const char*> argv = {"egacolors", name.c_str()};
    if (name == "--script" || name == "--dump-on-exit" || name == "--snap-on-exit" || name == "--printer" ||
        name == "--size") {
      argv.push_back("x");
    }
    const auto parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_TRUE(parsed.ok() || parsed.message().find("unknown option") == std::string::npos) << name;
  }
}

}  // namespace
}  // namespace ega
