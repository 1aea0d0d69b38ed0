// Output files (snapshots, dumps, screenshots) against what a path can name:
// device nodes and FIFOs made here, a pseudo-terminal, standard output,
// files, links and folders, a file size limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "hosts/posix/end_signals.h"
#include "hosts/posix/output_file.h"
#include "hosts/posix/write_signals.h"

#include "tests/failure_text.h"
#include "tests/program_runs.h"
#include "tests/temp_files.h"

namespace ega {
namespace {

namespace fs = std::filesystem;
using testing::FailureText;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Looks at the name itself and does not follow a link, so a link that was replaced by a file shows
// up as a regular file. A failed lstat is recorded without stopping the test, and the zeroed
// status it returns matches no file type.
struct stat Lstat(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

bool IsRoot() { return geteuid() == 0; }

// 3008 bytes in all, few enough to wait in a pipe of 4 KiB. The carriage return, line feeds and
// high byte at the start would show up any text translation on the way.
const std::string kBytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'p');

// ---- Things that are not files: written in place ----------------------------

TEST(OutputFile, DeviceNodesAreWrittenInPlaceAndReportTheirErrors) {
  if (!IsRoot()) GTEST_SKIP() << "making device nodes needs root";
  TempDir dir;
  ASSERT_FALSE(testing::MakeFullDevice(dir).empty());
  // Character device 1, 3 is Linux's null device, which accepts everything, as a counterpart to
  // the full one.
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
    EXPECT_EQ(FailureText(WriteOutputFile(c.path, kBytes)), c.error) << c.path;
  }
  EXPECT_TRUE(S_ISCHR(Lstat(dir / "full").st_mode));
  EXPECT_TRUE(S_ISCHR(Lstat(dir / "null").st_mode));
  EXPECT_TRUE(S_ISLNK(Lstat(dir / "link-to-null").st_mode));
  // The exact list of names also proves that no temporary file was left beside the devices.
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"full", "null", "link-to-null"}));
}

// The reader is there first; the bytes fit in the pipe, so they wait in it.
TEST(OutputFile, AFifoGivesItsReaderEveryByteAndStaysAFifo) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Without O_NONBLOCK this open would wait for a writer, and the writer is this same thread, a
  // few lines on.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(FailureText(WriteOutputFile(fifo, kBytes)), "");
  std::string got;
  char buffer[4096];
  // Once the writer has closed its end and the pipe is drained, read returns 0 and the loop ends.
  for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  close(reader);
  EXPECT_EQ(got, kBytes);
  EXPECT_TRUE(S_ISFIFO(Lstat(fifo).st_mode));
  EXPECT_EQ(dir.Names(), std::set<std::string>{"fifo"});
}

TEST(OutputFile, ATerminalIsWrittenInPlace) {
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  // There is no line feed in this text because a terminal by default turns "\n" into "\r\n" on
  // output, and the comparison below would then fail. That also rules out kBytes here.
  const std::string text = "a dump on a terminal";
  EXPECT_EQ(FailureText(WriteOutputFile(terminal, text)), "");
  std::string got;
  pollfd ready{master, POLLIN, 0};
  // The terminal hands the bytes on a moment later; the bound guards against a hang.
  while (got.size() < text.size() && poll(&ready, 1, 5000) == 1) {
    char buffer[256];
    const ssize_t n = read(master, buffer, sizeof buffer);
    // With the terminal side closed and drained, Linux reports an error on the master rather than
    // an end of file, so both count as the end.
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, text);
  // This check has to come before the master is closed, since the terminal's node disappears with
  // it.
  EXPECT_TRUE(S_ISCHR(Lstat(terminal).st_mode));
  close(master);
}

// ---- Files: replaced whole --------------------------------------------------

