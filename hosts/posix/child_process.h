// Starting a program directly (an argument vector, never a shell) with its
// standard input fed from a pipe, waiting for it to end, and ending it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "console/expected.h"

namespace ega {

struct ChildWithInput {
  pid_t pid = -1;
  int input = -1;   // the write end of the child's standard input, non-blocking
  int reader = -1;  // with InputReader::kKeep: a read end of the same pipe (see there)
};

// Whether this process keeps a read end of the child's input pipe. Kept, it
// tells how many bytes the child left unread even after the child ended,
// and a write to the pipe then never fails with EPIPE: the child's end is
// found by waiting for it instead.
enum class InputReader { kClose, kKeep };

// Starts `argv[0]`, found on PATH, in a process group of its own, with its
// standard input from a new pipe, its standard output discarded and
// standard error shared. Its own group keeps the terminal's Ctrl+C from it
// (the program ends it) and lets StopChild end whatever it started too.
// A failure says the errno's text (that of ENOENT when there is no such
// program).
Expected<ChildWithInput> SpawnWithInput(const std::vector<std::string>& argv, InputReader reader = InputReader::kClose);

// Waits up to `timeout_seconds` (0: only looks) for `pid` to end. Returns
// its wait status, or nothing while it still runs. A child that cannot be
// waited for (already reaped elsewhere) counts as ended with status 0.
std::optional<int> WaitForChild(pid_t pid, double timeout_seconds);

// How long a child asked to end with SIGTERM has before SIGKILL.
inline constexpr double kDefaultStopGraceSeconds = 1.0;

// Ends children that are no longer wanted, with their process groups:
// SIGTERM, then SIGKILL for those that have not ended within
// `grace_seconds`. Always reaps them.
void StopChildren(const std::vector<pid_t>& pids, double grace_seconds = kDefaultStopGraceSeconds);
inline void StopChild(pid_t pid, double grace_seconds = kDefaultStopGraceSeconds) {
  StopChildren({pid}, grace_seconds);
}

// "exited with status 1", "was ended by signal 15".
std::string DescribeWaitStatus(int status);

}  // namespace ega
