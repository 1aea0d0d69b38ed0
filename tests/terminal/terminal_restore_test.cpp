// The terminal given back on every way out of the program: run from an
// interactive shell in tmux, the program is ended by each end signal, by
// Ctrl+C, by an error, and suspended with Ctrl+Z (then killed, told to
// end, or brought back with fg); each time the terminal's settings are as
// `stty -a` found them before, the cursor is shown and the alternate screen
// has been left.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/temp_files.h"
#include "tests/terminal/tmux_support.h"

namespace ega {
namespace {

using testing::FileText;
using testing::ShellQuoted;
using testing::TempDir;
using testing::Tmux;
using testing::WaitFor;

class ShellInTmux {
 public:
  ShellInTmux() : tmux_(folder_.path()) {
    const std::string shell = "cd " + ShellQuoted(folder_.path().string()) +
                              " && exec env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i";
    started_ = tmux_.Start(shell) && WaitFor([this] { return Screen().find("$ ") != std::string::npos; });
  }

  bool started() const { return started_; }
  Tmux& tmux() { return tmux_; }
  const TempDir& folder() const { return folder_; }

  // Types a command line and Enter.
  void Command(const std::string& line) {
    tmux_.Type(line);
    tmux_.Keys("Enter");
  }
  std::string Screen() { return tmux_.Capture(); }
  bool ScreenShows(const std::string& text) {
    return WaitFor([&] { return Screen().find(text) != std::string::npos; });
  }
  bool ProgramHasTerminal() {
    return WaitFor([&] { return tmux_.Display("#{alternate_on}") == "1"; });
  }
  // The process the shell started: the program.
  std::string ProgramPid() {
    const std::string shell = tmux_.Display("#{pane_pid}");
    std::string children = FileText("/proc/" + shell + "/task/" + shell + "/children");
    return children.substr(0, children.find(' '));
  }
  void Signal(const std::string& name) { testing::CommandOutput("kill -" + name + " " + ProgramPid()); }

  // The terminal as the shell had it before: settings, cursor, normal screen.
  void ExpectRestored(const std::string& how, const std::string& settings_file = "after.txt") {
    // The marker the shell prints is not the one typed, which shows at once,
    // and names the file, since an earlier marker may still be on the screen.
    Command("stty -a > " + settings_file + "; echo settings_$((6 * 7))_" + settings_file);
    ASSERT_TRUE(ScreenShows("settings_42_" + settings_file)) << how << "\n" << Screen();
    EXPECT_EQ(FileText(folder_ / settings_file), FileText(folder_ / "before.txt")) << how;
    EXPECT_EQ(tmux_.Display("#{alternate_on}"), "0") << how;
    EXPECT_EQ(tmux_.Display("#{cursor_flag}"), "1") << how;
  }

 private:
  TempDir folder_;
  Tmux tmux_;
  bool started_ = false;
};

struct WayOut {
  const char* name;
  std::string options;  // given to the program
  std::function<void(ShellInTmux&)> end;
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

void Suspend(ShellInTmux& shell) {
  shell.tmux().Keys("C-z");
  ASSERT_TRUE(shell.ScreenShows("Stopped")) << shell.Screen();
}

const WayOut kWaysOut[] = {
    {"SIGINT", "", [](ShellInTmux& shell) { shell.Signal("INT"); }},
    {"SIGTERM", "", [](ShellInTmux& shell) { shell.Signal("TERM"); }},
    {"SIGHUP", "", [](ShellInTmux& shell) { shell.Signal("HUP"); }},
    {"CtrlC", "", [](ShellInTmux& shell) { shell.tmux().Keys("C-c"); }},
    {"Error", "--script bad.script",
     [](ShellInTmux& shell) {
       ASSERT_TRUE(shell.ScreenShows("egacolors: cannot write no-such-folder/picture.png"))
           << "the error, shown once the terminal is back\n"
           << shell.Screen();
     }},
    {"SuspendedThenKilled", "",
     [](ShellInTmux& shell) {
       Suspend(shell);
       shell.ExpectRestored("while suspended", "suspended.txt");
       shell.Command("kill -KILL %1");
     }},
    {"SuspendedThenTerminated", "",
     [](ShellInTmux& shell) {
       Suspend(shell);
       shell.Command("kill %1");
     }},
    {"SuspendedThenResumed", "",
     [](ShellInTmux& shell) {
       Suspend(shell);
       shell.ExpectRestored("while suspended", "suspended.txt");
       shell.Command("fg");
       ASSERT_TRUE(shell.ProgramHasTerminal());
       // Drawn again whole: the title's picture in half blocks.
       ASSERT_TRUE(shell.ScreenShows("\u2580")) << shell.Screen();
       shell.tmux().Keys("Space");
       ASSERT_TRUE(shell.ScreenShows("Instructions")) << shell.Screen();
       shell.tmux().Keys("Escape");
     }},
};

class TerminalRestored : public ::testing::TestWithParam<WayOut> {};

TEST_P(TerminalRestored, AfterTheProgramEnds) {
  const WayOut& way = GetParam();
  ShellInTmux shell;
  ASSERT_TRUE(shell.started()) << shell.Screen();
  std::ofstream(shell.folder() / "bad.script") << "snap no-such-folder/picture.png\n";
  shell.Command("stty -a > before.txt");
  shell.Command("clear; " + std::string(EGACOLORS_BINARY) + " --terminal --mute " + way.options);
  // A run that fails at once may have the terminal for too short a time to see.
  if (way.options.empty()) {
    ASSERT_TRUE(shell.ProgramHasTerminal()) << shell.Screen();
  }
  way.end(shell);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([&] { return shell.tmux().Display("#{alternate_on}") == "0"; })) << shell.Screen();
  shell.ExpectRestored(way.name);
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, TerminalRestored, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ega
