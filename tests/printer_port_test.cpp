// The real printer ports against real kernel objects (a full device of its own, FIFOs, a
// pseudo-terminal, files), the spooler port against a stub lp written here,
// and how --printer and EGACOLORS_PRINTER choose among them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "console/console.h"
#include "console/console_state.h"
#include "hosts/posix/command_line.h"
#include "hosts/headless/headless_host.h"
#include "hosts/posix/device_port.h"
#include "hosts/posix/printer_destination.h"
#include "hosts/posix/spooler_port.h"

#include "tests/program_runs.h"
#include "tests/temp_files.h"

namespace ega {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
using Status = PrinterPort::Status;

// Sends `text` and returns the status of the first byte not taken.
Status Send(PrinterPort& port, std::string_view text) {
  for (char c : text) {
    const Status status = port.Write(static_cast<std::uint8_t>(c));
    if (status != Status::kReady) return status;
  }
  return Status::kReady;
}

// Collects what a port reports on standard error.
struct Problems {
  std::vector<std::string> lines;
  ProblemSink Sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

DevicePortOptions QuickDevice(ProblemSink sink = {}) {
  return DevicePortOptions{.busy_timeout_seconds = 0.1, .idle_seconds = 2.0, .problems = std::move(sink)};
}

// ---- Devices and files ------------------------------------------------

TEST(DevicePort, KernelObjectsReportTheirPrinterConditions) {
  TempDir dir;
  const fs::path full = testing::MakeFullDevice(dir);
  if (full.empty()) GTEST_SKIP() << "making device nodes needs root";
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    Status expected;
  };
  const Case cases[] = {
      {full.string(), Status::kOutOfPaper},
      // A FIFO that nobody reads is a printer that is not there.
      {(dir / "fifo").string(), Status::kNotReady},
      {(dir / "no-such-folder" / "out.txt").string(), Status::kNotReady},
      {dir.path().string(), Status::kNotReady},
  };
  for (const Case& c : cases) {
    DevicePort port(c.path, QuickDevice());
    EXPECT_EQ(port.Write('A'), c.expected) << c.path;
    EXPECT_EQ(port.Write('A'), c.expected) << c.path << ", again";
  }
  EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
}

TEST(DevicePort, AppendsExactlyTheBytesToAFileAndCreatesAMissingOne) {
  TempDir dir;
  WriteFile(dir / "old.txt", "before\r\n");
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  for (const char* name : {"old.txt", "new.txt"}) {
    DevicePort port((dir / name).string(), QuickDevice());
    EXPECT_EQ(Send(port, every_byte), Status::kReady);
    port.Close();
  }
  EXPECT_EQ(ReadFile(dir / "old.txt"), "before\r\n" + every_byte);
  EXPECT_EQ(ReadFile(dir / "new.txt"), every_byte);
}

TEST(DevicePort, CreatesNothingUnderDev) {
  TempDir dir;
  const fs::path missing = "/dev/egacolors-test-missing-lp";
  ASSERT_FALSE(fs::exists(missing));
  // A dangling link elsewhere that points into /dev must not create it either.
  fs::create_symlink(missing, dir / "link");
  for (const fs::path& path : {missing, dir / "link", fs::path("/dev/../dev/egacolors-test-missing-lp")}) {
    DevicePort port(path.string(), QuickDevice());
    EXPECT_EQ(port.Write('A'), Status::kNotReady) << path;
  }
  const bool created = fs::exists(missing);
  if (created) fs::remove(missing);
  EXPECT_FALSE(created);
}

TEST(DevicePort, AFifoThatStopsReadingIsNotReadyAndOneThatClosesFails) {
  TempDir dir;
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  DevicePort port(fifo, QuickDevice());
  // The pipe fills up and stays full for longer than the busy timeout.
  EXPECT_EQ(Send(port, std::string(1 << 20, 'x')), Status::kNotReady);
  char drained[4096];
  while (read(reader, drained, sizeof drained) > 0) {
  }
  EXPECT_EQ(port.Write('y'), Status::kReady);
  close(reader);
  // The reader went away: EPIPE, and the process lives on.
  EXPECT_EQ(port.Write('z'), Status::kOtherFailure);
  // Opened again: no reader now.
  EXPECT_EQ(port.Write('z'), Status::kNotReady);
}

TEST(DevicePort, ATerminalThatHungUpIsAWriteFault) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  DevicePort port(ptsname(master), QuickDevice());
  ASSERT_EQ(port.Write('A'), Status::kReady);
  close(master);
  EXPECT_EQ(port.Write('B'), Status::kWriteFault);
}

