// --colors and --default-palette: how the command line reads them, and what
// the built program prints and returns.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/palette_export.h"
#include "hosts/posix/command_line.h"

#include "tests/temp_files.h"

namespace ega {
namespace {
using testing::ReadFile;

// Puts the program's name in front, since the parser expects the arguments as main gets them. The
// array has no null pointer at its end, so the count has to be right.
Expected<CommandLine> Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "egacolors");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(ColorsOption, ReadsTheFormatAndTheSet) {
  struct Case {
    std::vector<const char*> args;
    std::optional<std::string> format;
    bool default_palette;
  };
  // "--colors=" gives a format that is present but empty, unlike plain "--colors", which gives
  // none. "nonsense" passes here because the parser does not judge the name; the program refuses
  // it later. The word "default" selects the set and leaves the format unset.
  const Case cases[] = {
      {{"--colors"}, std::nullopt, false},
      {{"--colors", "gpl"}, "gpl", false},
      {{"--colors=json"}, "json", false},
      {{"--colors="}, "", false},
      {{"--colors", "nonsense"}, "nonsense", false},
      {{"--colors", "default"}, std::nullopt, true},
      {{"--colors=default"}, std::nullopt, true},
      {{"--default-palette"}, std::nullopt, true},
      {{"--colors", "--default-palette"}, std::nullopt, true},
      {{"--default-palette", "--colors", "css"}, "css", true},
      {{"--colors", "default", "--default-palette"}, std::nullopt, true},
      {{"--colors", "--headless"}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const auto parsed = Parse(c.args);
    ASSERT_TRUE(parsed.ok()) << c.args.size() << " words from " << c.args[0];
    const CommandLine* line = &*parsed;
    EXPECT_TRUE(line->colors) << c.args[0];
    EXPECT_EQ(line->colors_format, c.format) << c.args[0];
    EXPECT_EQ(line->default_palette, c.default_palette) << c.args[0];
  }
}

// A following option is never taken for the format.
TEST(ColorsOption, LeavesAFollowingOptionAlone) {
  // Here -h has to be read as the help option even though --colors could take a word after it.
  const auto parsed = Parse({"--colors", "-h"});
  ASSERT_TRUE(parsed.ok());
  const CommandLine* line = &*parsed;
  EXPECT_TRUE(line->help);
  EXPECT_FALSE(line->colors_format.has_value());
}

TEST(ColorsOption, RefusesAnotherOptionThatStartsTheSame) {
  EXPECT_FALSE(Parse({"--colorsgpl"}).ok());
  // "default" already used up the one word that --colors takes, so "gpl" is left over as an
  // argument of its own.
  EXPECT_FALSE(Parse({"--colors", "default", "gpl"}).ok());
}

// What one run of the built program left behind.
struct ProgramRun {
  // Stays -1 unless the program ended by itself, so a death by signal matches none of the expected
  // statuses.
  int status = -1;
  std::string out;
  std::string err;
};

// A format added to the program but not to its documentation is a format
// nobody finds.
TEST(ColorsOption, HelpAndManualNameEveryFormat) {
  const std::filesystem::path manual =
      std::filesystem::path(EGACOLORS_TEST_DATA).parent_path() / ".." / "docs" / "egacolors.1";
  const std::string page = ReadFile(manual);
  ASSERT_FALSE(page.empty()) << manual;
  // Searches from this heading on, so a format mentioned only earlier in the page does not count.
  const std::string formats = page.substr(page.find(".SH COLOUR FORMATS"));
  for (std::string_view name : ExportFormatNames()) {
    // The name must be the bold tag of an entry of its own, not just a word in the text. In the
    // help a whole word is enough, and the \b on each side keeps a longer word from matching.
    EXPECT_NE(formats.find(".TP\n.B " + std::string(name) + "\n"), std::string::npos) << name << " in the manual";
    EXPECT_TRUE(std::regex_search(HelpText(), std::regex("\\b" + std::string(name) + "\\b"))) << name << " in --help";
  }
}

// Runs the program with `args`; standard output goes to `stdout_path` when
// one is given, otherwise it is captured.
ProgramRun RunProgram(const std::string& args, const std::string& stdout_path = "") {
  // The process number keeps test programs that run at the same time out of each other's files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("egacolors_colors_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path out = dir / "out", err = dir / "err";
  // The line goes through the shell, which splits the arguments and does the redirection, so
  // quoting in args works as at a prompt.
  const std::string command = std::string(EGACOLORS_BINARY) + " " + args + " >" +
                              (stdout_path.empty() ? out.string() : stdout_path) + " 2>" + err.string();
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, not the exit code, so it has to be unpacked. Both files are
  // read here because the next statement deletes them; with a stdout_path given, out stays empty.
  ProgramRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, stdout_path.empty() ? ReadFile(out) : "", ReadFile(err)};
  std::filesystem::remove_all(dir);
  return run;
}

// A format that the export refuses becomes an empty string, which then fails the comparison with
// the program's output.
std::string InProcess(std::string_view format, ColorSet set) { return PaletteExport(format, set).value_or(""); }

TEST(ColorsOption, ProgramPrintsEachFormatTheSameEveryRun) {
  struct Case {
    std::string args;
    std::string_view format;
    ColorSet set;
  };
  // Without a format the program prints the table, so the plain options expect the same text as
  // "--colors table".
  const Case cases[] = {
      {"--colors", "table", ColorSet::kAllColors},
      {"--colors table", "table", ColorSet::kAllColors},
      {"--colors gpl", "gpl", ColorSet::kAllColors},
      {"--colors=pal", "pal", ColorSet::kAllColors},
      {"--colors hex", "hex", ColorSet::kAllColors},
      {"--colors css", "css", ColorSet::kAllColors},
      {"--colors json", "json", ColorSet::kAllColors},
      {"--colors default", "table", ColorSet::kDefaultPalette},
      {"--default-palette", "table", ColorSet::kDefaultPalette},
      {"--colors gpl --default-palette", "gpl", ColorSet::kDefaultPalette},
      {"--default-palette --colors json", "json", ColorSet::kDefaultPalette},
  };
  for (const Case& c : cases) {
    const ProgramRun first = RunProgram(c.args);
    EXPECT_EQ(first.status, 0) << c.args;
    EXPECT_EQ(first.err, "") << c.args;
    EXPECT_EQ(first.out, InProcess(c.format, c.set)) << c.args;
    // A second run has to give the same bytes, which catches output that depends on anything but
    // the arguments.
    EXPECT_EQ(RunProgram(c.args).out, first.out) << c.args << " differs from run to run";
  }
}

TEST(ColorsOption, UnknownFormatIsOneLineListingTheValidOnes) {
  const ProgramRun run = RunProgram("--colors rgb");
  // Status 2 is for a command line that cannot be used; output that fails to be written gives 1.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "egacolors: unknown colour format \"rgb\" (valid: " + ExportFormatList() + ", default)\n");
}

TEST(ColorsOption, OutputThatCannotBeWrittenIsAnError) {
  const testing::TempDir dir;
  const std::filesystem::path full = testing::MakeFullDevice(dir);
  // An empty path means that the device could not be made here, which says nothing about the
  // program, so the test is skipped.
  if (full.empty()) GTEST_SKIP() << "making device nodes needs root";
  const ProgramRun run = RunProgram("--colors", full.string());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "egacolors: could not write the colours to standard output: No space left on device\n");
}

