// A run at its limits: scripts of millions of keys and lines, tone logs of
// any length, signals, and a process that runs out of memory.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "hosts/posix/dump.h"
#include "hosts/script/script.h"
#include "hosts/script/script_player.h"
#include "hosts/tone_log.h"
#include "tests/temp_files.h"
#include "tests/test_support.h"

namespace ega {
namespace {

namespace fs = std::filesystem;

// ---- Scripts ---------------------------------------------------------------

struct NoActions : ScriptPlayer::Actions {
  void RunHostCommand(const ScriptCommand&, const Console&) override {}
};

TEST(ScriptLimits, RepeatedKeysAreCountedNotCopied) {
  std::string text;
  for (int line = 0; line < 100; ++line) text += "key a x100000\n";
  const std::vector<ScriptCommand> script = ParseScript(text, "t");
  std::size_t held = 0;
  for (const ScriptCommand& command : script) held += command.keys.size();
  EXPECT_EQ(held, 100u);

  // One such line still plays its keys one per poll, then the next command.
  testing::ConsoleFixture fixture;
  ScriptPlayer player(ParseScript("text \"ab\"\nkey z x3\nkey y\n", "t"));
  NoActions actions;
  std::string played;
  KeyBuffer keys;
  while (player.Poll(fixture.console(), keys, actions)) played += keys.Pop().bytes();
  EXPECT_EQ(played, "abzzzy");
}

TEST(ScriptLimits, LineNumbersPastTwoToTheThirtyFirstStayRight) {
  ScriptReader reader("big", std::int64_t{1} << 31);
  std::vector<ScriptCommand> commands;
  reader.ReadLine("key a", commands);
  EXPECT_EQ(commands.at(0).line, std::int64_t{1} << 31);
  try {
    reader.ReadLine("jump", commands);
    ADD_FAILURE() << "read a bad line";
  } catch (const ScriptError& error) {
    EXPECT_EQ(std::string(error.what()).substr(0, 16), "big:2147483649: ");
  }
}

TEST(ScriptLimits, MessagesQuoteAShortEscapedPartOfABadWord) {
  struct Case {
    const char* name;
    std::string line;
    std::string expected;
  };
  const Case cases[] = {
      {"a NUL in the word", std::string("ju\0mp", 5), "t:1: unknown command \"ju\\0mp\" (key, text"},
      {"a control character", "key \x01q", "t:1: unknown key \"\\x01q\" ("},
      {"a word of ten million bytes", std::string(10000000, 'z'), "t:1: unknown command \"" + std::string(80, 'z') + "\"... ("},
  };
  for (const Case& c : cases) {
    try {
      ParseScript(c.line, "t");
      ADD_FAILURE() << c.name << ": read";
    } catch (const ScriptError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.substr(0, c.expected.size()), c.expected) << c.name;
      EXPECT_LT(message.size(), 400u) << c.name;
    }
  }
}

// ---- The tone log ------------------------------------------------------------

TEST(ToneLog, KeepsTheMostRecentTonesAndCountsTheRest) {
  ToneLog log;
  const std::size_t total = 2 * ToneLog::kKept + ToneLog::kKept / 2 + 1;
  for (std::size_t i = 0; i < total; ++i) log.Add(Tone{static_cast<int>(i % 30000), 1.0});
  ASSERT_EQ(log.recent().size(), ToneLog::kKept);
  EXPECT_EQ(log.dropped(), total - ToneLog::kKept);
  EXPECT_EQ(log.recent().front().frequency_hz, static_cast<int>((total - ToneLog::kKept) % 30000));
  EXPECT_EQ(log.recent().back().frequency_hz, static_cast<int>((total - 1) % 30000));
  EXPECT_LE(log.held().size(), 2 * ToneLog::kKept);

  testing::ConsoleFixture fixture;
  const nlohmann::json dump = DumpConsole(fixture.console(), HostRecord{&log, nullptr});
  EXPECT_EQ(dump["tones"].size(), ToneLog::kKept);
  EXPECT_EQ(dump["tones_dropped"], total - ToneLog::kKept);
}

// ---- The program as a process -------------------------------------------------

class RunningBinary : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    testing::WriteFile(Path(name), text);
    return Path(name);
  }

  // Starts the program with `arguments`, standard error to a file; with a
  // limit on its address space when `address_space_bytes` is not 0.
  pid_t Start(const std::vector<std::string>& arguments, rlim_t address_space_bytes = 0) const {
    const std::string err = Path("stderr.txt");
    const pid_t pid = fork();
    if (pid == 0) {
      const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 2);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      if (address_space_bytes != 0) {
        const rlimit limit{address_space_bytes, address_space_bytes};
        setrlimit(RLIMIT_AS, &limit);
      }
      std::vector<char*> argv{const_cast<char*>(EGACOLORS_BINARY)};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(EGACOLORS_BINARY, argv.data());
      _exit(127);
    }
    return pid;
  }

  static int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string ErrorOutput() const { return testing::ReadFile(Path("stderr.txt")); }

  testing::TempDir dir_;
};

TEST_F(RunningBinary, ASignalEndsAHeadlessRunAtItsNextPollWithItsExitFiles) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    fs::remove(Path("end.json"));
    // A billion polls in the menu: far longer than the signal takes to come.
    const std::string script = Write("script.txt", "key Space\nwait 1000000000\nkey Esc\nkey Esc\n");
    const pid_t pid = Start({"--headless", "--script", script, "--dump-on-exit", Path("end.json")});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, signal);
    EXPECT_EQ(Wait(pid), 128 + signal) << signal << ": " << ErrorOutput();
    EXPECT_TRUE(fs::exists(Path("end.json"))) << signal;
  }
}

TEST_F(RunningBinary, AHeadlessRunWithARealPrinterRefusesPrinterLines) {
  const std::string script = Write("script.txt", "key Space\nprinter paper-out\nkey Esc\nkey Esc\n");
  const pid_t pid = Start({"--headless", "--script", script, "--printer", Path("paper.txt")});
  EXPECT_EQ(Wait(pid), 2);
  EXPECT_EQ(ErrorOutput(), "egacolors: " + script +
                               ":2: printer lines need the simulated printer, not a printer chosen with --printer or "
                               "EGACOLORS_PRINTER\n");
}

#if !defined(__SANITIZE_ADDRESS__)
// An address sanitizer reserves more address space than any limit leaves.
TEST_F(RunningBinary, RunningOutOfMemoryGivesOneLineAndStatusOne) {
  // Scripts of more commands than the limit leaves room for: millions of
  // lines, and a line of a gigabyte.
  std::string lines;
  for (int line = 0; line < 4000000; ++line) lines += "wait 1\n";
  const std::string long_script = Write("long.txt", lines);
  const std::string wide_script = Path("wide.txt");
  fs::resize_file(Write("wide.txt", ""), std::uintmax_t{1} << 30);
  for (const std::string& script : {long_script, wide_script}) {
    const pid_t pid = Start({"--headless", "--script", script}, rlim_t{256} << 20);
    EXPECT_EQ(Wait(pid), 1) << script << ": " << ErrorOutput();
    EXPECT_EQ(ErrorOutput(), "egacolors: out of memory\n") << script;
  }
}
#endif

}  // namespace
}  // namespace ega