TEST(DevicePort, ClosesWhenIdleSoThatTheNextJobOpensAnew) {
  TempDir dir;
  const fs::path file = dir / "out.txt";
  DevicePort port(file.string(), QuickDevice());
  EXPECT_EQ(Send(port, "one"), Status::kReady);
  port.Idle(10.0);
  port.Idle(11.5);
  fs::remove(file);  // still open: the next bytes would go to the removed file
  EXPECT_EQ(Send(port, "two"), Status::kReady);
  port.Idle(12.0);
  port.Idle(14.0);
  fs::remove(file);  // closed after two idle seconds
  EXPECT_EQ(Send(port, "three"), Status::kReady);
  port.Close();
  EXPECT_EQ(ReadFile(file), "three");
}

TEST(DevicePort, ReportsEachProblemOnceUntilThePrinterWorksAgain) {
  const TempDir dir;
  const fs::path full = testing::MakeFullDevice(dir);
  if (full.empty()) GTEST_SKIP() << "making device nodes needs root";
  Problems problems;
  DevicePort port(full.string(), QuickDevice(problems.Sink()));
  EXPECT_EQ(port.Write('A'), Status::kOutOfPaper);
  EXPECT_EQ(port.Write('A'), Status::kOutOfPaper);
  EXPECT_EQ(problems.lines, std::vector<std::string>{full.string() + ": No space left on device"});
}

// ---- The spooler ------------------------------------------------------

// PATH set to `folder` alone for the object's lifetime, so that no lp of the
// system is found; the stubs name the tools they use in full.
class ScopedPath {
 public:
  explicit ScopedPath(const fs::path& folder) {
    const char* old = std::getenv("PATH");
    old_ = old != nullptr ? old : "";
    setenv("PATH", folder.c_str(), 1);
  }
  ~ScopedPath() { setenv("PATH", old_.c_str(), 1); }
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::string old_;
};

// A stub lp on PATH: `body` is a shell script in which $JOBS names a folder
// for what it records.
class StubSpooler {
 public:
  explicit StubSpooler(const std::string& body) : path_((fs::create_directory(dir_ / "bin"), dir_ / "bin")) {
    const fs::path lp = dir_ / "bin" / "lp";
    WriteFile(lp, "#!/bin/sh\nJOBS='" + dir_.path().string() + "'\n" + body + "\n");
    fs::permissions(lp, fs::perms::owner_all);
  }
  const TempDir& dir() const { return dir_; }

  // The contents of every job.* file the stub wrote, in no given order.
  std::multiset<std::string> Jobs(const std::string& prefix = "job.") const {
    std::multiset<std::string> jobs;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
      if (entry.path().filename().string().starts_with(prefix)) jobs.insert(ReadFile(entry.path()));
    }
    return jobs;
  }

 private:
  TempDir dir_;
  ScopedPath path_;
};

SpoolerPortOptions QuickSpooler(ProblemSink sink = {}) {
  return SpoolerPortOptions{
      .busy_timeout_seconds = 0.1, .start_timeout_seconds = 0.5, .idle_seconds = 2.0, .problems = std::move(sink)};
}

const std::string kRecordingStub = R"(printf '%s\n' "$@" > "$JOBS/args.$$"; /bin/cat > "$JOBS/job.$$")";

TEST(SpoolerPort, HandsTheJobToLpWithItsQueue) {
  struct Case {
    std::string queue;
    std::string arguments;
  };
  const Case cases[] = {{"office-2", "-s\n-t\nEGA Colors\n-d\noffice-2\n"}, {"", "-s\n-t\nEGA Colors\n"}};
  for (const Case& c : cases) {
    StubSpooler lp(kRecordingStub);
    SpoolerPort port(c.queue, QuickSpooler());
    EXPECT_EQ(Send(port, "EGA\r\n\x01\xff"), Status::kReady);
    port.Close();
    EXPECT_EQ(lp.Jobs(), std::multiset<std::string>{"EGA\r\n\x01\xff"}) << c.queue;
    EXPECT_EQ(lp.Jobs("args."), std::multiset<std::string>{c.arguments}) << c.queue;
  }
}

TEST(SpoolerPort, AJobEndsAfterTwoIdleSeconds) {
  StubSpooler lp(kRecordingStub);
  SpoolerPort port("", QuickSpooler());
  EXPECT_EQ(Send(port, "one "), Status::kReady);
  port.Idle(100.0);
  port.Idle(101.9);
  EXPECT_EQ(Send(port, "line"), Status::kReady);
  port.Idle(102.0);
  port.Idle(104.0);
  EXPECT_EQ(Send(port, "two"), Status::kReady);
  port.Close();
  EXPECT_EQ(lp.Jobs(), (std::multiset<std::string>{"one line", "two"}));
}

