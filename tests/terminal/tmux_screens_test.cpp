// The whole program in a terminal (tmux, 80x25): from the title through
// every screen of the menu to the closing notice. The menu, the sampler
// after typed text and arrow keys, an instructions page and the menu on
// coming back are compared, character by character and colour by colour,
// with the dumps of the native program after the same keys; the closing
// notice stays in the normal screen once the terminal is given back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "console/color.h"
#include "hosts/terminal/text_picture.h"
#include "tests/temp_files.h"
#include "tests/terminal/model_terminal.h"
#include "tests/terminal/tmux_support.h"

namespace ega {
namespace {

using testing::CommandOutput;
using testing::FileText;
using testing::ModelTerminal;
using testing::ShellQuoted;
using testing::TempDir;
using testing::Tmux;
using testing::WaitFor;

// The keys of the tour, for the native run's script and for tmux. A dump
// marks a screen to compare.
struct Step {
  std::string script;  // the script's line
  std::string tmux;    // what tmux is sent; empty: a dump to compare
  bool typed = false;  // tmux types the text rather than naming keys
};

const std::vector<Step> kTour = {
    {"key Space", "Space"},
    {"dump menu.json", ""},
    {"key F2", "F2"},
    {"text \"Hi there\"", "Hi there", true},
    {"key Enter", "Enter"},
    {"key Up", "Up"},
    {"key Left", "Left"},
    {"key Left", "Left"},
    {"dump sampler.json", ""},
    {"key Esc", "Escape"},
    {"key F1", "F1"},
    {"dump instructions.json", ""},
    // The instructions' pages go on into the graphics tutorial, which ends in the menu.
    {"key Space x18", "Space x18"},
    {"dump menu_again.json", ""},
    // The colour list, printed.
    {"key F3", "F3"},
    {"key Space", "Space"},
    {"dump menu_after_list.json", ""},
};

// What a native dump says the screen shows.
struct ExpectedScreen {
  std::vector<std::vector<int>> codes;
  std::vector<std::vector<int>> attributes;
  std::vector<int> palette;
};

ExpectedScreen ReadDump(const std::filesystem::path& path) {
  const nlohmann::json dump = nlohmann::json::parse(FileText(path));
  return {dump["codes"].get<std::vector<std::vector<int>>>(), dump["attrs"].get<std::vector<std::vector<int>>>(),
          dump["palette"].get<std::vector<int>>()};
}

testing::ModelColor ColorOf(int number) {
  const Rgb rgb = ColorNumberToRgb(ColorNumber{number});
  return testing::RgbColor(rgb.red, rgb.green, rgb.blue);
}

// The differences between the pane and the dump, at most a few described.
std::vector<std::string> Differences(const ModelTerminal& pane, const ExpectedScreen& expected) {
  std::vector<std::string> differences;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const int code = expected.codes[row][column];
      const int attribute = expected.attributes[row][column];
      const char32_t character = TerminalCharacter(static_cast<std::uint8_t>(code));
      const testing::ModelCell& shown = pane.at(row, column);
      // A blinking cell may be caught in either phase.
      const bool blinking = (attribute & 0x80) != 0;
      const bool character_ok = shown.character == character || (blinking && shown.character == U' ');
      const bool background_ok = shown.background == ColorOf(expected.palette[(attribute >> 4) & 7]);
      const bool foreground_ok =
          shown.character == U' ' || shown.foreground == ColorOf(expected.palette[attribute & 15]);
      if (character_ok && background_ok && foreground_ok) continue;
      differences.push_back("row " + std::to_string(row + 1) + " column " + std::to_string(column + 1) + ": " +
                            (character_ok ? "" : "character ") + (background_ok ? "" : "background ") +
                            (foreground_ok ? "" : "foreground"));
    }
  }
  return differences;
}

ModelTerminal Pane(Tmux& tmux) {
  ModelTerminal pane(80, 25);
  // A captured line fills its row; the next starts on the next row.
  pane.autowrap = false;
  pane.Apply(tmux.Capture(), true);
  return pane;
}

std::string PaneText(const ModelTerminal& pane) {
  std::string text;
  for (int row = 0; row < pane.rows(); ++row) text += pane.RowText(row) + "\n";
  return text;
}

