// The program run on a pseudo-terminal of the test's own: what it writes is
// read back byte for byte, keys are written as a terminal sends them, and
// nothing answers its questions to the terminal (a terminal that has no
// answers, as the oldest do).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ega::testing {

class PtyProgram {
 public:
  // Starts `argv` on a new terminal of `columns` by `rows`, with `set` added
  // to the environment and `unset` taken out of it.
  PtyProgram(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& set,
             const std::vector<std::string>& unset, int columns = 80, int rows = 25) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      for (const std::string& name : unset) unsetenv(name.c_str());
      for (const auto& [name, value] : set) setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~PtyProgram() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }
  pid_t pid() const { return pid_; }

  void Write(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) < 0) output_ += "<write failed>";
  }

  // Reads what comes for up to `seconds`, or until `until` returns true.
  template <typename Done>
  bool ReadUntil(Done until, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!until()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[65536];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) return until();
      output_.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
  }
  bool ReadUntilOutput(const std::string& text, double seconds, std::size_t from = 0) {
    return ReadUntil([&] { return output_.find(text, from) != std::string::npos; }, seconds);
  }
  void ReadFor(double seconds) {
    ReadUntil([] { return false; }, seconds);
  }

  // The exit status, once it has ended within `seconds`.
  std::optional<int> WaitForExit(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!status_ && std::chrono::steady_clock::now() < end) {
      ReadFor(0.02);
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_)
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return status_;
  }

  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
  std::optional<int> status_;
};

}  // namespace ega::testing
