// Times short processes against each other on a busy machine: the commands
// take turns, one run of each in every round, so that a change in the
// machine's load falls on all of them alike. Each run is timed from fork to
// the end of its wait, its output thrown away; a run that fails stops it.
//
//   run_times RUNS COMMAND [ARG]... [-- COMMAND [ARG]...]...
//
// Prints one line a command, in the order given: the median, mean, minimum
// and maximum wall time in milliseconds. Three rounds first are not counted.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

constexpr int kWarmUpRounds = 3;

using Command = std::vector<char*>;

// Milliseconds from start to end of one run, or a negative value if it failed.
double TimeOneRun(const Command& command) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    execvp(command[0], command.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void PrintFigures(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  const double mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(n);
  std::printf("%.2f %.2f %.2f %.2f\n", median, mean, times.front(), times.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 2 ? std::atoi(argv[1]) : 0;
  if (runs <= 0) {
    std::fprintf(stderr, "usage: run_times RUNS COMMAND [ARG]... [-- COMMAND [ARG]...]...\n");
    return 2;
  }
  std::vector<Command> commands(1);
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      commands.emplace_back();
    } else {
      commands.back().push_back(argv[i]);
    }
  }
  for (Command& command : commands) {
    if (command.empty()) {
      std::fprintf(stderr, "run_times: an empty command\n");
      return 2;
    }
    command.push_back(nullptr);
  }
  std::vector<std::vector<double>> times(commands.size());
  for (int round = 0; round < kWarmUpRounds + runs; ++round) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const double ms = TimeOneRun(commands[i]);
      if (ms < 0) {
        std::fprintf(stderr, "run_times: %s failed\n", commands[i][0]);
        return 1;
      }
      if (round >= kWarmUpRounds) times[i].push_back(ms);
    }
  }
  for (const std::vector<double>& command_times : times) PrintFigures(command_times);
  return 0;
}