// Standard output a pipe whose reader has gone, as in `egacolors --colors |
// true`: the program starts with the ordinary SIGPIPE, as from a shell.
TEST(PrintAndExit, APipeWithNoReaderIsOneLineAndStatusOne) {
  for (const char* option : {"--colors", "--help", "--version"}) {
    SCOPED_TRACE(option);
    int out[2];
    int err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    // Closed before the fork, so that neither process holds the reading end. Were one still open,
    // the output would simply wait in the pipe and the write would succeed.
    close(out[0]);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      // An ignored signal stays ignored across exec, so the default is restored here whatever the
      // test runner has set.
      std::signal(SIGPIPE, SIG_DFL);
      execl(EGACOLORS_BINARY, EGACOLORS_BINARY, option, static_cast<char*>(nullptr));
      // Reached only if exec fails. _exit leaves without running the test program's exit handlers
      // in the child, and 127 cannot be mistaken for the expected 1.
      _exit(127);
    }
    close(out[1]);
    // The loop below ends only when no writing end is open any more, so the parent must give up
    // its own copy first.
    close(err[1]);
    std::string errors;
    char buffer[512];
    // Read to the end before waiting: a child blocked on a full pipe would never exit, and waitpid
    // would never return.
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) errors.append(buffer, static_cast<std::size_t>(n));
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A program that left SIGPIPE at its default would be killed by its first write and fail here.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(errors.starts_with("egacolors: could not write ")) << errors;
    EXPECT_TRUE(errors.ends_with(": Broken pipe\n")) << errors;
    // Together with the ending checked above, one newline means that the message is a single line
    // with nothing after it.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
}

}  // namespace
}  // namespace ega
