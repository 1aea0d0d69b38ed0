// The headless host as users meet it: the egacolors binary, its script,
// its snapshots and dumps, and its answers to bad input.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <fstream>
#include <nlohmann/json.hpp>

#include "hosts/script/script.h"
#include "tests/program_runs.h"

namespace ega {
namespace {

namespace fs = std::filesystem;

// What one run leaves to check: the exit code and everything written to standard error. Standard
// output is thrown away.
struct BinaryRun {
  int status;
  std::string error_output;
};

// Gives each test its own directory under the system's temporary one, holding the script, the
// captured errors and the files the program writes. The directory goes away with everything in it
// when the test ends.
class HeadlessBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart, and the test's name does the
    // same for tests within one process.
    dir_ = fs::temp_directory_path() / ("egacolors-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::string WriteScript(const std::string& text) const {
    const std::string path = Path("script.txt");
    std::ofstream(path) << text;
    return path;
  }

  // Runs the program through the shell and waits for it. The shell splits the arguments at blanks,
  // so callers pass only paths and values that need no quoting. Each run overwrites stderr.txt, so
  // the text returned belongs to this run alone.
  BinaryRun Egacolors(const std::string& arguments) const {
    const std::string err = Path("stderr.txt");
    const std::string command = std::string(EGACOLORS_BINARY) + " " + arguments + " 2>" + err + " >/dev/null";
    // std::system returns a wait status, not the exit code. WEXITSTATUS extracts the code, so a
    // program ending with 3 is seen as 3.
    const int raw = std::system(command.c_str());
    std::ifstream in(err);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {WEXITSTATUS(raw), text};
  }

  fs::path dir_;
};

// Counts line ends, not pieces of text: a message without a final line end counts as 0. Expecting
// 1 therefore asks for a single, finished line.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST_F(HeadlessBinary, EscInTheMenuEndsWithStatusZeroAndWritesTheExitFiles) {
  // The comment and the blank line must be skipped. Space then ends the title screen, and Esc ends
  // the menu.
  const BinaryRun run = Egacolors("--headless --script " + WriteScript("# comment\n\nkey Space\nkey Esc\n") + " --dump-on-exit " +
                            Path("end.json") + " --snap-on-exit " + Path("end.png"));
  EXPECT_EQ(run.status, 0) << run.error_output;
  EXPECT_TRUE(fs::exists(Path("end.json")));
  EXPECT_TRUE(fs::exists(Path("end.png")));
}

TEST_F(HeadlessBinary, TheScriptRunningOutEndsWithStatusThree) {
  // The one key is spent on the title screen, so the menu asks for a key when the script has none
  // left. That gets its own status, apart from the 2 for bad input.
  const BinaryRun run = Egacolors("--headless --script " + WriteScript("key x\n"));
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(Lines(run.error_output), 1);
}

TEST_F(HeadlessBinary, BadInputGivesOneLineAndStatusTwo) {
  struct Case {
    std::string name, script, extra;
  };
  // Each row has one fault. Where the fault is in a path or an option, the rest of the script is
  // sound, so nothing else can cause the status. The numbers sit just outside their ranges: a
  // repeat of x0 is below one, and code 256 is one past the largest byte.
  const Case cases[] = {
      {"bad command", "jump 3\n", ""},
      {"unknown key", "key Hyper\n", ""},
      {"bad count", "key Esc x0\n", ""},
      {"bad code", "code 256\n", ""},
      {"bad printer state", "printer jammed\n", ""},
      {"unwritable snapshot", "snap " + Path("missing/dir/x.png") + "\nkey Esc\n", ""},
      {"unwritable dump", "dump " + Path("missing/x.json") + "\nkey Esc\n", ""},
      {"unknown option", "key Esc\n", "--frobnicate"},
  };
  for (const Case& c : cases) {
    const BinaryRun run = Egacolors("--headless --script " + WriteScript(c.script) + " " + c.extra);
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(Lines(run.error_output), 1) << c.name << ": " << run.error_output;
  }
  // A script that can't be opened and a missing --script option count as bad input too.
  EXPECT_EQ(Egacolors("--headless --script " + Path("no-such-script")).status, 2);
  EXPECT_EQ(Egacolors("--headless").status, 2);
  // Only script.txt and stderr.txt may remain after all the runs. The walk also visits
  // directories, so a "missing" folder created along the way would fail here just as a partly
  // written image or dump would.
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().extension(), ".txt") << "left behind: " << entry.path();
  }
}

