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
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/screens.h"
#include "hosts/posix/dump.h"
#include "hosts/printer/simulated_printer.h"
#include "hosts/script/script.h"
#include "hosts/script/script_player.h"
#include "hosts/tone_log.h"
#include "tests/program_runs.h"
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
  for (Expected<bool> more = player.Poll(fixture.console(), keys, actions); more.ok() && *more;
       more = player.Poll(fixture.console(), keys, actions)) {
    played += keys.Pop().bytes();
  }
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
      {"a word of sixty thousand bytes", std::string(60000, 'z'),
       "t:1: unknown command \"" + std::string(80, 'z') + "\"... ("},
      {"a line of ten million bytes", "key " + std::string(10000000, 'z'),
       "t:1: the line is longer than 65536 bytes, which only text lines and comments may be"},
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

// ---- The simulated printer ----------------------------------------------------

TEST(SimulatedPrinterLimits, KeepsTheMostRecentBytesAndCountsTheRest) {
  SimulatedPrinter printer;
  const std::size_t total = 2 * SimulatedPrinter::kKeptBytes + SimulatedPrinter::kKeptBytes / 2 + 1;
  const auto byte_at = [](std::size_t i) { return static_cast<char>('a' + i % 26); };
  for (std::size_t i = 0; i < total; ++i) {
    ASSERT_EQ(printer.Write(static_cast<std::uint8_t>(byte_at(i))), PrinterPort::Status::kReady);
  }
  ASSERT_EQ(printer.recent().size(), SimulatedPrinter::kKeptBytes);
  EXPECT_EQ(printer.dropped(), total - SimulatedPrinter::kKeptBytes);
  EXPECT_EQ(printer.recent().front(), byte_at(total - SimulatedPrinter::kKeptBytes));
  EXPECT_EQ(printer.recent().back(), byte_at(total - 1));
  EXPECT_LE(printer.output().size(), 2 * SimulatedPrinter::kKeptBytes);
  EXPECT_EQ(printer.output().front(), byte_at(printer.held_from()));

  testing::ConsoleFixture fixture;
  const nlohmann::json dump = DumpConsole(fixture.console(), HostRecord{nullptr, &printer});
  EXPECT_EQ(dump["printer"].get<std::string>().size(), SimulatedPrinter::kKeptBytes);
  EXPECT_EQ(dump["printer_dropped"], total - SimulatedPrinter::kKeptBytes);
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
    // A billion polls on the title screen, each a step of its colours: far
    // longer than the signal takes to come.
    const std::string script = Write("script.txt", "wait 1000000000\nkey Space\nkey Esc\nkey Esc\n");
    const pid_t pid = Start({"--headless", "--script", script, "--dump-on-exit", Path("end.json")});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, signal);
    EXPECT_EQ(Wait(pid), 128 + signal) << signal << ": " << ErrorOutput();
    EXPECT_TRUE(fs::exists(Path("end.json"))) << signal;
  }
}

// The handlers come first: a signal while a long script is still being read
// ends the run as any signal does, with its exit files.
TEST_F(RunningBinary, ASignalWhileTheScriptIsReadEndsTheRunWithItsExitFiles) {
  std::string lines = "key Space\n";
  for (int line = 0; line < 4000000; ++line) lines += "key a\n";
  const std::string script = Write("script.txt", lines + "key Esc\nkey Esc\n");
  const pid_t pid = Start({"--headless", "--script", script, "--dump-on-exit", Path("end.json")});
  EXPECT_TRUE(testing::CatchesSoon(pid, SIGTERM));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << ErrorOutput();
  const nlohmann::json dump = nlohmann::json::parse(testing::ReadFile(Path("end.json")), nullptr, false);
  // The run ended before it played the script: the title screen is still up.
  EXPECT_EQ(dump["tones"], nlohmann::json::array());
}

// A wait while the program only polls for a key passes at once, not a poll
// at a time; on the title screen, where every poll is a step of the
// colours, each poll is made.
TEST(ScriptWaits, AWaitWhileTheProgramOnlyPollsPassesInOneStep) {
  struct Case {
    const char* name;
    std::string script;
    std::int64_t fewer_polls_than;
    std::int64_t more_polls_than;
  };
  const Case cases[] = {
      {"in the menu", "key Space\nwait 10000000\nkey a\nwait 10000000\nkey Esc\nkey Esc\n", 100, 0},
      {"on the title screen", "wait 1000\nkey Space\nkey Esc\nkey Esc\n", 1100, 1000},
  };
  for (const Case& c : cases) {
    testing::ScriptedRun run;
    const ProgramResult result = run.Script(c.script).Run(&RunEgaColors);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_LT(run.host().polls(), c.fewer_polls_than) << c.name;
    EXPECT_GT(run.host().polls(), c.more_polls_than) << c.name;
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
// What a script holds does not grow with it, so the test finds the limit: the
// smallest, in steps of a MiB, that a short run gets through. Just above it,
// a run whose tone log grows to its full size (200,000 beeps, a few MiB)
// runs out of memory.
TEST_F(RunningBinary, RunningOutOfMemoryGivesOneLineAndStatusOne) {
  const std::string short_run = Write("short.txt", "key Space\nkey Esc\nkey Esc\n");
  const std::string beeps = Write("beeps.txt", "key Space\nkey a x100000\nkey a x100000\nkey Esc\nkey Esc\n");
  rlim_t enough = 0;
  for (rlim_t mib = 8; mib <= 1024 && enough == 0; ++mib) {
    if (Wait(Start({"--headless", "--script", short_run}, mib << 20)) == 0) enough = mib << 20;
  }
  ASSERT_NE(enough, 0u);
  const pid_t pid = Start({"--headless", "--script", beeps}, enough + (rlim_t{2} << 20));
  EXPECT_EQ(Wait(pid), 1) << ErrorOutput();
  EXPECT_EQ(ErrorOutput(), "egacolors: out of memory\n");
}
#endif

}  // namespace
}  // namespace ega