TEST(OutputFile, AFileIsReplacedWholeWithItsPermissionsAndNothingElseIsTouched) {
  TempDir dir;
  const std::string target = dir / "shot.png";
  WriteFile(target, "old picture");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  // A neighbour with a name that a temporary file might well be given. It must survive, so the
  // writer may not simply claim such a name.
  WriteFile(dir / "shot.png.part", "someone else's");
  WriteFile(dir / "other", "other");
  // A different inode afterwards means a new file took over the name, where truncating and
  // refilling would keep the number. The stream opened below holds the old inode in use, so its
  // number cannot be handed to the new file by chance.
  const ino_t old_inode = Lstat(target).st_ino;
  // A reader holding the old file keeps seeing it whole: the new one replaces it.
  std::ifstream holder(target, std::ios::binary);

  EXPECT_EQ(FailureText(WriteOutputFile(target, kBytes)), "");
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
  // The umask belongs to the whole process, so it is put back straight after the write. Fixing it
  // at 022 makes the result independent of the environment: 0666 without 022 is 0644.
  const mode_t mask = umask(022);
  EXPECT_EQ(FailureText(WriteOutputFile(dir / "new.json", "{}\n")), "");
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
  // The first two cases end at the same file. Each text contains the name of its own link, so the
  // second cannot pass on what the first one wrote.
  const Case cases[] = {{"to-to-old", "real/old.json"}, {"to-old", "real/old.json"}, {"to-new", "real/new.json"}};
  for (const Case& c : cases) {
    const std::string text = "written through " + c.link;
    EXPECT_EQ(FailureText(WriteOutputFile(dir / c.link, text)), "") << c.link;
    EXPECT_TRUE(S_ISLNK(Lstat(dir / c.link).st_mode)) << c.link;
    EXPECT_EQ(ReadFile(dir / c.file), text) << c.link;
  }
  // The mode set before the first write has to last through two replacements, both made by way of
  // links.
  EXPECT_EQ(Lstat(dir / "real/old.json").st_mode & 07777, 0600u);
  // Had a relative target been resolved against the wrong folder, or a link been replaced, an
  // extra name or a changed type would show at this level.
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"real", "to-old", "to-to-old", "to-new"}));
  EXPECT_EQ(fs::read_symlink(dir / "to-old"), "real/old.json");
}

TEST(OutputFile, AReadOnlyFileIsWrittenOnlyByWhoMayWriteIt) {
  TempDir dir;
  const std::string target = dir / "read-only.json";
  WriteFile(target, "kept");
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  const std::string result = FailureText(WriteOutputFile(target, "new"));
  // Replacing a file by renaming needs write permission only on its folder, which the user has
  // here. The refusal for an ordinary user therefore has to come from the permissions of the file
  // itself; root passes that check in spite of mode 0444.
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
  // A link that names itself can never be resolved, which gives the "Too many levels" case.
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
    // ENOSPC is none of the expected reasons, so a message built from a stale errno would be
    // noticed.
    errno = ENOSPC;
    EXPECT_EQ(FailureText(WriteOutputFile(c.path, kBytes)), "cannot write " + c.path + ": " + c.reason);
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
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, write fails with EFBIG instead, and that becomes the "File too large" text.
    IgnoreFileSizeLimitSignal();
    // The limit of 1000 bytes lies below the 5000 to be written, so the failure comes partway
    // through the content. By then an overwrite in place would already have destroyed the old
    // dump.
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string message = FailureText(WriteOutputFile(target, std::string(5000, 'd')));
    [[maybe_unused]] const ssize_t sent = write(report[1], message.data(), message.size());
    // Leaves at once, without running the exit handlers or flushing the stdio buffers that the
    // child copied from the test program.
    _exit(0);
  }
  // The parent has to give up its own write end, or the read loop below would never see the end of
  // the pipe.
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

// ---- What cannot take the bytes now ------------------------------------------

// Runs `body` in a child process, within `limit_seconds`, and returns what it
// returned; a child that did not end in time is said to have hung.
std::string InChild(const std::function<std::string()>& body, unsigned limit_seconds = 20) {
  int report[2];
  if (pipe(report) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    // The default action of SIGALRM ends the child, which also closes its end of the pipe. A body
    // that hangs thus releases the parent's read loop after `limit_seconds` and is recognised by
    // that signal.
    alarm(limit_seconds);
    const std::string message = body();
    [[maybe_unused]] const ssize_t sent = write(report[1], message.data(), message.size());
    _exit(0);
  }
  close(report[1]);
  std::string message;
  char buffer[512];
  // The end of file comes only when every copy of the write end is closed, including one held by a
  // process that `body` itself forked. Such a process delays the result until it exits.
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) {
    message.append(buffer, static_cast<std::size_t>(n));
  }
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Death by a signal takes precedence over whatever text had already arrived.
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGALRM ? "the write hung" : "the child was ended by a signal";
  return message;
}

// A FIFO with the test's reader, which reads nothing; its pipe holds 4 KiB.
int HoldFifoUnread(const std::string& fifo) {
  // O_NONBLOCK lets the open succeed before there is a writer. The caller owns the descriptor,
  // checks it for -1 and closes it; while it is open the FIFO counts as having a reader.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  // The small pipe is full after 4096 bytes, so the 100000 bytes that the tests send leave the
  // writer waiting for room.
  if (reader >= 0) fcntl(reader, F_SETPIPE_SZ, 4096);
  return reader;
}

