// Output files (snapshots, dumps, screenshots) against what a path can name:
// device nodes and FIFOs made here, a pseudo-terminal, standard output,
// files, links and folders, a file size limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "hosts/posix/output_file.h"
#include "hosts/posix/write_signals.h"

#include "tests/temp_files.h"

namespace ega {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

struct stat Lstat(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

bool IsRoot() { return geteuid() == 0; }

const std::string kBytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'p');

// ---- Things that are not files: written in place ----------------------------

TEST(OutputFile, DeviceNodesAreWrittenInPlaceAndReportTheirErrors) {
  if (!IsRoot()) GTEST_SKIP() << "making device nodes needs root";
  TempDir dir;
  ASSERT_EQ(mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  ASSERT_EQ(mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  fs::create_symlink(dir / "null", dir / "link-to-null");
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {dir / "full", "cannot write " + (dir / "full").string() + ": No space left on device"},
      {dir / "null", ""},
      {dir / "link-to-null", ""},
  };
  for (const Case& c : cases) {
    errno = EISDIR;  // a reason left over from before must not show
    EXPECT_EQ(WriteOutputFile(c.path, kBytes), c.error) << c.path;
  }
  EXPECT_TRUE(S_ISCHR(Lstat(dir / "full").st_mode));
  EXPECT_TRUE(S_ISCHR(Lstat(dir / "null").st_mode));
  EXPECT_TRUE(S_ISLNK(Lstat(dir / "link-to-null").st_mode));
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"full", "null", "link-to-null"}));
}

// The reader is there first; the bytes fit in the pipe, so they wait in it.
TEST(OutputFile, AFifoGivesItsReaderEveryByteAndStaysAFifo) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(WriteOutputFile(fifo, kBytes), "");
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  close(reader);
  EXPECT_EQ(got, kBytes);
  EXPECT_TRUE(S_ISFIFO(Lstat(fifo).st_mode));
  EXPECT_EQ(dir.Names(), std::set<std::string>{"fifo"});
}

TEST(OutputFile, ATerminalIsWrittenInPlace) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  const std::string text = "a dump on a terminal";
  EXPECT_EQ(WriteOutputFile(terminal, text), "");
  std::string got;
  pollfd ready{master, POLLIN, 0};
  // The terminal hands the bytes on a moment later; the bound guards against a hang.
  while (got.size() < text.size() && poll(&ready, 1, 5000) == 1) {
    char buffer[256];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, text);
  EXPECT_TRUE(S_ISCHR(Lstat(terminal).st_mode));
  close(master);
}

// ---- Files: replaced whole --------------------------------------------------

TEST(OutputFile, AFileIsReplacedWholeWithItsPermissionsAndNothingElseIsTouched) {
  TempDir dir;
  const std::string target = dir / "shot.png";
  WriteFile(target, "old picture");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  WriteFile(dir / "shot.png.part", "someone else's");
  WriteFile(dir / "other", "other");
  const ino_t old_inode = Lstat(target).st_ino;
  // A reader holding the old file keeps seeing it whole: the new one replaces it.
  std::ifstream holder(target, std::ios::binary);

  EXPECT_EQ(WriteOutputFile(target, kBytes), "");
  EXPECT_EQ(ReadFile(target), kBytes);
  EXPECT_EQ(Lstat(target).st_mode & 07777, 0640u);
  EXPECT_NE(Lstat(target).st_ino, old_inode);
  std::string held((std::istreambuf_iterator<char>(holder)), std::istreambuf_iterator<char>());
  EXPECT_EQ(held, "old picture");
  EXPECT_EQ(ReadFile(dir / "shot.png.part"), "someone else's");
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"shot.png", "shot.png.part", "other"}));
}

TEST(OutputFile, ANewFileGetsTheUsualPermissions) {
  TempDir dir;
  const mode_t mask = umask(022);
  EXPECT_EQ(WriteOutputFile(dir / "new.json", "{}\n"), "");
  umask(mask);
  EXPECT_EQ(ReadFile(dir / "new.json"), "{}\n");
  EXPECT_EQ(Lstat(dir / "new.json").st_mode & 07777, 0644u);
  EXPECT_EQ(dir.Names(), std::set<std::string>{"new.json"});
}

TEST(OutputFile, LinksStayAndTheFileTheyNameIsReplacedOrMade) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  WriteFile(dir / "real/old.json", "old");
  ASSERT_EQ(chmod((dir / "real/old.json").c_str(), 0600), 0);
  fs::create_symlink("real/old.json", dir / "to-old");     // relative, into a folder
  fs::create_symlink(dir / "to-old", dir / "to-to-old");   // a chain
  fs::create_symlink("real/new.json", dir / "to-new");     // dangling
  struct Case {
    std::string link;
    std::string file;
  };
  const Case cases[] = {{"to-to-old", "real/old.json"}, {"to-old", "real/old.json"}, {"to-new", "real/new.json"}};
  for (const Case& c : cases) {
    const std::string text = "written through " + c.link;
    EXPECT_EQ(WriteOutputFile(dir / c.link, text), "") << c.link;
    EXPECT_TRUE(S_ISLNK(Lstat(dir / c.link).st_mode)) << c.link;
    EXPECT_EQ(ReadFile(dir / c.file), text) << c.link;
  }
  EXPECT_EQ(Lstat(dir / "real/old.json").st_mode & 07777, 0600u);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"real", "to-old", "to-to-old", "to-new"}));
  EXPECT_EQ(fs::read_symlink(dir / "to-old"), "real/old.json");
}

