// Measures egacolors in a terminal from outside it: the program runs on a
// pseudo-terminal of this tool's own, which reads every byte it writes and
// types keys as a terminal sends them. One run, figures as "name value"
// lines for bench/terminal.sh:
//   title.bytes_per_second, title.bytes_per_step   the title screen, whose
//       background steps through the colours (a step is a burst of output)
//   menu.bytes_per_second, menu.cpu_percent, menu.wakeups_per_second
//       idle in the menu: every thread's CPU time and context switches
//   sampler.bytes_per_second, sampler.bytes_per_key   idle in the colour
//       sampler, and per arrow key that steps a colour
//   key.median_ms, key.max_ms   from writing an arrow key to the first
//       byte of the changed screen
// With --sixel it answers as a terminal that shows sixel images, with
// cells of 8 by 16 pixels, and the title is measured as images.
//
//   egacolors_terminal_probe BINARY COLUMNS ROWS SECONDS [--sixel]
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Output gaps longer than this separate one frame from the next.
constexpr double kBurstGapSeconds = 0.05;
constexpr int kKeySamples = 40;

class Terminal {
 public:
  Terminal(const std::string& binary, int columns, int rows, bool sixel) : sixel_(sixel) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      unsetenv("SSH_CONNECTION");
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      execl(binary.c_str(), binary.c_str(), "--terminal", "--mute", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Terminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  void Write(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) < 0) std::perror("write");
  }

  // Reads for `seconds`; the bytes read, and how many bursts they came in.
  struct Read {
    std::size_t bytes = 0;
    int bursts = 0;
    double first_byte_seconds = -1.0;  // after the start of the read
  };
  Read ReadFor(double seconds, bool until_first_byte = false) {
    Read result;
    const Clock::time_point start = Clock::now();
    Clock::time_point last_byte{};
    for (;;) {
      const double left = seconds - SecondsSince(start);
      if (left <= 0.0) break;
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left * 1000.0) + 1) <= 0) continue;
      char buffer[65536];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      const Clock::time_point now = Clock::now();
      if (result.bytes == 0 || std::chrono::duration<double>(now - last_byte).count() > kBurstGapSeconds) {
        ++result.bursts;
      }
      if (result.first_byte_seconds < 0.0)
        result.first_byte_seconds = std::chrono::duration<double>(now - start).count();
      last_byte = now;
      result.bytes += static_cast<std::size_t>(got);
      Answer(std::string_view(buffer, static_cast<std::size_t>(got)));
      if (until_first_byte) break;
    }
    return result;
  }

  // Reads until nothing has come for `quiet_seconds`, or for at most
  // three seconds where something keeps coming (a blinking cursor).
  void Settle(double quiet_seconds) {
    const Clock::time_point start = Clock::now();
    while (ReadFor(quiet_seconds).bytes > 0 && SecondsSince(start) < 3.0) {
    }
  }

 private:
  // A terminal that shows sixel images answers its questions.
  void Answer(std::string_view output) {
    if (!sixel_) return;
    if (output.find("\x1b[16t") != std::string_view::npos) Write("\x1b[6;16;8t");
    if (output.find("\x1b[c") != std::string_view::npos) Write("\x1b[?62;4;22c");
  }

  bool sixel_;
  pid_t pid_ = -1;
  int master_ = -1;
};

// CPU time in seconds and context switches of every thread of `pid`.
struct Usage {
  double cpu_seconds = 0.0;
  long switches = 0;
};

Usage UsageOf(pid_t pid) {
  Usage usage;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (folder == nullptr) return usage;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = tasks + "/" + entry->d_name;
    std::ifstream schedstat(task + "/schedstat");
    double run_ns = 0.0;
    if (schedstat >> run_ns) usage.cpu_seconds += run_ns / 1e9;
    std::ifstream status(task + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:")) {
        usage.switches += std::atol(line.substr(line.find(':') + 1).c_str());
      }
    }
  }
  closedir(folder);
  return usage;
}

void Report(const std::string& name, double value) { std::printf("%s %.6g\n", name.c_str(), value); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: egacolors_terminal_probe BINARY COLUMNS ROWS SECONDS [--sixel]\n");
    return 2;
  }
  const std::string binary = argv[1];
  const int columns = std::atoi(argv[2]);
  const int rows = std::atoi(argv[3]);
  const double seconds = std::atof(argv[4]);
  const bool sixel = argc > 5 && std::strcmp(argv[5], "--sixel") == 0;
  Terminal terminal(binary, columns, rows, sixel);
  if (!terminal.started()) return 1;

  // The title: its first picture, then its steps.
  terminal.ReadFor(1.0);
  const Terminal::Read title = terminal.ReadFor(seconds);
  Report("title.bytes_per_second", static_cast<double>(title.bytes) / seconds);
  Report("title.bytes_per_step", title.bursts > 0 ? static_cast<double>(title.bytes) / title.bursts : 0.0);

  // Idle in the menu.
  terminal.Write(" ");
  terminal.Settle(0.5);
  const Usage before = UsageOf(terminal.pid());
  const Terminal::Read menu = terminal.ReadFor(seconds);
  const Usage after = UsageOf(terminal.pid());
  Report("menu.bytes_per_second", static_cast<double>(menu.bytes) / seconds);
  Report("menu.cpu_percent", 100.0 * (after.cpu_seconds - before.cpu_seconds) / seconds);
  Report("menu.wakeups_per_second", static_cast<double>(after.switches - before.switches) / seconds);

  // The colour sampler: its line typed, then idle, then arrow keys.
  terminal.Write("\x1bOQ");
  terminal.Settle(0.3);
  terminal.Write("Hi there\r");
  terminal.Settle(0.5);
  const Terminal::Read sampler = terminal.ReadFor(seconds);
  Report("sampler.bytes_per_second", static_cast<double>(sampler.bytes) / seconds);
  std::vector<double> latencies_ms;
  std::size_t key_bytes = 0;
  for (int i = 0; i < kKeySamples; ++i) {
    terminal.Write(i % 2 == 0 ? "\x1b[A" : "\x1b[C");
    const Terminal::Read first = terminal.ReadFor(1.0, true);
    if (first.first_byte_seconds >= 0.0) latencies_ms.push_back(first.first_byte_seconds * 1000.0);
    key_bytes += first.bytes + terminal.ReadFor(0.1).bytes;
  }
  std::sort(latencies_ms.begin(), latencies_ms.end());
  Report("sampler.bytes_per_key", static_cast<double>(key_bytes) / kKeySamples);
  if (!latencies_ms.empty()) {
    Report("key.median_ms", latencies_ms[latencies_ms.size() / 2]);
    Report("key.max_ms", latencies_ms.back());
  }
  terminal.Write("\x1b");
  terminal.Settle(0.3);
  terminal.Write("\x1b");
  terminal.Settle(0.5);
  return 0;
}