TEST(OutputFile, AFifoThatTakesNothingIsAnErrorAtOnceOrAfterItsWait) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // An ordinary blocking open for writing would wait here for a reader. The answer has to be an
  // error instead, well before the child's alarm.
  EXPECT_EQ(InChild([&] { return FailureText(WriteOutputFile(fifo, kBytes)); }),
            "cannot write " + fifo + ": no process has the FIFO open for reading");
  const int reader = HoldFifoUnread(fifo);
  ASSERT_GE(reader, 0);
  // The last argument is the longest wait in seconds without progress, and the message repeats it.
  EXPECT_EQ(InChild([&] { return FailureText(WriteOutputFile(fifo, std::string(100000, 'x'), 0.2)); }),
            "cannot write " + fifo + ": nothing was taken for 0.2 seconds");
  close(reader);
  EXPECT_TRUE(S_ISFIFO(Lstat(fifo).st_mode));
}

// A signal comes while the write waits; one that had come before it does not
// cut it short.
TEST(OutputFile, AnEndSignalCutsAWaitingWriteShort) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = HoldFifoUnread(fifo);
  ASSERT_GE(reader, 0);
  const std::string message = InChild([&] {
    CatchEndSignals();
    // Sent before the write starts, so this signal is already noted when the waiting begins. The
    // write must still wait, and only the later SIGTERM may break it off.
    kill(getpid(), SIGHUP);
    // Taken before the fork, because getpid in the new process would give that process's own
    // number.
    const pid_t writer = getpid();
    if (fork() == 0) {
      usleep(200000);
      kill(writer, SIGTERM);
      _exit(0);
    }
    // The wait of 15 seconds is shorter than the child's alarm of 20. If the signal failed to
    // interrupt it, the test would report the write's own timeout message and not a hang.
    return FailureText(WriteOutputFile(fifo, std::string(100000, 'x'), 15.0));
  });
  close(reader);
  // The first signal is the one the run ends for.
  EXPECT_EQ(message, "cannot write " + fifo + ": interrupted by SIGHUP");
}