TEST(SpoolerPort, NoLpOrAJobItRefusesIsNotReady) {
  struct Case {
    const char* name;
    std::string stub;  // empty: no lp on PATH at all
    std::string problem;
  };
  const Case cases[] = {
      {"missing", "", "cannot run lp: No such file or directory"},
      {"refusing", "exit 1", "lp refused the print job (it exited with status 1)"},
      {"hanging", R"(echo $$ > "$JOBS/job.pid"; exec /bin/sleep 30)", "lp did not take the print job in time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir empty;
    std::optional<ScopedPath> no_lp;
    std::optional<StubSpooler> lp;
    if (c.stub.empty()) no_lp.emplace(empty.path());
    else lp.emplace(c.stub);
    Problems problems;
    SpoolerPort port("", QuickSpooler(problems.Sink()));
    EXPECT_EQ(port.Write('A'), Status::kNotReady);
    ASSERT_FALSE(problems.lines.empty());
    EXPECT_EQ(problems.lines.front(), c.problem);
    if (lp && !lp->Jobs("job.pid").empty()) {
      // The lp that did not answer was stopped.
      const pid_t pid = std::stoi(*lp->Jobs("job.pid").begin());
      EXPECT_EQ(kill(pid, 0), -1);
    }
  }
}

TEST(SpoolerPort, AnLpThatStopsReadingMidJobIsNotReadyAndTheNextTryStartsAJob) {
  StubSpooler lp(R"(/usr/bin/head -c 3 > "$JOBS/job.$$")");
  SpoolerPort port("", QuickSpooler());
  EXPECT_EQ(Send(port, std::string(1 << 17, 'x')), Status::kNotReady);
  EXPECT_EQ(port.Write('y'), Status::kReady);
  port.Close();
  EXPECT_EQ(lp.Jobs(), (std::multiset<std::string>{"xxx", "y"}));
}

// Whether a process has ended: no such process, or a zombie not reaped yet.
bool HasEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && line.compare(name_end + 1, 3, " Z ") == 0;
}

