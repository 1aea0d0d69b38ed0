/*
 * Starts children with posix_spawn in process groups of their own, feeds them through a pipe, and
 * waits for or ends them. The group number equals the child's pid, and the functions that stop
 * children rely on this. Waiting polls with short pauses against a steady deadline.
 */
#include "hosts/posix/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <csignal>

#include "hosts/posix/byte_write.h"
#include "hosts/posix/steady_deadline.h"

namespace ega {
namespace {

// Owns the spawn attributes so that every way out destroys them.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;

  // The dup2 copy on standard input does not inherit close-on-exec, so it stays open in the new
  // program while the pipe's original descriptors close.
  SpawnSetup(int input_read_end) {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input_read_end, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_init(&attributes);
    // The child gets an empty signal mask and the ordinary SIGPIPE and
    // SIGXFSZ, whatever this process does with them.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Group 0 means a new group numbered like the child, which kill(-pid) addresses later.
    posix_spawnattr_setpgroup(&attributes, 0);
    // Each attribute set above takes effect only if its flag is given here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Whether `pid` has ended, leaving it to be reaped.
bool HasEnded(pid_t pid) {
  // With WNOHANG, waitid also returns 0 while the child runs; the zeroed si_pid tells that case
  // apart.
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno != EINTR;
  return info.si_pid == pid;
}

// The child and what is left of its process group.
void SignalWithGroup(pid_t pid, int signal) {
  kill(-pid, signal);
  kill(pid, signal);
}

}  // namespace

Expected<ChildWithInput> SpawnWithInput(const std::vector<std::string>& argv, InputReader reader) {
  int ends[2];
  // Without O_CLOEXEC the child would inherit the write end too and never see the end of its own
  // input.
  if (pipe2(ends, O_CLOEXEC) != 0) return Failure{std::strerror(errno)};
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int error = 0;
  {
    SpawnSetup setup(ends[0]);
    error = posix_spawnp(&pid, args[0], &setup.actions, &setup.attributes, args.data(), environ);
  }
  if (reader == InputReader::kClose) {
    close(ends[0]);
    // Marks the end as closed, so the failure path below does not close it twice.
    ends[0] = -1;
  }
  // Set on the write end only, so the child's reads still block. posix_spawnp returns its error
  // instead of setting errno, hence the separate variable.
  if (error == 0 && fcntl(ends[1], F_SETFL, O_NONBLOCK) != 0) error = errno;
  if (error != 0) {
    close(ends[1]);
    if (ends[0] >= 0) close(ends[0]);
    // Needed when the child did start but fcntl failed.
    if (pid > 0) StopChild(pid);
    return Failure{std::strerror(error)};
  }
  return ChildWithInput{pid, ends[1], ends[0]};
}

std::optional<int> WaitForChild(pid_t pid, double timeout_seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = SteadyDeadline(timeout_seconds);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return 0;
    if (Clock::now() >= deadline) return std::nullopt;
    PauseBriefly();
  }
}

void StopChildren(const std::vector<pid_t>& pids, double grace_seconds) {
  using Clock = std::chrono::steady_clock;
  // One deadline for all the children: three stubborn ones take one grace period together, not
  // three.
  const Clock::time_point deadline = SteadyDeadline(grace_seconds);
  for (pid_t pid : pids) SignalWithGroup(pid, SIGTERM);
  for (pid_t pid : pids) {
    while (!HasEnded(pid) && Clock::now() < deadline) PauseBriefly();
  }
  // An unreaped child keeps its number, so its group is still its own.
  for (pid_t pid : pids) SignalWithGroup(pid, SIGKILL);
  // This wait can block, since SIGKILL cannot be caught or ignored; it is repeated only when a
  // signal interrupts it.
  for (pid_t pid : pids) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

std::string DescribeWaitStatus(int status) {
  if (WIFSIGNALED(status)) return "was ended by signal " + std::to_string(WTERMSIG(status));
  return "exited with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace ega