TEST(OutputFile, AUnixSocketIsConnectedToAndWritten) {
  TempDir dir;
  // Binding creates the socket's name in the folder. The descriptor is returned open, since a
  // socket whose owner has closed it refuses connections, and the test closes all three at the
  // end.
  const auto bound = [&](const std::string& name, int type) {
    const int fd = socket(AF_UNIX, type, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (dir / name).c_str());
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << name;
    return fd;
  };
  const int listening = bound("stream", SOCK_STREAM);
  // Listening starts before the thread does, so the kernel can queue a connection even if the
  // write comes before accept.
  ASSERT_EQ(listen(listening, 1), 0);
  const int not_listening = bound("not-listening", SOCK_STREAM);
  const int datagrams = bound("datagrams", SOCK_DGRAM);
  std::string received;
  std::thread server([&] {
    const int connection = accept(listening, nullptr, nullptr);
    char buffer[4096];
    // The server takes a single connection and reads until the writer closes it, so the thread
    // ends only once the write has let go of the socket.
    for (ssize_t n; (n = read(connection, buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<std::size_t>(n));
    }
    close(connection);
  });
  struct Case {
    std::string name;
    std::string error;
  };
  const Case cases[] = {
      {"stream", ""},
      {"not-listening", "Connection refused"},
      {"datagrams", "the socket takes datagrams, not a stream of bytes"},
  };
  for (const Case& c : cases) {
    const std::string path = dir / c.name;
    EXPECT_EQ(FailureText(WriteOutputFile(path, kBytes)), c.error.empty() ? "" : "cannot write " + path + ": " + c.error);
    EXPECT_TRUE(S_ISSOCK(Lstat(path).st_mode)) << c.name;
  }
  // `received` belongs to the server thread until this join; reading it earlier would be a data
  // race.
  server.join();
  EXPECT_EQ(received, kBytes);
  for (const int fd : {listening, not_listening, datagrams}) close(fd);
}

// Another user's link, made by that user; as root only, where another uid
// is at hand.
TEST(OutputFile, ALinkInAStickyFolderIsFollowedOnlyWhereTheKernelWouldFollowIt) {
  if (!IsRoot()) GTEST_SKIP() << "a link of another user needs root to make (setpriv)";
  if (std::system("setpriv --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv to act as another user";
  TempDir dir;
  // Lets the other user pass through the temporary folder to reach the two folders inside it.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  for (const char* folder : {"sticky", "open"}) fs::create_directory(dir / folder);
  // The modes are set explicitly because the umask cuts down those that create_directory asks for.
  // The leading 1 in 01777 is the sticky bit.
  ASSERT_EQ(chmod((dir / "sticky").c_str(), 01777), 0);
  ASSERT_EQ(chmod((dir / "open").c_str(), 0777), 0);
  // A link belongs to whoever creates it, so ln itself runs under the other uid. The test is
  // already root, so root's own link needs no prefix.
  const auto link_as = [&](const std::string& user, const std::string& target, const std::string& link) {
    const std::string as_user =
        user == "root" ? "" : "setpriv --reuid=" + user + " --regid=" + user + " --clear-groups ";
    const std::string command = as_user + "ln -s '" + target + "' '" + link + "'";
    return std::system(command.c_str()) == 0;
  };
  struct Case {
    const char* name;
    std::string user;
    std::string folder;
    bool followed;
  };
  // Both folders belong to root. Only the first case combines a sticky folder open to all with a
  // link owned by neither the caller nor the folder's owner; each of the other two changes one of
  // these conditions and is followed.
  const Case cases[] = {
      {"another user's, in a sticky folder", "65534", "sticky", false},
      {"root's own, in a sticky folder", "root", "sticky", true},
      {"another user's, in a folder that is not sticky", "65534", "open", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own target, such as "target-sticky-65534", so that "kept" cannot be
    // confused with the result of another case.
    const std::string target = dir / (std::string("target-") + c.folder + "-" + c.user);
    WriteFile(target, "kept");
    const std::string link = dir / c.folder / ("link-" + c.user);
    ASSERT_TRUE(link_as(c.user, target, link));
    const std::string result = FailureText(WriteOutputFile(link, "written"));
    EXPECT_EQ(result, c.followed ? "" : "cannot write " + link +
                                            ": it is a link in a sticky folder that anyone may write to, and belongs "
                                            "neither to you nor to the folder's owner");
    EXPECT_EQ(ReadFile(target), c.followed ? "written" : "kept");
    EXPECT_TRUE(S_ISLNK(Lstat(link).st_mode));
  }
}

// The temporary file is caught as it appears, while the bytes go in.
TEST(OutputFile, TheNewContentIsReadableByItsOwnerAloneUntilItIsComplete) {
  TempDir dir;
  const std::string target = dir / "private.json";
  WriteFile(target, "old");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  if (IsRoot()) {
    // Only root can give a file away. With a foreign owner in place, the test can also check that
    // the replacement gets the old file's owner back.
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  }
  // The watch has to be in place before the writer starts, or the creation could go by unseen. A
  // rename onto the target is not an IN_CREATE event, so the first event names a newly created
  // file.
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);
  // With no umask, any narrowing of the temporary file's mode must come from the writer itself.
  const mode_t mask = umask(0);
  std::string result;
  // 32 MiB keep the writer busy long enough for the main thread to look at the temporary file
  // before it takes the target's name.
  std::thread writer([&] { result = FailureText(WriteOutputFile(target, std::string(32 << 20, 'j'))); });
  alignas(inotify_event) char events[4096];
  const ssize_t got = read(watch, events, sizeof events);
  ASSERT_GT(got, 0);
  const auto* event = reinterpret_cast<const inotify_event*>(events);
  struct stat temporary {};
  // The outcome is only noted here and asserted after the join: leaving the test with this thread
  // still joinable would end the whole process.
  const bool seen = lstat((dir / event->name).c_str(), &temporary) == 0;
  writer.join();
  umask(mask);
  close(watch);
  ASSERT_TRUE(seen) << event->name;
  // The mask 077 covers the group and other bits. The target's 0640 would leave 040 here, so even
  // the final mode counts as too open while the bytes go in.
  EXPECT_EQ(temporary.st_mode & 077, 0u) << std::oct << (temporary.st_mode & 07777);
  EXPECT_EQ(result, "");
  EXPECT_EQ(Lstat(target).st_mode & 07777, 0640u);
  if (IsRoot()) {
    EXPECT_EQ(Lstat(target).st_uid, 65534u);
  }
  EXPECT_EQ(dir.Names(), std::set<std::string>{"private.json"});
}

// ---- The program's exit files and script commands ---------------------------

struct ProgramRun {
  // The exit status as the shell passes it on, or -1 if the shell did not exit normally.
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
  // Standard error is redirected before `redirect` is added, so it is captured even when
  // `redirect` is a pipe. In that case the status is that of the last command in the pipe.
  // `output` has meaning only when `redirect` is empty.
  const std::string command = "'" EGACOLORS_BINARY "' --headless --script '" + (dir / "script.txt").string() + "' " + arguments +
                              " 2>'" + (dir / "stderr.txt").string() + "' " + (redirect.empty() ? ">'" + out + "'" : redirect);
  const int status = std::system(command.c_str());
  // The members are initialised in order, and both files are read before they are removed below.
  ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(dir / "stderr.txt")};
  fs::remove(dir / "script.txt");
  fs::remove(dir / "stderr.txt");
  fs::remove(out);
  return run;
}

// Takes a run from its start to its ordinary end, with status 0. Tests of script commands put
// theirs after the first key.
const std::string kToTheEnd = "key x\nkey Esc\nkey Esc\n";

// A FIFO that takes nothing neither hangs a run nor keeps a signal from
// ending it: with no reader it is an error at once; with one that reads
// nothing, a signal while the dump waits ends the run, exit files written.
TEST(ExitFiles, AFifoThatTakesNothingNeitherHangsTheRunNorKeepsASignalOut) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  WriteFile(dir / "script.txt", kToTheEnd);
  const std::string errors = dir / "stderr.txt";
  const pid_t unread = testing::StartEgacolors(
      {"--headless", "--script", dir / "script.txt", "--dump-on-exit", fifo}, errors);
  // A failed exit file gives status 2, although the script itself ran to its end.
  EXPECT_EQ(testing::WaitWithin(unread, 10.0), 2);
  EXPECT_EQ(ReadFile(errors), "egacolors: cannot write " + fifo + ": no process has the FIFO open for reading\n");

  const int reader = HoldFifoUnread(fifo);
  ASSERT_GE(reader, 0);
  // Here the script's own dump goes to the blocked FIFO, while the exit dump has a regular file
  // that can still be written.
  WriteFile(dir / "script.txt", "key x\ndump " + fifo + "\n" + kToTheEnd);
  const pid_t waiting = testing::StartEgacolors(
      {"--headless", "--script", dir / "script.txt", "--dump-on-exit", dir / "end.json"}, errors);
  // A SIGTERM that came before the program had its handler would end it by default, without exit
  // files. The pause after this gives the run time to reach the waiting dump.
  EXPECT_TRUE(testing::CatchesSoon(waiting, SIGTERM));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(waiting, SIGTERM);
  // 128 plus the signal number is the shell's convention, so SIGTERM, 15, gives 143.
  EXPECT_EQ(testing::WaitWithin(waiting, 5.0), 128 + SIGTERM);
  close(reader);
  EXPECT_EQ(ReadFile(errors), "egacolors: cannot write " + fifo + ": interrupted by SIGTERM\n");
  // The exit dump is there and parses as a whole, even though the dump before it was cut short.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "end.json"))["mode"], 0);
}

TEST(ExitFiles, GoToStandardOutputThroughADashOrDevStdout) {
  TempDir dir;
  for (const std::string option : {"--dump-on-exit -", "--dump-on-exit /dev/stdout", "--dump-on-exit /dev/fd/1"}) {
    const ProgramRun run = RunProgram(dir, kToTheEnd, option);
    EXPECT_EQ(run.status, 0) << option << ": " << run.errors;
    // All of standard output has to parse as one JSON document, so nothing else may be printed
    // there.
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
  // "earlier lines\n" is 14 characters long, so the dump starts at index 14, with its opening
  // brace.
  EXPECT_EQ(nlohmann::json::parse(text.substr(14))["mode"], 0);
  // The same inode shows that the bytes went into the file the shell had opened, and that no new
  // file took its name.
  EXPECT_EQ(Lstat(log).st_ino, inode);
}

TEST(ExitFiles, ASnapshotOnAFullDeviceIsAnErrorAndTheDeviceStays) {
  if (!IsRoot()) GTEST_SKIP() << "making device nodes needs root";
  TempDir dir;
  const std::string full = testing::MakeFullDevice(dir);
  ASSERT_FALSE(full.empty());
  // No exit file is asked for, so the error can only come from the script's snap command.
  const ProgramRun run = RunProgram(dir, "key x\nsnap " + full + "\nkey Esc\nkey Esc\n", "");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors, "egacolors: cannot write " + full + ": No space left on device\n");
  EXPECT_TRUE(S_ISCHR(Lstat(full).st_mode));
}

}  // namespace
}  // namespace ega
