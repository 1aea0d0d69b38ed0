// The speaker in a terminal: run locally, an error beep plays on the sound
// device as it does in a window (SDL's disk driver writes the samples to a
// file) and --mute keeps it silent; over a remote login, the beep rings
// the terminal's bell and the far machine's sound device is left alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/temp_files.h"
#include "tests/terminal/pty_program.h"

namespace ega {
namespace {

using testing::PtyProgram;
using testing::TempDir;

struct BeepCase {
  const char* name;
  std::vector<std::string> options;
  std::vector<std::pair<std::string, std::string>> environment;
  bool sound;  // samples on the sound device
  bool bell;   // BEL written to the terminal
};

void PrintTo(const BeepCase& c, std::ostream* out) { *out << c.name; }

class TerminalBeep : public ::testing::TestWithParam<BeepCase> {};

// Any sample that is not silence.
bool HasSound(const std::filesystem::path& audio) {
  const std::string samples = testing::ReadFile(audio);
  return samples.find_first_not_of('\0') != std::string::npos;
}

TEST_P(TerminalBeep, ErrorBeepInTheMenu) {
  const BeepCase& c = GetParam();
  TempDir folder;
  const std::filesystem::path audio = folder / "speaker.raw";
  std::vector<std::string> argv = {EGACOLORS_BINARY, "--terminal"};
  argv.insert(argv.end(), c.options.begin(), c.options.end());
  auto environment = c.environment;
  environment.push_back({"SDL_AUDIODRIVER", "disk"});
  environment.push_back({"SDL_DISKAUDIOFILE", audio.string()});
  environment.push_back({"TERM", "xterm-256color"});
  PtyProgram program(argv, environment, {"DISPLAY", "WAYLAND_DISPLAY", "SSH_CONNECTION", "EGACOLORS_MUTE"});
  ASSERT_TRUE(program.started());
  // The title, in half blocks.
  ASSERT_TRUE(program.ReadUntilOutput("\xe2\x96\x80", 10.0)) << program.output();
  program.Write(" ");
  ASSERT_TRUE(program.ReadUntilOutput("Instructions", 10.0)) << program.output();
  const std::size_t before_beep = program.output().size();
  // A key the menu does not take: the error beep.
  program.Write("x");
  program.ReadFor(1.0);
  EXPECT_EQ(program.output().find('\a', before_beep) != std::string::npos, c.bell) << c.name;
  EXPECT_EQ(HasSound(audio), c.sound) << c.name;
  program.Write("\x1b");
  program.ReadFor(0.2);
  program.Write("\x1b");
  EXPECT_EQ(program.WaitForExit(10.0), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(
    LocalAndRemote, TerminalBeep,
    ::testing::Values(
        BeepCase{"Local", {}, {}, true, false}, BeepCase{"LocalMuted", {"--mute"}, {}, false, false},
        BeepCase{"MutedByEnvironment", {}, {{"EGACOLORS_MUTE", "1"}}, false, false},
        BeepCase{"OverSsh", {}, {{"SSH_CONNECTION", "10.0.0.1 50000 10.0.0.2 22"}}, false, true},
        BeepCase{"OverSshMuted", {"--mute"}, {{"SSH_CONNECTION", "10.0.0.1 50000 10.0.0.2 22"}}, false, false}),
    [](const ::testing::TestParamInfo<BeepCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ega
