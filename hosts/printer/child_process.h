// Starting a program directly (an argument vector, never a shell) with its
// standard input fed from a pipe, and waiting for it to end.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace ega {

struct ChildWithInput {
  pid_t pid = -1;
  int input = -1;  // the write end of the child's standard input, non-blocking
};

// Starts `argv[0]`, found on PATH, with its standard input from a new pipe,
// its standard output discarded and standard error shared. Returns the
// errno of the failure (ENOENT when there is no such program) or the child.
struct SpawnResult {
  int error = 0;
  ChildWithInput child;
};
SpawnResult SpawnWithInput(const std::vector<std::string>& argv);

// Waits up to `timeout_seconds` (0: only looks) for `pid` to end. Returns
// its wait status, or nothing while it still runs. A child that cannot be
// waited for (already reaped elsewhere) counts as ended with status 0.
std::optional<int> WaitForChild(pid_t pid, double timeout_seconds);

// Ends a child that is no longer wanted: SIGTERM, then SIGKILL if it does
// not end within a second. Always reaps it.
void StopChild(pid_t pid);

// "exited with status 1", "was ended by signal 15".
std::string DescribeWaitStatus(int status);

}  // namespace ega
