// The spooler port against a real CUPS: a private scheduler on a socket of
// its own, with a queue whose backend appends each job to a file. Skipped
// where CUPS is not installed or the test cannot run it (not root).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "hosts/posix/child_process.h"
#include "hosts/posix/spooler_port.h"

#include "tests/temp_files.h"

namespace ega {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;
using Status = PrinterPort::Status;

// Starts a scheduler of its own in a fresh temporary folder, gives it one raw queue, and prints to
// that queue through SpoolerPort. The fixture builds the folder tree, the configuration and the
// backend script, then starts the scheduler and adds the queue; this order matters, because each
// step uses what the one before it made. A job's bytes go from the port to the scheduler, from
// there to the backend script, and end in one file that the tests read back. The client commands
// find this scheduler through the CUPS_SERVER environment variable, which is set for the length of
// a test.
constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kQueue = "egacolors-test";

// Runs a command to its end; true when it exited with status 0.
bool RunToEnd(const std::vector<std::string>& argv) {
  const Expected<ChildWithInput> spawned = SpawnWithInput(argv);
  if (!spawned) return false;
  // Closing the input at once gives a command that reads it an end of file instead of a wait.
  close(spawned->input);
  const std::optional<int> status = WaitForChild(spawned->pid, 20.0);
  // No status means that the wait gave up, so the child is stopped here and the command counts as
  // failed.
  if (!status) StopChild(spawned->pid);
  return status && *status == 0;
}

// The backend: CUPS runs it with the job on standard input or in its sixth
// argument, and the file to append to in its device URI.
constexpr const char* kCaptureBackend = R"(#!/bin/sh
[ $# -eq 0 ] && exit 0
out="${DEVICE_URI#capture:}"
if [ -n "$6" ]; then cat "$6" >> "$out"; else cat >> "$out"; fi
)";

class PrivateCups : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kCupsd) || !fs::exists(kLpadmin) || !fs::exists("/usr/bin/lp")) {
      GTEST_SKIP() << "CUPS is not installed (cups-daemon, cups-client)";
    }
    // A skip leaves SetUp here, but GoogleTest still calls TearDown, which then finds an empty
    // root_ and a cupsd_ of -1.
    if (geteuid() != 0) GTEST_SKIP() << "a private CUPS scheduler needs root";
    // mkdtemp writes the folder's final name over the X characters, so the pattern has to be a
    // string of its own that can be changed.
    std::string pattern = (fs::temp_directory_path() / "egacolors-cups-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    // mkdtemp makes a folder that its owner alone can enter. The added execute bits let processes
    // under other accounts pass through it to paths they know, without listing it.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // create_directory makes one level at a time, so "bin" has to stand before "bin/backend".
    for (const char* folder : {"conf", "spool", "tmp", "cache", "state", "log", "out", "bin", "bin/backend"}) {
      fs::create_directory(root_ / folder);
    }
    fs::permissions(root_ / "out", fs::perms::all);
    // The scheduler looks for its helper programs under ServerBin, which is the private "bin". The
    // links lend it the installed helpers, while "backend" stays a real folder that holds just the
    // capture script.
    for (const char* folder : {"filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"}) {
      fs::create_directory_symlink(fs::path("/usr/lib/cups") / folder, root_ / "bin" / folder);
    }
    WriteFile(root_ / "bin/backend/capture", kCaptureBackend);
    // CUPS runs a backend that is closed to group and others as root, and one open to them under
    // an unprivileged account.
    fs::permissions(root_ / "bin/backend/capture", fs::perms::owner_all);
    WriteConfiguration();
    socket_ = root_ / "cups.sock";
    // Set before any child is started, so that the scheduler's clients, such as lpadmin and
    // cupsreject, inherit it.
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    // With -f the scheduler stays in the foreground, so the process id kept below is the
    // scheduler's own and TearDown can stop it.
    const Expected<ChildWithInput> cupsd = SpawnWithInput({kCupsd, "-f", "-c", (root_ / "conf/cupsd.conf").string(), "-s",
                                              (root_ / "conf/cups-files.conf").string()});
    ASSERT_TRUE(cupsd.ok()) << cupsd.message();
    close(cupsd->input);
    cupsd_ = cupsd->pid;
    // If the queue can't be added, the scheduler's error log becomes the failure message, since
    // TearDown removes the file.
    ASSERT_TRUE(AddQueue()) << ReadFile(root_ / "log/error_log");
  }

  void TearDown() override {
    // The scheduler is stopped before its folder is removed, as it could otherwise still be
    // writing there. The error_code overload keeps a failed removal from throwing.
    if (cupsd_ > 0) StopChild(cupsd_);
    unsetenv("CUPS_SERVER");
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  fs::path output() const { return root_ / "out/printed"; }

  // Waits for the backend to have written `expected` bytes.
  std::string AwaitOutput(std::size_t expected) const {
    // Up to 200 tries 50 ms apart, about 10 seconds. After that the file is returned as it stands,
    // so the caller's comparison shows what is missing.
    for (int tries = 0; tries < 200; ++tries) {
      std::error_code error;
      // For a file that does not exist yet, file_size returns the largest value of its type, which
      // would pass the size test; the check of the error rules that out.
      if (fs::file_size(output(), error) >= expected && !error) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ReadFile(output());
  }

  bool RejectJobs() { return RunToEnd({"/usr/sbin/cupsreject", kQueue}); }

 private:
  void WriteConfiguration() const {
    const std::string r = root_.string();
    WriteFile(root_ / "conf/cups-files.conf", "ServerRoot " + r + "/conf\nRequestRoot " + r + "/spool\nTempDir " + r +
                                                  "/tmp\nCacheDir " + r + "/cache\nStateDir " + r +
                                                  "/state\nDataDir /usr/share/cups\nServerBin " + r +
                                                  "/bin\nAccessLog " + r + "/log/access_log\nErrorLog " + r +
                                                  "/log/error_log\nPageLog " + r + "/log/page_log\nPrintcap " + r +
                                                  "/printcap\n");
    // The Listen path has to be the same as socket_, which AddQueue watches for and CUPS_SERVER
    // names.
    WriteFile(root_ / "conf/cupsd.conf", "Listen " + r +
                                             "/cups.sock\nLogLevel debug\nWebInterface No\nBrowsing No\n"
                                             "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                                             "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                             "  </Limit>\n</Policy>\n");
  }

  // The scheduler takes a moment to open its socket.
  bool AddQueue() const {
    // After -p, the -E option enables the queue and lets it accept jobs. The "capture:" scheme
    // selects the backend script of that name, and the "raw" model passes the job on unfiltered.
    const std::vector<std::string> add = {kLpadmin, "-p", kQueue, "-E", "-v", "capture:" + output().string(), "-m", "raw"};
    for (int tries = 0; tries < 100; ++tries) {
      // The socket may exist before the scheduler answers, so a failed lpadmin is tried again too:
      // 100 tries with 100 ms between them.
      if (fs::exists(socket_) && RunToEnd(add)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  fs::path root_;
  fs::path socket_;
  pid_t cupsd_ = -1;
};

// Stops at the first byte that is not accepted and returns its status; an empty text gives kReady.
Status Send(PrinterPort& port, std::string_view text) {
  for (char c : text) {
    const Status status = port.Write(static_cast<std::uint8_t>(c));
    if (status != Status::kReady) return status;
  }
  return Status::kReady;
}

TEST_F(PrivateCups, AJobArrivesWholeAndExactlyAtTheQueue) {
  std::string page = std::string(32, ' ') + "EGA Colors\r\n\r\n\r\n";
  // Each row is 68 letters and a line end, 70 bytes. With the 48 bytes of the heading the page
  // comes to 48 + 32 * 70 = 2288 bytes.
  for (int k = 0; k < 32; ++k) page += std::string(68, static_cast<char>('A' + k % 26)) + "\r\n";
  SpoolerPort port(kQueue);
  EXPECT_EQ(Send(port, page), Status::kReady);
  port.Close();
  EXPECT_EQ(AwaitOutput(page.size()), page);
}

TEST_F(PrivateCups, AQueueThatDoesNotExistOrRefusesJobsIsNotReady) {
  // Declared before both ports, so it outlives them; the callback holds a reference to it.
  std::vector<std::string> problems;
  const SpoolerPortOptions options{.problems = [&](const std::string& line) { problems.push_back(line); }};
  SpoolerPort missing("no-such-queue", options);
  EXPECT_EQ(missing.Write('A'), Status::kNotReady);
  ASSERT_TRUE(RejectJobs());
  SpoolerPort refusing(kQueue, options);
  EXPECT_EQ(refusing.Write('A'), Status::kNotReady);
  EXPECT_EQ(problems, std::vector<std::string>(2, "lp refused the print job (it exited with status 1)"));
  // The backend creates the file when it gets a job, so its absence shows that neither write
  // reached the queue.
  EXPECT_FALSE(fs::exists(output()));
}

}  // namespace
}  // namespace ega
