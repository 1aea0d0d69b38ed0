// The built program as a process of its own, for tests that signal it or
// that must not hang when it does: started with its arguments, waited for
// within a bound, and asked whether it has its signal handlers yet.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ega::testing {

// Starts the program with `arguments`, standard output to /dev/null and
// standard error to `errors` (a file).
inline pid_t StartEgacolors(const std::vector<std::string>& arguments, const std::string& errors) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(err, STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null, STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>(EGACOLORS_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(EGACOLORS_BINARY, argv.data());
    _exit(127);
  }
  return pid;
}

// How `pid` ended: its exit status, or 128 + N for signal N; nothing if it
// had not ended within `seconds`, in which case it is killed.
inline std::optional<int> WaitWithin(pid_t pid, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

// Whether `pid` catches `signal`, as /proc tells, within a second.
inline bool CatchesSoon(pid_t pid, int signal) {
  for (int tries = 0; tries < 200; ++tries) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (!line.starts_with("SigCgt:")) continue;
      if ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace ega::testing
