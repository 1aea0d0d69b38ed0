// The end signals' handlers: which threads may run them, and the wait for a
// descriptor that a new signal cuts short. Each case runs in a child
// process, whose handlers and signals are its own.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "hosts/posix/end_signals.h"
#include "hosts/sdl/signal_wakeup.h"

namespace ega {
namespace {

// Runs `body` in a child process; its exit status, or -1 if it did not exit.
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::set<int> Threads() {
  std::set<int> ids;
  DIR* tasks = opendir("/proc/self/task");
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] != '.') ids.insert(std::stoi(entry->d_name));
  }
  closedir(tasks);
  return ids;
}

// The signals a thread blocks, from /proc.
unsigned long long BlockedSignals(int thread) {
  std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigBlk:")) return std::stoull(line.substr(7), nullptr, 16);
  }
  return ~0ULL;
}

bool Blocks(unsigned long long mask, int signal) { return (mask >> (signal - 1) & 1) != 0; }

// The handlers run on the main thread only: the window's watcher thread
// blocks the end signals, and the main thread keeps them open.
TEST(EndSignals, TheSignalWatcherThreadBlocksThemAndTheMainThreadDoesNot) {
  EXPECT_EQ(InChild([] {
              CatchEndSignals();
              const std::set<int> before = Threads();
              SignalWakeup watcher;
              std::set<int> added;
              for (const int thread : Threads()) {
                if (!before.contains(thread)) added.insert(thread);
              }
              if (added.size() != 1) return 10;
              for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
                if (!Blocks(BlockedSignals(*added.begin()), signal)) return 20 + signal;
                if (Blocks(BlockedSignals(getpid()), signal)) return 40 + signal;
              }
              kill(getpid(), SIGTERM);
              return PendingEndSignal() == SIGTERM ? 0 : 60;
            }),
            0);
}

// A pipe that is never read from: only a signal ends the wait. One that
// had already come when the wait began does not.
TEST(EndSignals, AWaitForADescriptorEndsAtANewSignalOnlyOrAtItsTime) {
  EXPECT_EQ(InChild([] {
              CatchEndSignals();
              int ends[2];
              if (pipe(ends) != 0) return 10;
              kill(getpid(), SIGINT);
              if (WaitForDescriptor(ends[0], POLLIN, 0.05, EndSignalCount()) != DescriptorWait::kTimedOut) return 20;
              const std::uint32_t since = EndSignalCount();
              const pid_t parent = getpid();
              if (fork() == 0) {
                usleep(50000);
                kill(parent, SIGHUP);
                _exit(0);
              }
              if (WaitForDescriptor(ends[0], POLLIN, 30.0, since) != DescriptorWait::kEndSignal) return 30;
              if (write(ends[1], "x", 1) != 1) return 40;
              if (WaitForDescriptor(ends[0], POLLIN, 30.0, since) != DescriptorWait::kEndSignal) return 50;
              if (WaitForDescriptor(ends[0], POLLIN, 30.0, EndSignalCount()) != DescriptorWait::kReady) return 60;
              return PendingEndSignal() == SIGINT ? 0 : 70;
            }),
            0);
}

// The wake-up descriptor is readable once a signal has come, whether it
// came before the descriptor was first asked for or after, and it stays so.
TEST(EndSignals, TheWakeDescriptorIsReadableAfterASignalFromBeforeOrAfterItWasMade) {
  const auto readable = [](int fd) {
    pollfd watched{fd, POLLIN, 0};
    return fd >= 0 && poll(&watched, 1, 0) == 1;
  };
  EXPECT_EQ(InChild([&] {
              CatchEndSignals();
              kill(getpid(), SIGTERM);
              const int fd = EndSignalWakeFd();
              if (!readable(fd)) return 10;
              return readable(EndSignalWakeFd()) && EndSignalWakeFd() == fd ? 0 : 20;
            }),
            0);
  EXPECT_EQ(InChild([&] {
              CatchEndSignals();
              const int fd = EndSignalWakeFd();
              if (fd < 0 || readable(fd)) return 10;
              kill(getpid(), SIGHUP);
              return readable(fd) ? 0 : 20;
            }),
            0);
}

}  // namespace
}  // namespace ega
