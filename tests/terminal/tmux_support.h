// Driving the program in a real terminal for the tests: a tmux server of
// the test's own (its socket in the test's temporary folder), a pane of a
// chosen size, keys sent to it and its screen captured with colours.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace ega::testing {

// `text` in single quotes for the shell.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// What `command` writes on standard output; its exit status in `status`.
inline std::string CommandOutput(const std::string& command, int* status = nullptr) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int result = pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return output;
}

// Waits up to `seconds` for `done`, asking every 20 ms; whether it came.
inline bool WaitFor(const std::function<bool()>& done, double seconds = 15.0) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Tmux {
 public:
  explicit Tmux(const std::filesystem::path& folder) : socket_((folder / "tmux.socket").string()) {}
  ~Tmux() { Run("kill-server 2>/dev/null"); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // A session whose one pane runs `command` (a shell command line) in a
  // terminal of `columns` by `rows`, in UTF-8.
  bool Start(const std::string& command, int columns = 80, int rows = 25) {
    int status = 0;
    CommandOutput("LC_ALL=C.UTF-8 tmux -u -f /dev/null -S " + ShellQuoted(socket_) + " new-session -d -s test -x " +
                      std::to_string(columns) + " -y " + std::to_string(rows) + " " + ShellQuoted(command) + " 2>&1",
                  &status);
    return status == 0;
  }

  // tmux's names of keys (Space, F1, Up, C-z), one by one.
  void Keys(const std::string& keys) { Run("send-keys -t test " + keys); }
  // Characters typed as they are.
  void Type(const std::string& text) { Run("send-keys -t test -l " + ShellQuoted(text)); }
  // The pane's screen: characters and colours, every line's trailing spaces kept.
  std::string Capture() { return Run("capture-pane -t test -p -e -N"); }
  // A format of the pane, such as "#{alternate_on}".
  std::string Display(const std::string& format) {
    std::string value = Run("display-message -t test -p " + ShellQuoted(format));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  void Resize(int columns, int rows) {
    Run("resize-window -t test -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }

 private:
  std::string Run(const std::string& arguments) {
    return CommandOutput("tmux -S " + ShellQuoted(socket_) + " " + arguments);
  }

  std::string socket_;
};

}  // namespace ega::testing