TEST(OutputFile, AReadOnlyFileIsWrittenOnlyByWhoMayWriteIt) {
  TempDir dir;
  const std::string target = dir / "read-only.json";
  WriteFile(target, "kept");
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  const std::string result = WriteOutputFile(target, "new");
  if (IsRoot()) {
    EXPECT_EQ(result, "");
    EXPECT_EQ(ReadFile(target), "new");
  } else {
    EXPECT_EQ(result, "cannot write " + target + ": Permission denied");
    EXPECT_EQ(ReadFile(target), "kept");
  }
  EXPECT_EQ(Lstat(target).st_mode & 07777, 0444u);
  EXPECT_EQ(dir.Names(), std::set<std::string>{"read-only.json"});
}

TEST(OutputFile, ErrorsNameTheReasonOfTheCallThatFailed) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  fs::create_symlink("loop", dir / "loop");
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {dir.path().string(), "Is a directory"},
      {dir / "missing/out.png", "No such file or directory"},
      {dir / "file/out.png", "Not a directory"},
      {dir / "loop", "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    errno = ENOSPC;
    EXPECT_EQ(WriteOutputFile(c.path, kBytes), "cannot write " + c.path + ": " + c.reason);
  }
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"file", "loop"}));
  EXPECT_EQ(ReadFile(dir / "file"), "x");
}

// In a child process, so that the limit binds nobody else.
TEST(OutputFile, AWriteOverTheFileSizeLimitFailsAndKeepsTheOldFile) {
  TempDir dir;
  const std::string target = dir / "dump.json";
  WriteFile(target, "the old dump");
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IgnoreFileSizeLimitSignal();
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string message = WriteOutputFile(target, std::string(5000, 'd'));
    [[maybe_unused]] const ssize_t sent = write(report[1], message.data(), message.size());
    _exit(0);
  }
  close(report[1]);
  std::string message;
  char buffer[256];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(n));
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child was ended by signal " << WTERMSIG(status);
  EXPECT_EQ(message, "cannot write " + target + ": File too large");
  EXPECT_EQ(ReadFile(target), "the old dump");
  EXPECT_EQ(dir.Names(), std::set<std::string>{"dump.json"});
}

// ---- The program's exit files and script commands ---------------------------

struct ProgramRun {
  int status;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs the program headless on `script` with `arguments`; `redirect` takes
// the place of capturing standard output.
ProgramRun RunProgram(const TempDir& dir, const std::string& script, const std::string& arguments,
               const std::string& redirect = "") {
  WriteFile(dir / "script.txt", script);
  const std::string out = dir / "stdout.txt";
  const std::string command = "'" EGACOLORS_BINARY "' --headless --script '" + (dir / "script.txt").string() + "' " + arguments +
                              " 2>'" + (dir / "stderr.txt").string() + "' " + (redirect.empty() ? ">'" + out + "'" : redirect);
  const int status = std::system(command.c_str());
  ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(dir / "stderr.txt")};
  fs::remove(dir / "script.txt");
  fs::remove(dir / "stderr.txt");
  fs::remove(out);
  return run;
}

const std::string kToTheEnd = "key x\nkey Esc\nkey Esc\n";

TEST(ExitFiles, GoToStandardOutputThroughADashOrDevStdout) {
  TempDir dir;
  for (const std::string option : {"--dump-on-exit -", "--dump-on-exit /dev/stdout", "--dump-on-exit /dev/fd/1"}) {
    const ProgramRun run = RunProgram(dir, kToTheEnd, option);
    EXPECT_EQ(run.status, 0) << option << ": " << run.errors;
    EXPECT_EQ(nlohmann::json::parse(run.output, nullptr, false)["mode"], 0) << option;
  }
  const ProgramRun snap = RunProgram(dir, kToTheEnd, "--snap-on-exit /dev/stdout");
  EXPECT_EQ(snap.status, 0) << snap.errors;
  EXPECT_TRUE(snap.output.starts_with("\x89PNG\r\n\x1a\n"));
  // Through a pipe, which a path of its own could never reach.
  const ProgramRun piped = RunProgram(dir, kToTheEnd, "--dump-on-exit /dev/stdout", "| /usr/bin/wc -c >'" + (dir / "count").string() + "'");
  EXPECT_EQ(piped.status, 0) << piped.errors;
  EXPECT_GT(std::stoi(ReadFile(dir / "count")), 1000);
}

TEST(ExitFiles, StandardOutputAppendedToAFileIsAppendedToNotReplaced) {
  TempDir dir;
  const std::string log = dir / "log";
  WriteFile(log, "earlier lines\n");
  const ino_t inode = Lstat(log).st_ino;
  const ProgramRun run = RunProgram(dir, kToTheEnd, "--dump-on-exit /dev/stdout", ">>'" + log + "'");
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::string text = ReadFile(log);
  EXPECT_TRUE(text.starts_with("earlier lines\n{"));
  EXPECT_EQ(nlohmann::json::parse(text.substr(14))["mode"], 0);
  EXPECT_EQ(Lstat(log).st_ino, inode);
}

TEST(ExitFiles, ASnapshotOnAFullDeviceIsAnErrorAndTheDeviceStays) {
  if (!IsRoot()) GTEST_SKIP() << "making device nodes needs root";
  TempDir dir;
  const std::string full = dir / "full";
  ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  const ProgramRun run = RunProgram(dir, "key x\nsnap " + full + "\nkey Esc\nkey Esc\n", "");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors, "egacolors: cannot write " + full + ": No space left on device\n");
  EXPECT_TRUE(S_ISCHR(Lstat(full).st_mode));
}

}  // namespace
}  // namespace ega