// A value from the user, of 100,000 bytes or with a line end in it, makes a
// message of one short line: at most 80 bytes of it, control bytes escaped.
TEST_F(HeadlessBinary, MessagesShowAtMostEightyEscapedBytesOfAValue) {
  const std::string huge(100000, '7');
  const std::string broken = "two\nlines";
  // Written once for the cases below that name script.txt themselves. Their script is good, so the
  // complaint has to be about the other argument.
  WriteScript("key x\nkey F3\nkey Space\nkey Esc\nkey Esc\n");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* renderer = nullptr;  // EGACOLORS_RENDERER, for the window
  };
  // Where the broken text comes first, its line end falls within the first 80 bytes and has to be
  // escaped. Where it follows the 100,000 digits, it lies far beyond the cut and must not show at
  // all.
  const std::vector<Case> cases = {
      {"a size of 100,000 digits", {"--size", huge + "x600"}},
      {"an unknown option", {"--" + broken + huge}},
      {"an argument", {broken + huge}},
      {"a queue name", {"--printer", "lp:" + broken}},
      {"a colour format", {"--colors", huge + broken}},
      {"a script's path", {"--headless", "--script", Path(broken + huge)}},
      {"an exit file's folder",
       {"--headless", "--script", Path("script.txt"), "--dump-on-exit", Path(broken + "/d.json")}},
      {"a printer's path", {"--headless", "--script", Path("script.txt"), "--printer", Path(broken + "/lp")}},
      {"a renderer", {}, "two\nlines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The child inherits the variable from this process, so it is set before the start and removed
    // straight after, or the cases that follow would see it too.
    if (c.renderer != nullptr) setenv("EGACOLORS_RENDERER", c.renderer, 1);
    // The arguments go as a list, not through the shell line of Egacolors, where an unquoted line
    // end would cut the command in two.
    const pid_t pid = testing::StartEgacolors(c.arguments, Path("stderr.txt"));
    unsetenv("EGACOLORS_RENDERER");
    EXPECT_TRUE(testing::WaitWithin(pid, 10.0).has_value());
    std::ifstream in(Path("stderr.txt"));
    const std::string errors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Lines(errors), 1) << errors;
    // Leaves room for the message itself and a shortened value with some escapes, but not for the
    // whole of a huge one.
    EXPECT_LT(errors.size(), 300u) << errors;
    EXPECT_EQ(errors.find(broken), std::string::npos) << errors;
  }
}

TEST_F(HeadlessBinary, ABadLineIsNamedByFileAndLine) {
  // The bad key is on the third line. The blank second line must be counted, or the message would
  // say 2.
  const std::string script = WriteScript("key Esc\n\nkey Nope\n");
  const BinaryRun run = Egacolors("--headless --script " + script);
  EXPECT_NE(run.error_output.find(script + ":3:"), std::string::npos) << run.error_output;
}

TEST_F(HeadlessBinary, DumpHoldsTheConsoleState) {
  const BinaryRun run = Egacolors("--headless --script " + WriteScript("key Space\nkey F4\ndump " + Path("d.json") + "\nkey Esc\n"));
  // Stops the test here if the run failed, since parsing a dump that was never written would
  // throw.
  ASSERT_EQ(run.status, 0) << run.error_output;
  const nlohmann::json dump = nlohmann::json::parse(std::ifstream(Path("d.json")));
  EXPECT_EQ(dump["mode"], 0);
  EXPECT_EQ(dump["rows"], 25);
  EXPECT_EQ(dump["columns"], 80);
  EXPECT_EQ(dump["palette"].size(), 16u);
  EXPECT_EQ(dump["codes"].size(), 25u);
  EXPECT_EQ(dump["attrs"][0].size(), 80u);
  // Exactly one tone for the two keys. The comparison is by value, so 2 and 2.0 in the dump are
  // the same.
  EXPECT_EQ(dump["tones"], nlohmann::json::parse("[[50, 2.0]]"));
  EXPECT_EQ(dump["cursor"]["visible"], false);
  EXPECT_EQ(dump["trap"]["handling"], false);
  for (const char* key : {"border", "foreground", "background", "printer"}) EXPECT_TRUE(dump.contains(key)) << key;
}

// Reads a PNG's header, palette and pHYs chunk.
struct PngFacts {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, color_type = 0, palette_size = 0;
  png_uint_32 x_per_unit = 0, y_per_unit = 0;
  // Starts at -1 because PNG_RESOLUTION_UNKNOWN is 0: an image without a pHYs chunk can't pass for
  // one with an unknown unit.
  int unit = -1;
};

