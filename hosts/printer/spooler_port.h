// A printer reached through the system's spooler: each print job is handed
// to the `lp` command on its standard input.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "hosts/printer/byte_write.h"
#include "hosts/printer/job_idle_timer.h"
#include "hosts/printer/problem_log.h"

namespace ega {

struct SpoolerPortOptions {
  double busy_timeout_seconds = kDefaultBusyTimeoutSeconds;
  // How long lp may take to accept a new job (to start reading it) before
  // the printer counts as not ready.
  double start_timeout_seconds = 5.0;
  double idle_seconds = JobIdleTimer::kDefaultIdleSeconds;
  ProblemSink problems;
};

// A job starts with the first byte after a pause: lp is started (found on
// PATH, run directly with an argument vector, never through a shell) as
//   lp -s -t "EGA Colors" [-d QUEUE]
// and that byte counts as taken only once lp has started to read it, so
// that a spooler that is missing, has no such queue or refuses jobs is
// reported as not ready at the statement that printed. The job ends after
// the idle time and when the program ends; lp then submits it. A job that lp
// refuses only at its end can no longer fail a statement; it is reported on
// standard error.
class SpoolerPort : public PrinterPort {
 public:
  // `queue` empty: the spooler's default destination.
  explicit SpoolerPort(std::string queue, SpoolerPortOptions options = {});
  ~SpoolerPort() override;
  SpoolerPort(const SpoolerPort&) = delete;
  SpoolerPort& operator=(const SpoolerPort&) = delete;

  Status Write(std::uint8_t byte) override;
  void Idle(double now_seconds) override;
  double IdleDeadline() const override;
  void Close() override;

  // Whether `queue` is a name a print queue may have: 1 to 127 printable
  // ASCII characters without blanks, "/", "\", "#" or quotes, not starting
  // with "-".
  static bool IsValidQueueName(std::string_view queue);

 private:
  Status StartJob(std::uint8_t first_byte);
  Status AwaitAcceptance();
  // The job cannot go on: lp is given `wait_seconds` to end by itself, else
  // stopped, and `problem` is reported with how lp ended.
  void FailJob(const std::string& problem, double wait_seconds);
  // The job is complete: lp sees the end of its input and submits it.
  void EndJob();
  // Collects the lp commands of ended jobs that have finished, waiting up
  // to `wait_seconds` for each, and reports those that failed.
  void ReapFinished(double wait_seconds);
  void CloseInput();

  std::string queue_;
  SpoolerPortOptions options_;
  pid_t child_ = -1;  // lp of the job in progress
  int pipe_ = -1;     // the write end of its standard input
  std::vector<pid_t> finishing_;  // lp of ended jobs, still submitting
  JobIdleTimer idle_;
  ProblemLog problems_;
};

}  // namespace ega