// Sends tmux the keys of one step, a key at a time as a person types.
void Send(Tmux& tmux, const Step& step) {
  if (step.typed) {
    for (const char c : step.tmux) {
      tmux.Type(std::string(1, c));
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return;
  }
  std::string key = step.tmux;
  int times = 1;
  if (const std::size_t x = key.find(" x"); x != std::string::npos) {
    times = std::stoi(key.substr(x + 2));
    key = key.substr(0, x);
  }
  for (int i = 0; i < times; ++i) {
    tmux.Keys(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
}

TEST(TerminalInTmux, EveryScreenShowsWhatTheNativeProgramShows) {
  TempDir folder;
  // The native program after the same keys.
  std::string script;
  for (const Step& step : kTour) script += step.script + "\n";
  script += "key Esc\n";
  std::ofstream(folder / "tour.script") << script;
  int status = -1;
  CommandOutput("cd " + ShellQuoted(folder.path().string()) + " && " + EGACOLORS_BINARY +
                    " --headless --script tour.script --printer native-printer.txt",
                &status);
  ASSERT_EQ(status, 0);

  Tmux tmux(folder.path());
  const std::string run = std::string("COLORTERM=truecolor ") + EGACOLORS_BINARY + " --terminal --mute --printer " +
                          ShellQuoted((folder / "printer.txt").string()) + "; echo \"exit status $?\"; exec sleep 600";
  ASSERT_TRUE(tmux.Start(run));
  // The title screen, in half blocks.
  ASSERT_TRUE(WaitFor([&] { return PaneText(Pane(tmux)).find("\u2580") != std::string::npos; }))
      << PaneText(Pane(tmux));

  int compared = 0;
  for (const Step& step : kTour) {
    if (!step.tmux.empty()) {
      Send(tmux, step);
      continue;
    }
    const std::string name = step.script.substr(5);
    const ExpectedScreen expected = ReadDump(folder / name);
    ASSERT_EQ(expected.codes.size(), 25u) << name << " is not a text screen";
    const bool same = WaitFor([&] { return Differences(Pane(tmux), expected).empty(); });
    const ModelTerminal pane = Pane(tmux);
    const std::vector<std::string> differences = Differences(pane, expected);
    EXPECT_TRUE(same) << name << ": " << differences.size() << " cells differ, first "
                      << (differences.empty() ? "" : differences[0]) << "\n"
                      << PaneText(pane);
    if (!same) return;
    ++compared;
  }
  EXPECT_EQ(compared, 5);
  EXPECT_EQ(FileText(folder / "printer.txt"), FileText(folder / "native-printer.txt"));

  // The closing notice, left in the normal screen.
  tmux.Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return PaneText(Pane(tmux)).find("exit status 0") != std::string::npos; }))
      << PaneText(Pane(tmux));
  const std::string text = PaneText(Pane(tmux));
  EXPECT_NE(text.find("Goodbye."), std::string::npos) << text;
  EXPECT_NE(text.find("Thank you for trying egacolors."), std::string::npos) << text;
  EXPECT_EQ(tmux.Display("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.Display("#{cursor_flag}"), "1");
}

// Without a display, a run started from a terminal says so in one line
// and goes on in the terminal, as `make run` does on a server.
TEST(TerminalInTmux, WithoutADisplayARunFromATerminalGoesOnInIt) {
  TempDir folder;
  Tmux tmux(folder.path());
  const std::string run = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + EGACOLORS_BINARY +
                          " --mute; echo \"exit status $?\"; exec sleep 600";
  ASSERT_TRUE(tmux.Start(run));
  ASSERT_TRUE(WaitFor([&] { return tmux.Display("#{alternate_on}") == "1"; })) << PaneText(Pane(tmux));
  tmux.Keys("Space");
  ASSERT_TRUE(WaitFor([&] { return PaneText(Pane(tmux)).find("Instructions") != std::string::npos; }));
  tmux.Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return PaneText(Pane(tmux)).find("exit status 0") != std::string::npos; }))
      << PaneText(Pane(tmux));
  const std::string text = PaneText(Pane(tmux));
  EXPECT_NE(text.find("egacolors: no display to open a window on; running in this terminal instead"), std::string::npos)
      << text;
}

// The screen the native program shows after `keys` (script lines).
ExpectedScreen NativeScreen(const TempDir& folder, const std::string& keys) {
  std::ofstream(folder / "native.script") << keys << "dump native.json\nkey Esc\n";
  int status = -1;
  CommandOutput(
      "cd " + ShellQuoted(folder.path().string()) + " && " + EGACOLORS_BINARY + " --headless --script native.script",
      &status);
  EXPECT_EQ(status, 0);
  return ReadDump(folder / "native.json");
}

ModelTerminal PaneOfSize(Tmux& tmux, int columns, int rows) {
  ModelTerminal pane(columns, rows);
  pane.autowrap = false;
  pane.Apply(tmux.Capture(), true);
  return pane;
}

// The picture follows the terminal's size; a terminal too small for the
// program shows the one sentence, and the program goes on underneath.
TEST(TerminalInTmux, PictureFollowsTheTerminalsSize) {
  TempDir folder;
  Tmux tmux(folder.path());
  ASSERT_TRUE(tmux.Start(std::string("COLORTERM=truecolor ") + EGACOLORS_BINARY + " --mute; exec sleep 600", 160, 50));
  // The title's picture, 4:3 in half blocks: columns 14 to 146 of the 160.
  const auto picture_from_column_14 = [&] {
    const ModelTerminal pane = PaneOfSize(tmux, 160, 50);
    return pane.at(25, 12).background == testing::ModelColor{} && pane.at(25, 13).background != testing::ModelColor{} &&
           pane.at(25, 145).background != testing::ModelColor{} && pane.at(25, 146).background == testing::ModelColor{};
  };
  ASSERT_TRUE(WaitFor(picture_from_column_14)) << PaneText(PaneOfSize(tmux, 160, 50));
  tmux.Resize(60, 20);
  ASSERT_TRUE(WaitFor([&] { return PaneText(PaneOfSize(tmux, 60, 20)).find("at least 80") != std::string::npos; }))
      << PaneText(PaneOfSize(tmux, 60, 20));
  // Keys still reach the program underneath.
  tmux.Keys("Space");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.Resize(80, 25);
  const ExpectedScreen menu = NativeScreen(folder, "key Space\n");
  ASSERT_TRUE(WaitFor([&] { return Differences(Pane(tmux), menu).empty(); })) << PaneText(Pane(tmux));
}

}  // namespace
}  // namespace ega