// A file that can't be opened gives the default facts, so the caller's expectations fail instead
// of the test crashing.
PngFacts ReadPng(const std::string& path) {
  PngFacts facts;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return facts;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point with a non-zero value. The reading is
  // then skipped and control goes on to the clean-up below, which runs either way.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    // Reads the chunks ahead of the image data, which include the palette and pHYs, so no pixels
    // need decoding.
    png_read_info(png, info);
    png_get_IHDR(png, info, &facts.width, &facts.height, &facts.bit_depth, &facts.color_type, nullptr, nullptr,
                 nullptr);
    png_colorp palette = nullptr;
    png_get_PLTE(png, info, &palette, &facts.palette_size);
    png_get_pHYs(png, info, &facts.x_per_unit, &facts.y_per_unit, &facts.unit);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return facts;
}

TEST_F(HeadlessBinary, SnapIsAnIndexedPngWithTheMonitorsShape) {
  // The snapshot is taken before any key, so it shows the program's first screen.
  const BinaryRun run = Egacolors("--headless --script " + WriteScript("snap " + Path("s.png") + "\nkey Space\nkey Esc\n"));
  ASSERT_EQ(run.status, 0) << run.error_output;
  const PngFacts facts = ReadPng(Path("s.png"));
  EXPECT_EQ(facts.width, 640u);
  EXPECT_EQ(facts.height, 350u);
  EXPECT_EQ(facts.bit_depth, 8);
  EXPECT_EQ(facts.color_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(facts.palette_size, 16);
  // Pixels per unit, so only the ratio matters: 640 / 48 is 13.33 units across and 350 / 35 is 10
  // units down, which is the 4:3 shape of the monitor.
  EXPECT_EQ(facts.x_per_unit, 48u);
  EXPECT_EQ(facts.y_per_unit, 35u);
  EXPECT_EQ(facts.unit, PNG_RESOLUTION_UNKNOWN);
}

TEST(ScriptParser, KeyNamesAndCommands) {
  // One command per line, ten in all. Modifier and key names are read in either case, as ctrl+f10
  // shows.
  const std::vector<ScriptCommand> commands = ParseScript(
      "key F1\nkey Shift+F1\nkey ctrl+f10\nkey Alt+F3 x2\nkey a\ntext \"h\\\"\"\ncode 200\nscan 99\nwait 4\n"
      "printer paper-out after 7\n",
      "t");
  ASSERT_EQ(commands.size(), 10u);
  EXPECT_EQ(commands[0].keys[0], KeyString::Extended(59));
  EXPECT_EQ(commands[1].keys[0], KeyString::Extended(84));
  EXPECT_EQ(commands[2].keys[0], KeyString::Extended(103));
  // The repeat stays a number beside the key: x2 doesn't put the key in the list twice.
  EXPECT_EQ(commands[3].keys, std::vector<KeyString>(1, KeyString::Extended(106)));
  EXPECT_EQ(commands[3].repeat, 2);
  EXPECT_EQ(commands[4].keys[0], KeyString::Char('a'));
  // A text line is a single command with one key per character, and \" inside it stands for a
  // quote.
  EXPECT_EQ(commands[5].keys, (std::vector<KeyString>{KeyString::Char('h'), KeyString::Char('"')}));
  // The same kind of number means different keys: code gives a plain character, scan an extended
  // key.
  EXPECT_EQ(commands[6].keys[0], KeyString::Char(200));
  EXPECT_EQ(commands[7].keys[0], KeyString::Extended(99));
  EXPECT_EQ(commands[8].count, 4);
  EXPECT_EQ(commands[9].printer_status, PrinterPort::Status::kOutOfPaper);
  // The number after "after" goes into the same field as the count of a wait.
  EXPECT_EQ(commands[9].count, 7);
  EXPECT_EQ(ParseScript("text \"\xC3\xA9\"", "t")[0].keys[0], KeyString::Char(130));  // é in code page 437
  EXPECT_THROW(ParseScript("text \"\xE2\x82\xAC\"", "t"), ScriptError);  // no euro sign there
}

TEST(ScriptParser, TextOfInvalidUtf8IsRefused) {
  const char* const invalid[] = {
      "text \"\xC0\xA2\"",              // a quote in two bytes instead of one
      "text \"\xE0\x83\xA9\"",          // é in three bytes instead of two
      "text \"\xED\xA0\x80\"",          // a surrogate half
      "text \"\xF4\x90\x80\x80\"",      // past the last character
      "text \"\xC3\"",                  // a sequence cut short
      "text \"\x80\"",                  // a continuation byte alone
  };
  // Caught by hand because EXPECT_THROW checks only the type, and here the whole message counts,
  // with the script's name and line in front.
  for (const char* script : invalid) {
    try {
      ParseScript(script, "t");
      ADD_FAILURE() << "read: " << script;
    } catch (const ScriptError& error) {
      EXPECT_STREQ(error.what(), "t:1: text is not valid UTF-8") << script;
    }
  }
}

}  // namespace
}  // namespace ega