// A process sent SIGKILL ends a moment later; the bound guards against a hang.
bool EndsSoon(pid_t pid) {
  for (int tries = 0; tries < 500 && !HasEnded(pid); ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return HasEnded(pid);
}

std::vector<pid_t> RecordedPids(const StubSpooler& lp) {
  std::vector<pid_t> pids;
  std::istringstream text(ReadFile(lp.dir().path() / "pids"));
  for (pid_t pid; text >> pid;) pids.push_back(pid);
  return pids;
}

const std::string kTheList(2288, 'L');  // as long as the colour list

// Each stub reads 100 bytes and waits for the test to let it end, so that
// the whole job is handed over first.
TEST(SpoolerPort, AJobLpDidNotTakeWholeIsReportedWithTheBytesLost) {
  const std::string kReadAHundredAndWait =
      R"(/usr/bin/head -c 100 > "$JOBS/job.$$"; while [ ! -e "$JOBS/go" ]; do /bin/sleep 0.01; done; )";
  struct Case {
    std::string end;
    std::string problem;
  };
  const Case cases[] = {
      {"exit 0", "lp did not print the whole job (it exited with status 0; 2188 of the job's 2288 bytes were lost)"},
      {"exit 1", "lp did not print the job (it exited with status 1; the job's 2288 bytes were lost)"},
      {"kill -9 $$", "lp did not print the job (it was ended by signal 9; the job's 2288 bytes were lost)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    StubSpooler lp(kReadAHundredAndWait + c.end);
    Problems problems;
    SpoolerPort port("", QuickSpooler(problems.Sink()));
    EXPECT_EQ(Send(port, kTheList), Status::kReady);
    WriteFile(lp.dir().path() / "go", "");
    port.Close();
    EXPECT_EQ(problems.lines, std::vector<std::string>{c.problem});
    EXPECT_EQ(lp.Jobs(), std::multiset<std::string>{std::string(100, 'L')});
  }
}

// lp ends after 100 bytes while the bytes keep coming: the statement that
// prints fails, and a retry starts a new job.
TEST(SpoolerPort, AnLpThatEndsDuringTheJobFailsTheStatementAndTheRetryStartsAJob) {
  for (const std::string status_text : {"0", "1"}) {
    SCOPED_TRACE(status_text);
    StubSpooler lp(R"(/usr/bin/head -c 100 > "$JOBS/job.$$"; exit )" + status_text);
    Problems problems;
    SpoolerPort port("", QuickSpooler(problems.Sink()));
    std::size_t sent = 0;
    Status status = Status::kReady;
    // Until the port sees that lp ended; the bound only guards against a hang.
    for (; sent < 5000 && (status = port.Write('L')) == Status::kReady; ++sent) {
      if (sent >= 100) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(status, Status::kNotReady);
    const std::string lost = status_text == "0" ? std::to_string(sent - 100) + " of the job's " + std::to_string(sent) +
                                                   (sent - 100 == 1 ? " bytes was lost" : " bytes were lost")
                                             : "the job's " + std::to_string(sent) + " bytes were lost";
    EXPECT_EQ(problems.lines, std::vector<std::string>{"lp ended in the middle of the print job (it exited with status " +
                                                       status_text + "; " + lost + ")"});
    EXPECT_EQ(Send(port, "retried"), Status::kReady);
    port.Close();
    EXPECT_EQ(lp.Jobs(), (std::multiset<std::string>{std::string(100, 'L'), "retried"}));
  }
}

// An lp that takes the job's first byte and exits 0 has ended before the
// job did: one line says so, the statement fails, and no other lp is
// started for the rest of the job.
TEST(SpoolerPort, AnLpThatEndsAfterOneByteIsReportedOnceAndNotStartedAgain) {
  StubSpooler lp(R"(/usr/bin/head -c 1 > "$JOBS/job.$$")");
  Problems problems;
  SpoolerPort port("", QuickSpooler(problems.Sink()));
  std::size_t sent = 0;
  Status status = Status::kReady;
  for (; sent < kTheList.size() && (status = port.Write('L')) == Status::kReady; ++sent) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(status, Status::kNotReady);
  ASSERT_EQ(problems.lines.size(), 1u);
  EXPECT_TRUE(problems.lines.front().starts_with("lp ended in the middle of the print job (it exited with status 0"))
      << problems.lines.front();
  port.Close();
  EXPECT_EQ(lp.Jobs(), std::multiset<std::string>{"L"});
}

// The host's turn at every pause of the wait for an lp that never reads: it
// comes, and the host may end the wait (for an end signal), lp with it.
TEST(SpoolerPort, TheWaitForAStalledLpGivesTheHostItsTurnsAndEndsWhenTheHostEndsIt) {
  StubSpooler lp(R"(echo $$ > "$JOBS/pids"; trap '' TERM; exec /bin/sleep 30)");
  Problems problems;
  SpoolerPort port("", SpoolerPortOptions{.problems = problems.Sink()});
  int turns = 0;
  struct EndOfRun {};
  port.set_while_waiting([&] {
    if (++turns == 20) throw EndOfRun{};
  });
  EXPECT_THROW(port.Write('A'), EndOfRun);
  EXPECT_EQ(turns, 20);
  const std::vector<pid_t> pids = RecordedPids(lp);
  ASSERT_EQ(pids.size(), 1u);
  EXPECT_TRUE(EndsSoon(pids.front()));
  EXPECT_EQ(problems.lines, std::vector<std::string>{"lp was stopped as the program ended while it waited for lp"});
}

// The open descriptors of this process.
std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Jobs ended by the idle time, each with an lp that reads it all: one that
// never exits keeps no descriptor, and one that exits later is reaped at
// the moment the port asks to be looked at again.
TEST(SpoolerPort, AnEndedJobLetsGoOfItsPipeAndItsLpIsReapedOnceItExits) {
  StubSpooler lp(R"(/bin/cat > "$JOBS/job.$$"; echo $$ >> "$JOBS/pids"; )"
                 R"(if [ -e "$JOBS/go" ]; then exit 0; fi; exec /bin/sleep 300)");
  SpoolerPort port("", QuickSpooler());
  const std::size_t before = OpenDescriptors();
  double now = 0.0;
  const auto print_a_job = [&](const std::string& text) {
    EXPECT_EQ(Send(port, text), Status::kReady);
    port.Idle(now);
    now += 2.5;
    port.Idle(now);  // the job ends
    for (int tries = 0; tries < 500 && RecordedPids(lp).size() < lp.Jobs().size(); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LT(port.IdleDeadline(), now + 5.0);
    now += 0.1;
    port.Idle(now);
  };
  for (int job = 0; job < 5; ++job) print_a_job("never-ending " + std::to_string(job));
  EXPECT_EQ(OpenDescriptors(), before);
  WriteFile(lp.dir().path() / "go", "");
  print_a_job("exits");
  const pid_t exiting = RecordedPids(lp).back();
  for (int tries = 0; tries < 100 && fs::exists("/proc/" + std::to_string(exiting)); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    now = std::max(now, port.IdleDeadline());
    port.Idle(now);
  }
  EXPECT_FALSE(fs::exists("/proc/" + std::to_string(exiting))) << "not reaped";
  port.Close();
}

// An lp that exits 0 but leaves a process of its own in its group, which
// ignores SIGTERM: the end of the program ends it.
TEST(SpoolerPort, WhatAnExitedLpLeftInItsGroupIsEndedAtTheEnd) {
  StubSpooler lp(R"(/bin/cat > "$JOBS/job.$$"; (trap '' TERM; exec /bin/sleep 300) & echo $! > "$JOBS/pids"; exit 0)");
  SpoolerPort port("", QuickSpooler());
  EXPECT_EQ(Send(port, "job"), Status::kReady);
  port.Idle(0.0);
  port.Idle(2.5);
  for (int tries = 0; tries < 500 && RecordedPids(lp).empty(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::vector<pid_t> left = RecordedPids(lp);
  ASSERT_EQ(left.size(), 1u);
  port.Close();
  EXPECT_TRUE(EndsSoon(left.front()));
  EXPECT_EQ(lp.Jobs(), std::multiset<std::string>{"job"});
}

// A stub that takes the job, ignores SIGTERM and leaves a child of its own
// that ignores it too.
TEST(SpoolerPort, AnLpThatNeverEndsIsStoppedAtTheEndWithWhatItStarted) {
  StubSpooler lp(R"(trap '' TERM; /bin/cat > "$JOBS/job.$$"; /bin/sleep 300 & echo $$ $! > "$JOBS/pids"; wait)");
  Problems problems;
  {
    SpoolerPort port("", QuickSpooler(problems.Sink()));
    EXPECT_EQ(Send(port, kTheList), Status::kReady);
    port.Close();
    EXPECT_EQ(problems.lines, std::vector<std::string>{
                                  "lp did not finish the print job in time and was stopped; the job may be incomplete"});
  }
  EXPECT_EQ(problems.lines.size(), 1u);  // nothing left for the destructor
  const std::vector<pid_t> pids = RecordedPids(lp);
  ASSERT_EQ(pids.size(), 2u);
  for (pid_t pid : pids) EXPECT_TRUE(EndsSoon(pid)) << pid;
  EXPECT_EQ(lp.Jobs(), std::multiset<std::string>{kTheList});
}

TEST(SpoolerPort, LpStartsWithTheOrdinarySignalsWhateverTheProgramIgnores) {
  // The shell blocks signals for a moment while it starts a command, so lp
  // itself is the one that looks.
  StubSpooler lp(R"(/bin/cat > /dev/null; exec /bin/grep -E '^Sig(Ign|Blk):' /proc/self/status > "$JOBS/job.$$")");
  struct sigaction pipe_before {}, size_before {}, ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &pipe_before);
  sigaction(SIGXFSZ, &ignore, &size_before);
  SpoolerPort port("", QuickSpooler());
  EXPECT_EQ(Send(port, "x"), Status::kReady);
  port.Close();
  sigaction(SIGPIPE, &pipe_before, nullptr);
  sigaction(SIGXFSZ, &size_before, nullptr);
  ASSERT_EQ(lp.Jobs().size(), 1u);
  std::istringstream masks(*lp.Jobs().begin());
  for (std::string name, hex; masks >> name >> hex;) {
    const unsigned long long bits = std::stoull(hex, nullptr, 16);
    for (const int signal : {SIGPIPE, SIGXFSZ}) EXPECT_EQ(bits >> (signal - 1) & 1, 0u) << name << " " << signal;
  }
}

TEST(SpoolerPort, QueueNamesHoldOnlyWhatAQueueNameMay) {
  for (const std::string& good : std::vector<std::string>{"office", "Office_2", "laser-3.floor@west", std::string(127, 'q')}) {
    EXPECT_TRUE(SpoolerPort::IsValidQueueName(good)) << good;
  }
  for (const std::string& bad : std::vector<std::string>{"", "two words", "a/b", "a\\b", "a#b", "it's", "\"q\"", "-d", "tab\there",
                                "\x7f", "caf\xc3\xa9", std::string(128, 'q')}) {
    EXPECT_FALSE(SpoolerPort::IsValidQueueName(bad)) << bad;
  }
}

// ---- Choosing a printer ------------------------------------------------

TEST(PrinterChoice, TheOptionWinsOverTheEnvironment) {
  using Kind = PrinterDestination::Kind;
  struct Case {
    std::string option;
    const char* environment;
    std::optional<PrinterDestination> destination;
    std::string error;
  };
  const Case cases[] = {
      {"", nullptr, std::nullopt, ""},
      {"", "", std::nullopt, ""},
      {"lp", nullptr, PrinterDestination{Kind::kSpooler, ""}, ""},
      {"lp:office", "/dev/usb/lp0", PrinterDestination{Kind::kSpooler, "office"}, ""},
      {"", "/dev/usb/lp0", PrinterDestination{Kind::kDevice, "/dev/usb/lp0"}, ""},
      {"out.txt", "lp", PrinterDestination{Kind::kDevice, "out.txt"}, ""},
      {"./lp", nullptr, PrinterDestination{Kind::kDevice, "./lp"}, ""},
      {"", "lp:bad name", std::nullopt,
       "EGACOLORS_PRINTER: \"bad name\" is not a print queue name (1 to 127 characters, no blanks, / \\ # or "
       "quotes, not starting with -)"},
      {"lp:", nullptr, std::nullopt,
       "--printer: \"\" is not a print queue name (1 to 127 characters, no blanks, / \\ # or quotes, not "
       "starting with -)"},
  };
  for (const Case& c : cases) {
    const Expected<std::optional<PrinterDestination>> choice = ChoosePrinter(c.option, c.environment);
    EXPECT_EQ(choice.ok() ? *choice : std::nullopt, c.destination) << c.option;
    EXPECT_EQ(choice.ok() ? "" : choice.message(), c.error) << c.option;
  }
}

TEST(PrinterChoice, CommandLineChecksTheDestination) {
  struct Case {
    std::vector<const char*> args;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {{"egacolors", "--printer", "/dev/usb/lp0"}, ""},
      {{"egacolors", "--printer=lp:office"}, ""},
      {{"egacolors", "--printer", "lp:-x"}, "--printer: \"-x\" is not a print queue name"},
      {{"egacolors", "--printer", ""}, "--printer needs a value"},
      {{"egacolors", "--printer="}, "--printer needs a value"},
      {{"egacolors", "--printer"}, "--printer needs a value"},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseCommandLine(static_cast<int>(c.args.size()), c.args.data());
    if (c.error.empty()) {
      ASSERT_TRUE(parsed.ok()) << c.args.back();
      EXPECT_FALSE(parsed->printer.empty());
    } else {
      ASSERT_FALSE(parsed.ok()) << c.args.back();
      EXPECT_TRUE(parsed.message().starts_with(c.error)) << parsed.message();
    }
  }
}

TEST(PrinterChoice, NoDestinationMeansAPrinterThatIsNeverReady) {
  Problems problems;
  const std::unique_ptr<PrinterPort> port = MakePrinterPort(std::nullopt, problems.Sink());
  EXPECT_EQ(port->Write('A'), Status::kNotReady);
  EXPECT_EQ(port->Write('A'), Status::kNotReady);
  EXPECT_EQ(problems.lines, std::vector<std::string>{
                                "none is set; choose one with --printer DEST or EGACOLORS_PRINTER"});
}

// ---- The console's side --------------------------------------------------

// Takes every byte and records when the console said it was idle.
class IdleRecordingPort : public PrinterPort {
 public:
  Status Write(std::uint8_t) override { return Status::kReady; }
  void Idle(double now_seconds) override { idle_at.push_back(now_seconds); }
  std::vector<double> idle_at;
};

TEST(PrinterPort, EveryPollOfTheKeyboardTellsThePortTheHostsTime) {
  IdleRecordingPort port;
  HeadlessOptions options;
  options.printer = &port;
  HeadlessHost host(ParseScript("wait 2\nkey x", "test"), options);
  ScopedConsole console(host);
  PollKey();
  Delay(3.0);
  PollKey();
  EXPECT_EQ(port.idle_at, (std::vector<double>{0.0, 3.0}));
}

// ---- The program with a real printer ----------------------------------

// Runs the program headless on `script` with `arguments` added; `environment`
// goes in front of the command. Returns the exit status.
int RunProgram(const TempDir& dir, const std::string& script, const std::string& arguments,
               const std::string& environment = "") {
  WriteFile(dir / "script.txt", script);
  const std::string command = environment + " '" EGACOLORS_BINARY "' --headless --script '" +
                              (dir / "script.txt").string() + "' " + arguments + " 2>'" +
                              (dir / "stderr.txt").string() + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// F3 and space print the list; the first key is for the title screen.
const std::string kPrintTheList = "key x\nkey F3\nkey Space\nkey Esc\n";

TEST(PrinterOption, TheListGoesToTheFileThatTheOptionOrTheEnvironmentNames) {
  for (const bool by_option : {true, false}) {
    SCOPED_TRACE(by_option ? "--printer" : "EGACOLORS_PRINTER");
    TempDir dir;
    const std::string out = "'" + (dir / "out.txt").string() + "'";
    const int status = by_option ? RunProgram(dir, kPrintTheList, "--printer " + out, "EGACOLORS_PRINTER=lp")
                                 : RunProgram(dir, kPrintTheList, "", "EGACOLORS_PRINTER=" + out);
    EXPECT_EQ(status, 0) << ReadFile(dir / "stderr.txt");
    const std::string printed = ReadFile(dir / "out.txt");
    EXPECT_EQ(printed.substr(0, 44), std::string(32, ' ') + "EGA Colors\r\n");
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = printed.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 35u);
    EXPECT_EQ(printed.substr(printed.size() - 2), "\r\n");
  }
}

TEST(PrinterOption, APrinterWithoutPaperShowsTheRecoveryAndEscGoesOn) {
  TempDir dir;
  const fs::path full = testing::MakeFullDevice(dir);
  if (full.empty()) GTEST_SKIP() << "making device nodes needs root";
  const int status =
      RunProgram(dir, kPrintTheList + "key Esc\n",
                 "--printer '" + full.string() + "' --dump-on-exit '" + (dir / "dump.json").string() + "'");
  EXPECT_EQ(status, 0);
  const nlohmann::json dump = nlohmann::json::parse(ReadFile(dir / "dump.json"));
  const nlohmann::json alarm = nlohmann::json::parse("[500, 5.0]");
  EXPECT_EQ(std::count(dump["tones"].begin(), dump["tones"].end(), alarm), 1);
  EXPECT_EQ(dump["trap"]["target"], "printer");
  EXPECT_EQ(ReadFile(dir / "stderr.txt"), "egacolors: printer: " + full.string() + ": No space left on device\n");
}

// The limit binds every file of the run, so the printer file starts close
// to it and the dump still fits.
TEST(PrinterOption, AFileAtTheFileSizeLimitIsAPrinterFailureWithNothingLostOfWhatWasWritten) {
  TempDir dir;
  ASSERT_EQ(RunProgram(dir, kPrintTheList, "--printer '" + (dir / "whole.txt").string() + "'"), 0);
  const std::string list = ReadFile(dir / "whole.txt");
  constexpr std::size_t kLimitBytes = 200 * 512;  // ulimit -f counts 512-byte blocks
  constexpr std::size_t kRoomBytes = 1000;
  const std::string earlier(kLimitBytes - kRoomBytes, 'e');
  WriteFile(dir / "out.txt", earlier);
  // The dump is taken while the recovery waits for its key.
  const int status = RunProgram(dir, "key x\nkey F3\nkey Space\ndump " + (dir / "dump.json").string() + "\nkey Esc\nkey Esc\n",
                                "--printer '" + (dir / "out.txt").string() + "'", "ulimit -f 200;");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(dir / "stderr.txt"), "egacolors: printer: " + (dir / "out.txt").string() + ": File too large\n");
  EXPECT_EQ(ReadFile(dir / "out.txt"), earlier + list.substr(0, kRoomBytes));
  const nlohmann::json dump = nlohmann::json::parse(ReadFile(dir / "dump.json"));
  EXPECT_EQ(std::count(dump["tones"].begin(), dump["tones"].end(), nlohmann::json::parse("[500, 5.0]")), 1);
  EXPECT_EQ(dump["trap"]["target"], "printer");
  EXPECT_EQ(dump["trap"]["error"], 57);
}

TEST(PrinterOption, ASpoolerThatHangsAtTheEndIsStoppedWithOneLine) {
  StubSpooler lp(R"(/bin/cat > "$JOBS/job.$$"; echo $$ > "$JOBS/pids"; exec /bin/sleep 300)");
  const TempDir& dir = lp.dir();
  EXPECT_EQ(RunProgram(dir, kPrintTheList, "--printer lp"), 0);
  EXPECT_EQ(ReadFile(dir / "stderr.txt"),
            "egacolors: printer: lp did not finish the print job in time and was stopped; the job may be incomplete\n");
  const std::vector<pid_t> pids = RecordedPids(lp);
  ASSERT_EQ(pids.size(), 1u);
  EXPECT_TRUE(EndsSoon(pids.front()));
  ASSERT_EQ(lp.Jobs().size(), 1u);
  EXPECT_EQ(lp.Jobs().begin()->size(), 2288u);
}

// Whether lp's end is found while the list prints (the recovery shows, ESC
// leaves it) or after, one line says what was lost.
TEST(PrinterOption, ASpoolerThatTakesPartOfTheListSaysHowMuchWasLost) {
  StubSpooler lp(R"(/usr/bin/head -c 100 > "$JOBS/job.$$")");
  const TempDir& dir = lp.dir();
  EXPECT_EQ(RunProgram(dir, kPrintTheList + "key Esc\n", "--printer lp"), 0);
  const std::string errors = ReadFile(dir / "stderr.txt");
  EXPECT_TRUE(errors.starts_with("egacolors: printer: lp ")) << errors;
  EXPECT_TRUE(errors.ends_with(" bytes were lost)\n")) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

// Started with standard output or error closed, the program must not give
// that number to the printer file: what goes to the closed stream (a dump to
// standard output, an error message) is lost, and the file holds the list.
TEST(PrinterOption, AClosedStandardStreamIsNeverThePrinterFile) {
  TempDir dir;
  ASSERT_EQ(RunProgram(dir, kPrintTheList, "--printer '" + (dir / "whole.txt").string() + "'"), 0);
  const std::string list = ReadFile(dir / "whole.txt");
  ASSERT_EQ(list.size(), 2288u);
  struct Case {
    const char* name;
    int closed;
    std::string after_printing;  // what goes to the closed stream
    int status;
  };
  const Case cases[] = {
      {"standard output closed", STDOUT_FILENO, "dump -\n", 0},
      {"standard error closed", STDERR_FILENO, "snap " + (dir / "no/such/folder.png").string() + "\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string printed = dir / "printed.txt";
    WriteFile(dir / "script.txt", "key x\nkey F3\nkey Space\n" + c.after_printing + "key Esc\nkey Esc\n");
    const pid_t pid = fork();
    if (pid == 0) {
      close(c.closed);
      execl(EGACOLORS_BINARY, EGACOLORS_BINARY, "--headless", "--script", (dir / "script.txt").c_str(), "--printer",
            printed.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
    EXPECT_EQ(ReadFile(printed), list);
    fs::remove(printed);
  }
}

// The colour list to an lp that reads one byte and exits: one lp in all,
// the recovery, and one line.
TEST(PrinterOption, AnLpThatTakesOneByteIsStartedOnceForTheList) {
  StubSpooler lp(R"(/usr/bin/head -c 1 > "$JOBS/job.$$")");
  const TempDir& dir = lp.dir();
  EXPECT_EQ(RunProgram(dir, kPrintTheList + "key Esc\n", "--printer lp"), 0);
  EXPECT_EQ(lp.Jobs().size(), 1u);
  const std::string errors = ReadFile(dir / "stderr.txt");
  EXPECT_TRUE(errors.starts_with("egacolors: printer: lp ended in the middle of the print job")) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

// An lp that never reads: a signal while the list waits for it ends the run
// at once, lp stopped and the exit files written.
TEST(PrinterOption, ASignalWhileLpStallsEndsTheRunAtOnce) {
  StubSpooler lp(R"(echo $$ > "$JOBS/pids"; trap '' TERM; exec /bin/sleep 30)");
  const TempDir& dir = lp.dir();
  WriteFile(dir / "script.txt", kPrintTheList + "key Esc\n");
  const pid_t pid = testing::StartEgacolors({"--headless", "--script", dir / "script.txt", "--printer", "lp",
                                             "--dump-on-exit", dir / "end.json"},
                                            dir / "stderr.txt");
  for (int tries = 0; tries < 500 && RecordedPids(lp).empty(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGTERM);
  EXPECT_EQ(testing::WaitWithin(pid, 1.5), 128 + SIGTERM);
  ASSERT_EQ(RecordedPids(lp).size(), 1u);
  EXPECT_TRUE(EndsSoon(RecordedPids(lp).front()));
  EXPECT_TRUE(nlohmann::json::parse(ReadFile(dir / "end.json")).contains("printer"));
  EXPECT_EQ(ReadFile(dir / "stderr.txt"),
            "egacolors: printer: lp was stopped as the program ended while it waited for lp\n");
}

TEST(PrinterOption, ABadDestinationInTheEnvironmentIsAUsageError) {
  TempDir dir;
  EXPECT_EQ(RunProgram(dir, kPrintTheList, "", "EGACOLORS_PRINTER='lp:two words'"), 2);
  EXPECT_TRUE(ReadFile(dir / "stderr.txt").starts_with("egacolors: EGACOLORS_PRINTER: \"two words\" is not"));
}

}  // namespace
}  // namespace ega
